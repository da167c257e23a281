import QtQuick
import QtQuick.Controls.Basic as Basic

// Row controls (edit, delete, a tick box) that show only where the user is working: visible while
// the table row around them is hovered or selected, or while `also` is true; otherwise fully
// transparent but still in their place, so the row does not reflow. Outside any TableRow they
// are hidden unless `also`. A control reached with the keyboard shows with its focus ring. Give the
// controls as `contentItem`.
Basic.Control {
    id: reveal
    property bool also: false
    // The nearest TableRow's hot state.
    readonly property bool hot: {
        for (let item = parent; item; item = item.parent) {
            if (item.rowHot !== undefined) return item.rowHot
        }
        return false
    }

    padding: 0
    // Shown too while one of its controls has the keyboard's focus (a Control is a focus scope).
    opacity: hot || also || activeFocus ? 1 : 0
}
