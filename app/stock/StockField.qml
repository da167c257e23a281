import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// A field of the stock sheets: an optional caption (12, grey) over a light box with the typed text
// and the field's title as placeholder, and the sentence that says why the text cannot be used
// under it (12, red). Return in it emits `submitted`, which the sheet takes as its confirm.
ColumnLayout {
    id: field
    property string caption
    property string placeholder
    property string text
    property string problem
    property int alignment: TextInput.AlignLeft
    property alias input: input
    signal edited(string text)
    signal submitted()
    spacing: 4

    Text {
        visible: field.caption !== ""
        Layout.fillWidth: true
        // The caption wraps to the width the row gives the field and never widens it, so fields
        // side by side share their row alike whatever their captions say.
        Layout.preferredWidth: 0
        text: field.caption
        font.pixelSize: 12
        color: "#6E6E73"
        wrapMode: Text.WordWrap
    }
    Basic.TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        Layout.minimumWidth: 40
        implicitWidth: 80
        leftPadding: 10
        rightPadding: 10
        topPadding: 7
        bottomPadding: 7
        font.pixelSize: 15
        color: "black"
        placeholderText: field.placeholder
        placeholderTextColor: "#AEAEB2"
        selectionColor: "#D1D1D6"
        selectedTextColor: "black"
        horizontalAlignment: field.alignment
        text: field.text
        onTextEdited: field.edited(text)
        Keys.onReturnPressed: field.submitted()
        Keys.onEnterPressed: field.submitted()
        background: Rectangle {
            radius: 10
            color: "#F7F7F8"
            border.width: 1
            border.color: field.problem !== "" ? Theme.destructive : "#E5E5EA"
        }
        FocusRing {
            shown: input.activeFocus
            radius: 10
            gap: 3
        }
    }
    Text {
        objectName: field.objectName + "Problem"
        visible: field.problem !== ""
        Layout.fillWidth: true
        text: field.problem
        font.pixelSize: 12
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
}
