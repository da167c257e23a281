import QtQuick
import QtQuick.Templates as T

// Keeps a keyboard user's place across a popup: `remember` notes the control that has the keys as
// the popup opens, `giveBack` returns them to it as the popup closes, with its focus ring when it
// showed one (a control reached by the mouse gets the keys back without the ring). A popup opened
// from a menu's item gives the keys back to the control the menu opened beside, since the item
// closes with its menu. A control gone or out of sight by then is left alone.
QtObject {
    property Item holder: null
    property bool ring: false

    function remember(item: Item) {
        const control = item as T.Control
        ring = control !== null && control.visualFocus
        holder = opener(item)
    }
    function giveBack() {
        if (holder && holder.visible)
            holder.forceActiveFocus(ring ? Qt.TabFocusReason : Qt.OtherFocusReason)
        holder = null
    }

    // The item that keeps the keys once `item`'s menus have closed: the control a menu was opened
    // beside (a submenu's too), or `item` itself outside menus.
    function opener(item: Item) {
        let at = item
        while (at instanceof T.MenuItem && at.menu) {
            const beside = at.menu.parent
            if (!beside || !beside.activeFocusOnTab)
                return null
            at = beside
        }
        return at
    }
}
