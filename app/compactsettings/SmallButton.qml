import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A small text button of the compact settings page ("Forget", "Download model", "Try again"):
// bold text, red when it removes something. Tab reaches it; Space or Return presses it.
PressButton {
    id: button
    property string label
    property bool destructive: false
    property int pixelSize: 13
    focusRadius: 6
    Accessible.name: label
    contentItem: Text {
        text: button.label
        font.pixelSize: button.pixelSize
        font.bold: true
        color: button.destructive ? Theme.destructive : "black"
    }
}
