import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The search box of the list pages: a magnifying glass and a plain text field with `prompt` as its
// placeholder, 40 points tall in a white box of radius 12. Every keystroke emits `edited` with the
// new text; the host filters by it and binds `text` back. No clear button, no submit.
Rectangle {
    id: search
    property string text
    property string prompt
    signal edited(string text)

    // Puts the keyboard in the text field.
    function focusInput(reason) { input.forceActiveFocus(reason) }

    implicitWidth: 260
    implicitHeight: 40
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    Symbol {
        id: glass
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: "magnifyingglass"
        tint: "textSecondary"
        size: 15
    }
    Basic.TextField {
        id: input
        objectName: "searchInput"
        anchors { left: glass.right; leftMargin: 8; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        padding: 0
        text: search.text
        placeholderText: search.prompt
        placeholderTextColor: Theme.textTertiary
        font: Theme.fontBody
        color: Theme.textPrimary
        selectionColor: Theme.surfaceTertiary
        selectedTextColor: Theme.textPrimary
        background: null
        onTextEdited: search.edited(text)
    }
    FocusRing {
        shown: input.activeFocus
        radius: 15
    }
}
