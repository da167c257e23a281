pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A pop-up menu in the design's look: a white card of corner radius 12 with a thin outline and a
// soft shadow, 6 points of padding, its items (MenuItem) 34 points tall. Opens, moves and closes
// as a platform menu does, with the keyboard too.
Basic.Menu {
    id: menu
    padding: 6
    margins: 8
    overlap: 0

    background: Item {
        implicitWidth: 200
        Shadow {
            anchors.fill: parent
            radius: 12
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }
    delegate: MenuItem {}
}
