import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// The Settings section until its page is built: the title, a line saying so, "Close the books",
// which opens the close-the-books form in the right-hand drawer, and "Archive", which shows the
// archive page. Leaving the section closes the drawer with the page.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    property bool closingBooks: false
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20
        Text {
            objectName: "pageTitle"
            text: page.shell.section
            font: Theme.fontTitleLarge
            color: Theme.textPrimary
        }
        Text {
            text: "This page is not built yet."
            font: Theme.fontBody
            color: Theme.textSecondary
        }
        SecondaryButton {
            objectName: "closeTheBooksPanelButton"
            text: "Close the books"
            onClicked: page.closingBooks = true
        }
        SecondaryButton {
            objectName: "archiveButton"
            text: "Archive"
            onClicked: page.shell.selectSection("Archive")
        }
        Item { Layout.fillHeight: true }
    }

    Loader {
        id: drawerLoader
        objectName: "closeBooksDrawerLoader"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 440
        active: page.closingBooks
        sourceComponent: Drawer {
            objectName: "closeBooksDrawer"
            height: drawerLoader.height
            title: "Close the books"
            onClose: page.closingBooks = false
            CloseBooksForm {
                width: parent.width
                services: page.services
            }
        }
    }
}
