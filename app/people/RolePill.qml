import QtQuick
import Vorstel.Controls

// One role pill of the people sheets: 13-point bold white on black when chosen, medium black on
// "F4F4F6" otherwise; 14 at the sides, 8 above and below, radius 16.
PressButton {
    id: pill
    property bool chosen: false
    property real sidePadding: 14
    property real endPadding: 8
    property real cornerRadius: 16

    leftPadding: sidePadding
    rightPadding: sidePadding
    topPadding: endPadding
    bottomPadding: endPadding
    focusRadius: cornerRadius + 3
    Accessible.checkable: true
    Accessible.checked: chosen
    contentItem: Text {
        text: pill.text
        font.pixelSize: 13
        font.weight: pill.chosen ? Font.Bold : Font.Medium
        color: pill.chosen ? "white" : "black"
    }
    background: Rectangle {
        radius: pill.cornerRadius
        color: pill.chosen ? "black" : "#F4F4F6"
    }
}
