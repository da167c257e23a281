import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A full-width button in one of the two shared styles: "glow" (bold 14 in `foregroundColor` on
// `primaryColor`) or "secondary" (semibold 14 black on light grey). Padded 14 above and below,
// rounded by `cornerRadius`; while pressed it shrinks to 98 %, easing in and out over 0.15 s.
PressButton {
    id: button
    property string buttonStyle: "glow"
    property color primaryColor: "black"
    property color foregroundColor: "white"
    property real cornerRadius: 24
    readonly property bool glow: buttonStyle === "glow"

    topPadding: 14
    bottomPadding: 14
    leftPadding: 16
    rightPadding: 16
    focusRadius: cornerRadius + 3
    pressedScale: 0.98
    pressedOpacity: 1
    pressDuration: 150
    pressEasing: Easing.InOutQuad

    contentItem: Text {
        text: button.text
        font.pixelSize: 14
        font.weight: button.glow ? Font.Bold : Font.DemiBold
        color: button.glow ? button.foregroundColor : "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
    background: Rectangle {
        radius: button.cornerRadius
        color: button.glow ? button.primaryColor : "#F2F2F7"
    }
}
