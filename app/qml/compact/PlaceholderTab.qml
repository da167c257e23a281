pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// A tab of the compact view that is not built yet: its title and a line that says so.
ColumnLayout {
    id: tab
    required property string title
    spacing: 8

    Text {
        Layout.leftMargin: 20
        Layout.topMargin: 24
        text: tab.title
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    Text {
        objectName: "placeholderNote"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        text: "This page is not in the compact view yet. The main window has it all."
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Item { Layout.fillHeight: true }
}
