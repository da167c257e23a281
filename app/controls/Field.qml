import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A one-line text input in the desktop look: plain text in a white box of radius 10 with a thin
// outline, 12 points of side padding, at least 42 points tall. Also the masked field: set
// `echoMode: TextInput.Password`. No error look of its own; while it has the keyboard's focus the
// focus ring of the desktop controls shows around it. The width is the host's.
Basic.TextField {
    id: textField

    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    implicitHeight: Math.max(42, contentHeight + topPadding + bottomPadding)
    font: Theme.fontBody
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.surfaceTertiary
    selectedTextColor: Theme.textPrimary
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    // The keyboard's place: the ring outside the box, which keeps its own look.
    FocusRing {
        shown: textField.activeFocus
        radius: 13
    }
}
