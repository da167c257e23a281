import QtQuick
import Vorstel.Controls

// A choice chip of the booking sheet: black with white bold text while chosen, else "F4F4F6" with
// black medium text; `faded` greys an unchosen chip's text and `bold` makes it bold.
PressButton {
    id: chip
    property bool chosen: false
    property bool faded: false
    property bool bold: chosen
    property real corner: 18
    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    focusRadius: corner + 2
    contentItem: Text {
        text: chip.text
        font.pixelSize: 14
        font.weight: chip.bold ? Font.Bold : Font.Medium
        color: chip.chosen ? "white" : chip.faded ? "#6E6E73" : "black"
        maximumLineCount: 1
    }
    background: Rectangle {
        radius: chip.corner
        color: chip.chosen ? "black" : "#F4F4F6"
    }
}
