import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A body row of a desktop table. Give the cells as `contentItem` (a RowLayout); Labels in it take
// the row's font (13 points) unless they set their own.
//
// The row is hot while hovered or selected; RevealOnRow cells inside read `rowHot`.
// Background: tertiary when selected, secondary while hovered, clear otherwise; a border line
// along the bottom. A click anywhere in the row that no cell control takes, and Return or Space
// while the row has keyboard focus, emit `activated` once. Tab moves focus onto rows; a focused row
// shows a 2-point ring.
Basic.Control {
    id: row
    property bool selected: false
    // False makes the row a plain table row without the click and key action.
    property bool actionable: true
    readonly property bool rowHot: hovered || selected
    signal activated()

    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Math.max(44, implicitContentHeight)
    hoverEnabled: true
    focusPolicy: actionable ? Qt.TabFocus : Qt.NoFocus
    font.pixelSize: 13
    palette.windowText: Theme.textPrimary

    Accessible.role: actionable ? Accessible.Button : Accessible.Row
    Accessible.onPressAction: if (actionable) activated()

    Keys.onPressed: event => {
        if (!row.actionable) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            // Auto-repeat of a held key is not another press.
            if (!event.isAutoRepeat) row.activated()
            event.accepted = true
        }
    }

    background: Rectangle {
        color: row.selected ? Theme.surfaceTertiary : (row.hovered ? Theme.surfaceSecondary : "transparent")

        // Below the cells: clicks that no cell control takes land here.
        MouseArea {
            anchors.fill: parent
            enabled: row.actionable
            acceptedButtons: Qt.LeftButton
            onClicked: row.activated()
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.border
        }
        Rectangle {
            objectName: "rowFocusRing"
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.6)
            visible: row.activeFocus && row.actionable
        }
    }
}
