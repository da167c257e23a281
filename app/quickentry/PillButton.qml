import QtQuick
import Vorstel.Controls

// One of the two equal buttons at the foot of an entry review sheet, 52 high with fully rounded
// ends: `filled` is white text on black (light grey while it cannot act), otherwise black text on
// light grey with a thin outline.
PressButton {
    id: pill
    property bool filled: false
    implicitHeight: 52
    restingOpacity: 1
    focusRadius: 29
    contentItem: Text {
        text: pill.text
        font.pixelSize: 16
        font.weight: pill.filled ? Font.Bold : Font.DemiBold
        color: pill.filled ? "white" : "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 26
        color: pill.filled ? (pill.enabled ? "black" : "#C7C7CC") : "#F2F2F7"
        border.width: pill.filled ? 0 : 1
        border.color: "#E5E5EA"
    }
}
