import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry
import Vorstel.Compact

// The one window. What fills it is the root view's choice; the window only sets its title and
// sizes (it opens at 1360 × 820, or as much of that as the screen has room for, and cannot be made
// smaller than 1180 × 700). Whoever loads it
// hands it the root model. While the workspace is open a menu bar runs along its top: File › New
// Entry… (the plain entry sheet), Window › Compact View (the second window) and Help › Thinking Orbs
// Lab, Design gallery and About Vorstel.
Window {
    id: window
    required property RootModel root
    objectName: "mainWindow"
    title: root.windowTitle
    // A laptop's 1366 × 768 screen has no room for 820 under its panel: the window opens within it.
    width: Math.max(minimumWidth, Math.min(1360, Screen.desktopAvailableWidth))
    height: Math.max(minimumHeight, Math.min(820, Screen.desktopAvailableHeight))
    minimumWidth: 1180
    minimumHeight: 700
    visible: true
    color: Theme.surface
    // Whether Help › Design gallery's window is shown.
    property bool galleryShown: false

    Basic.MenuBar {
        id: menuBar
        objectName: "menuBar"
        visible: window.root.route === "shell"
        height: visible ? 24 : 0
        width: parent.width
        // A slim strip, so the pages keep their room; the menus open with the mouse or Alt and
        // the letter, and Tab passes the strip by.
        delegate: Basic.MenuBarItem {
            // As tall as the strip: the style's taller item centred its label below the strip's foot.
            implicitHeight: 24
            focusPolicy: Qt.NoFocus
            leftPadding: 10
            rightPadding: 10
            topPadding: 3
            bottomPadding: 3
            font.pixelSize: 12
        }
        background: Rectangle {
            color: Theme.surfaceSecondary
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }
        Menu {
            title: "&File"
            MenuItem {
                objectName: "menuNewEntry"
                text: "New Entry\u2026"
                onTriggered: newEntryLoader.active = true
            }
        }
        Menu {
            title: "&Window"
            MenuItem {
                objectName: "menuCompactView"
                text: "Compact View"
                onTriggered: window.root.openCompactView()
            }
        }
        Menu {
            title: "&Help"
            MenuItem {
                objectName: "menuOrbsLab"
                text: "Thinking Orbs Lab"
                onTriggered: orbsLabLoader.active = true
            }
            MenuItem {
                objectName: "menuDesignGallery"
                text: "Design gallery"
                onTriggered: {
                    window.galleryShown = true
                    designGalleryLoader.active = true
                }
            }
            MenuItem {
                objectName: "menuAbout"
                text: "About Vorstel"
                onTriggered: about.shown = true
            }
        }
    }

    Root {
        anchors.top: menuBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        root: window.root
    }

    // File › New Entry…: the plain entry sheet over the window, made anew at every opening.
    Loader {
        id: newEntryLoader
        objectName: "newEntryLoader"
        active: false
        sourceComponent: SimpleEntrySheet {
            services: window.root.services
            onClosed: newEntryLoader.active = false
        }
    }

    // Window › Compact View: the second window, while the root says it is open.
    Loader {
        objectName: "compactViewLoader"
        active: window.root.compactViewOpen
        sourceComponent: CompactWindow {
            root: window.root
            onChatRequested: {
                if (window.root.shell)
                    window.root.shell.showAI = true
                window.raise()
                window.requestActivate()
            }
        }
    }

    // Help › Thinking Orbs Lab: a sheet over the window, made anew at every opening.
    Loader {
        id: orbsLabLoader
        objectName: "orbsLabLoader"
        active: false
        sourceComponent: ThinkingOrbsLab {
            Component.onCompleted: open()
            onDone: orbsLabLoader.active = false
        }
    }

    // Help › Design gallery: every design component in one scrolling window of its own.
    Loader {
        id: designGalleryLoader
        objectName: "designGalleryLoader"
        active: false
        // Closing only hides it (its orbs then stop); the menu shows it again.
        sourceComponent: DesignGalleryWindow {
            visible: window.galleryShown
            onClosing: window.galleryShown = false
        }
    }

    // Help › About Vorstel: the name and the version.
    Alert {
        id: about
        objectName: "aboutVorstel"
        title: "About Vorstel"
        message: "Vorstel " + Qt.application.version
        primaryText: "OK"
        cancelText: ""
        onPrimary: shown = false
        onCancel: shown = false
    }

    // Quit from anywhere in the window; whoever runs the application saves the books first.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.root.quit()
    }
}
