import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The main call to action: white semibold text on a black capsule. Pressed: fill at 0.8 and scaled
// to 0.96; disabled: fill at 0.3, whatever the pressed state.
Basic.AbstractButton {
    id: button

    leftPadding: 20
    rightPadding: 20
    topPadding: 11
    bottomPadding: 11
    hoverEnabled: true
    font.pixelSize: 14
    font.weight: Font.DemiBold
    scale: pressed ? 0.96 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }

    readonly property real fillOpacity: !enabled ? 0.3 : (pressed ? 0.8 : 1)

    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.textInverted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 20
        radius: height / 2
        color: Qt.rgba(0, 0, 0, button.fillOpacity)
    }
}
