import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The main call to action: white semibold text on a black capsule (red, `Theme.destructive`, for
// an action that destroys something), with an optional symbol before the text. Pressed: fill at
// 0.8 and scaled to 0.96; disabled: fill at 0.3 and the text and symbol at 0.8, whatever the
// pressed state. Keyboard and focus ring as PressButton.
//
// Two sizes: the regular one of forms, sheets and alerts, and `large`, a screen's own main action
// (the start screen's "Start locally", the overview's "New"): 48 tall, body-sized text and symbol.
PressButton {
    id: button
    property color fillColor: destructive ? Theme.destructive : Theme.textPrimary
    property bool destructive: false
    property bool large: false
    property string symbol: ""

    leftPadding: 20
    rightPadding: 20
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: large ? Theme.fontBodyBold.pixelSize : 14
    font.weight: Font.DemiBold
    opacity: 1
    focusRadius: height / 2 + 3

    readonly property real fillOpacity: !enabled ? 0.3 : (pressed ? 0.8 : 1)
    readonly property color textColor: enabled ? Theme.textInverted : Qt.rgba(1, 1, 1, 0.8)
    readonly property int symbolSize: large ? 16 : 15

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: button.symbol !== "" ? Math.round(button.symbolSize * Icons.pixelsPerPoint) + 8 : 0

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            x: (parent.width - parent.contentWidth - parent.leftPadding) / 2
            visible: button.symbol !== ""
            symbol: button.symbol
            tint: "textInverted"
            size: button.symbolSize
            opacity: button.textColor.a
        }
    }
    background: Rectangle {
        implicitHeight: button.large ? 48 : 20
        radius: height / 2
        color: Qt.rgba(button.fillColor.r, button.fillColor.g, button.fillColor.b, button.fillOpacity)
    }
}
