import QtQuick
import Vorstel.Design

// The transactions page. Reads and sets the shell's selected transaction and new-entry flag.
Rectangle {
    id: page
    property var services
    property var shell
    color: Theme.background
}
