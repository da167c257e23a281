import QtQuick
import Vorstel.Controls

// One segment of the activity list's type filter: bold white on a black pill while selected,
// medium black on nothing otherwise; it fills the width it is given.
PressButton {
    id: segment
    property string title
    property bool selected: false
    implicitHeight: 34
    focusRadius: 17
    contentItem: Text {
        text: segment.title
        font.pixelSize: 14
        font.weight: segment.selected ? Font.Bold : Font.Medium
        color: segment.selected ? "white" : "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: segment.selected ? "black" : "transparent"
    }
}
