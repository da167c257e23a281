import QtQuick
import Vorstel.Design

// The new-entry workbench: a 440-wide column over the right-hand side of the window. It closes by
// clearing the shell's new-entry flag.
Rectangle {
    id: workbench
    property var services
    property var shell
    implicitWidth: 440
    color: Theme.surface
}
