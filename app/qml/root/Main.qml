import QtQuick
import QtQuick.Window
import Vorstel.Design
import Vorstel.Shell

// The one window. What fills it is the root view's choice; the window only sets its title and
// sizes (it opens at 1360 × 820 and cannot be made smaller than 1180 × 700). Whoever loads it
// hands it the root model.
Window {
    id: window
    required property RootModel root
    objectName: "mainWindow"
    title: root.windowTitle
    width: 1360
    height: 820
    minimumWidth: 1180
    minimumHeight: 700
    visible: true
    color: Theme.surface

    Root {
        anchors.fill: parent
        root: window.root
    }

    // Quit from anywhere in the window; whoever runs the application saves the books first.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.root.quit()
    }
}
