import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The right-hand drawer: a 440-point column with a title, an optional subtitle and a close button
// above a divider, and the body below. The host places it at the window's trailing edge (and
// slides it in and out); the close button and the Escape key emit `close`, on which the host
// clears its open flag.
//
// With `scrolls` (the default) the body scrolls and is inset by 20 points; give it items whose
// width follows their parent. Without, the body fills the rest of the drawer as it is.
Item {
    id: drawer
    property string title
    property string subtitle
    property bool scrolls: true
    // A drawer that stays built while out of sight turns this off meanwhile.
    property bool escapeCloses: true
    default property alias content: body.data
    signal close()

    implicitWidth: 440
    width: 440

    Shadow {
        anchors.fill: parent
        radius: 0
        blur: 18
        offsetX: -4
        offsetY: 0
        color: Theme.shadowDrawer
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 1
        color: Theme.border
        z: 2
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: headerRow.implicitHeight + 40

        Row {
            id: headerRow
            x: 20
            y: 20
            width: parent.width - 40
            Column {
                width: parent.width - closeButton.width
                spacing: 4
                Text {
                    width: parent.width
                    text: drawer.title
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    visible: drawer.subtitle !== ""
                    text: drawer.subtitle
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            CloseButton {
                id: closeButton
                objectName: drawer.objectName === "" ? "" : drawer.objectName + "Close"
                onActivated: drawer.close()
            }
        }
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 1
        color: Theme.border
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom }
        clip: true
        interactive: drawer.scrolls
        contentWidth: width
        contentHeight: drawer.scrolls ? body.childrenRect.height + 40 : height
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            policy: drawer.scrolls && scroller.contentHeight > scroller.height ? Basic.ScrollBar.AlwaysOn
                                                                              : Basic.ScrollBar.AlwaysOff
        }

        Item {
            id: body
            x: drawer.scrolls ? 20 : 0
            y: drawer.scrolls ? 20 : 0
            width: scroller.width - (drawer.scrolls ? 40 : 0)
            height: drawer.scrolls ? childrenRect.height : scroller.height
        }
    }

    // With two drawers listening, Qt finds the key ambiguous and hands each press to one of them;
    // that one closes, so no press is lost.
    Shortcut {
        sequences: ["Esc"]
        enabled: drawer.visible && drawer.escapeCloses
        onActivated: drawer.close()
        onActivatedAmbiguously: drawer.close()
    }
}
