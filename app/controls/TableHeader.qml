import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The column-title row of a desktop table. Give the titles as `contentItem` (a RowLayout of
// Labels): Labels take the header's font (12 semibold) and colour (secondary text). 36 points tall,
// 12 points of side padding, a border line along the top and the bottom.
Basic.Control {
    id: header

    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 36
    font.pixelSize: 12
    font.weight: Font.DemiBold
    palette.windowText: Theme.textSecondary

    background: Item {
        Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.border }
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.border }
    }
}
