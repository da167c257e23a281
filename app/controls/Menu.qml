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

    // Opens below `button` with their right edges in line, or above it where the window has no
    // room below: a row's menu then never covers the row's own figures. The place follows the
    // menu's height, which is known only once its items are laid out.
    function openBeside(button: Item) {
        parent = button
        x = Qt.binding(() => button.width - width)
        y = Qt.binding(() => {
            const below = button.height + 4
            const room = button.Window.height - margins - button.mapToItem(null, 0, below).y
            return height <= room ? below : -height - 4
        })
        open()
    }
}
