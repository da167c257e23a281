import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Controls

// A labelled one-line field of the people sheets: the label (13 medium, "6E6E73") 6 above a plain
// field of 15-point black text with 12 of padding, on "F7F7F8", radius 10, a 1-point "E5E5EA"
// outline. Every keystroke emits `edited`; the host binds `text` back.
ColumnLayout {
    id: field
    property string label
    property string placeholder
    property string text
    property alias input: input
    signal edited(string text)

    spacing: 6
    Text {
        text: field.label
        font.pixelSize: 13
        font.weight: Font.Medium
        color: "#6E6E73"
    }
    Basic.TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        padding: 12
        text: field.text
        placeholderText: field.placeholder
        placeholderTextColor: "#A1A1A6"
        font.pixelSize: 15
        color: "black"
        selectByMouse: true
        background: Rectangle {
            radius: 10
            color: "#F7F7F8"
            border.width: 1
            border.color: "#E5E5EA"
        }
        onTextEdited: field.edited(text)
        FocusRing {
            shown: input.activeFocus
            radius: 13
        }
    }
}
