import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A rounded grey search box: a magnifying glass, a field with `placeholder` ("Search…") and, while
// the text is not empty (one space is text), a clear button that empties it. Every change emits
// `edited` with the whole text; the host binds `text` back.
Rectangle {
    id: search
    property string text
    property string placeholder: "Search\u2026"
    signal edited(string text)

    implicitWidth: 280
    implicitHeight: input.implicitHeight + 20
    radius: 12
    color: Theme.surfaceSecondary

    Symbol {
        id: glass
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: "magnifyingglass"
        tint: "textSecondary"
        size: 14
    }
    Basic.TextField {
        id: input
        objectName: "searchInputText"
        anchors { left: glass.right; leftMargin: 8; right: clear.visible ? clear.left : parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        padding: 0
        text: search.text
        placeholderText: search.placeholder
        placeholderTextColor: Theme.textTertiary
        font: Theme.fontBody
        color: Theme.textPrimary
        background: null
        onTextEdited: search.edited(text)
    }
    PressButton {
        id: clear
        objectName: "searchClear"
        visible: search.text.length > 0
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        focusRadius: 10
        Accessible.name: "Clear"
        onClicked: search.edited("")
        contentItem: Symbol {
            symbol: "xmark.circle.fill"
            tint: "textSecondary"
            size: 14
        }
    }
    FocusRing {
        shown: input.activeFocus
        radius: 15
    }
}
