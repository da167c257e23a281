import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// A page whose screens come later: its title and one line saying so.
Rectangle {
    id: page
    required property ShellModel shell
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
        Item { Layout.fillHeight: true }
    }
}
