import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls

// A title over a one-line field; each change is handed on at once (`edited`).
ColumnLayout {
    id: row
    property string title
    property string placeholder
    property string text
    signal edited(string text)
    Layout.fillWidth: true
    Layout.margins: 16
    spacing: 6

    Text {
        text: row.title
        font.pixelSize: 14
        font.weight: Font.Medium
        color: "black"
    }
    Basic.TextField {
        id: field
        objectName: row.objectName === "" ? "" : row.objectName + "Field"
        Layout.fillWidth: true
        text: row.text
        placeholderText: row.placeholder
        placeholderTextColor: "#C7C7CC"
        font.pixelSize: 14
        color: "black"
        padding: 10
        Accessible.name: row.title
        onTextEdited: row.edited(text)
        background: Rectangle {
            radius: 10
            color: "#F7F7F8"
            border.width: 1
            border.color: "#E5E5EA"
            FocusRing { shown: field.activeFocus; radius: 12 }
        }
    }
}
