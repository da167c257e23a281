import QtQuick
import Vorstel.Controls

// Keeps the control that has the keyboard in sight inside a scrolling area: when the window's
// focus moves to an item of `flickable`'s content (Tab, Shift+Tab, a form focusing its first
// field), the content scrolls by the least that shows the item with `margin` points below it (its
// focus ring) and `topMargin` above it (the ring and a form field's caption). An item taller than
// the area shows from its top; one that lies within `topMargin` of the content's top shows the
// content from its top. Put it in the Flickable or ListView it serves:
// `FocusInView { flickable: scroller }`.
//
// A list (ListView) makes its rows as they come into sight and adds each after all the others,
// so once the person scrolls back up, Tab and Shift+Tab, which follow that order, would jump over
// rows; the keeper keeps the content's items in the order they lie down the area (ReadingOrder).
//
// A section that opens as the focus arrives is laid out a moment later and pushes the item down;
// so when the content's height or the area's own height changes while the person has not scrolled
// since, the item is brought into sight again. Scrolling by wheel, drag or scroll bar is left
// alone.
QtObject {
    id: keeper
    required property Flickable flickable
    property real margin: 8
    property real topMargin: 28

    // The item last brought into sight, and the content position that left it there.
    property Item shownItem: null
    property real shownAt: 0

    function reveal(item: Item) {
        const view = keeper.flickable
        if (!item || !view || !view.visible) return
        const content = view.contentItem
        let at = item.parent
        while (at && at !== content) at = at.parent
        if (!at) return
        const box = item.mapToItem(content, 0, 0, item.width, item.height)
        const least = view.originY
        const most = Math.max(least, view.originY + view.contentHeight - view.height)
        let y = view.contentY
        if (box.y + box.height + keeper.margin > y + view.height) y = box.y + box.height + keeper.margin - view.height
        if (box.y - keeper.topMargin < y) y = box.y - keeper.topMargin
        if (y - least < keeper.topMargin && box.y + box.height + keeper.margin <= least + view.height) y = least
        y = Math.min(Math.max(y, least), most)
        if (y !== view.contentY) view.contentY = y
        keeper.shownItem = item
        keeper.shownAt = view.contentY
    }
    function revealAgain() {
        const view = keeper.flickable
        if (view && keeper.shownItem && keeper.shownItem === view.Window.activeFocusItem
                && view.contentY === keeper.shownAt)
            keeper.reveal(keeper.shownItem)
    }

    readonly property Connections focusWatch: Connections {
        target: keeper.flickable ? keeper.flickable.Window.window : null
        function onActiveFocusItemChanged() { keeper.reveal(keeper.flickable.Window.activeFocusItem) }
    }
    readonly property ReadingOrder order: ReadingOrder {
        content: keeper.flickable ? keeper.flickable.contentItem : null
    }
    readonly property Connections sizeWatch: Connections {
        target: keeper.flickable
        function onContentHeightChanged() { keeper.revealAgain() }
        function onHeightChanged() { keeper.revealAgain() }
    }
}
