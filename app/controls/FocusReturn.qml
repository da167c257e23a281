import QtQuick
import QtQuick.Templates as T

// Keeps a keyboard user's place across a popup: `remember` notes the control that has the keys as
// the popup opens, `giveBack` returns them to it as the popup closes, with its focus ring when it
// showed one (a control reached by the mouse gets the keys back without the ring). A control gone
// or out of sight by then (an item of a menu since closed) is left alone.
QtObject {
    property Item holder: null
    property bool ring: false

    function remember(item: Item) {
        holder = item
        const control = item as T.Control
        ring = control !== null && control.visualFocus
    }
    function giveBack() {
        if (holder && holder.visible)
            holder.forceActiveFocus(ring ? Qt.TabFocusReason : Qt.OtherFocusReason)
        holder = null
    }
}
