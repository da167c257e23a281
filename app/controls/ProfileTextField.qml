import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// A labelled field of the profile and contact forms: the label above, and the field with the label
// as its placeholder on a light grey box of radius 10 with a thin outline. Every keystroke emits
// `edited`; the host binds `text` back.
ColumnLayout {
    id: field
    property string label
    property string text
    signal edited(string text)

    spacing: 6

    Text {
        Layout.fillWidth: true
        text: field.label
        font.pixelSize: 13
        font.weight: Font.Medium
        color: "#6E6E73"
        elide: Text.ElideRight
    }
    Basic.TextField {
        id: input
        Layout.fillWidth: true
        padding: 12
        text: field.text
        placeholderText: field.label
        placeholderTextColor: Theme.textTertiary
        font.pixelSize: 15
        color: "black"
        onTextEdited: field.edited(text)
        background: Rectangle {
            radius: 10
            color: "#F7F7F8"
            border.width: 1
            border.color: "#E5E5EA"
            FocusRing {
                shown: input.activeFocus
                radius: 13
            }
        }
    }
}
