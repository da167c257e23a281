pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry

// The Activity tab of the compact view, until the activity list takes its place: its title, a
// line that says the list is not here yet, "Add" (the add-money chooser and what it opens) and
// "Ask Vorstel" (the chat in the main window).
ColumnLayout {
    id: tab
    required property ScreenServices services
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    readonly property alias flow: addFlow
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 24
        Text {
            Layout.fillWidth: true
            text: "Activity"
            font: Theme.fontTitle
            color: Theme.textPrimary
        }
        PressButton {
            id: addButton
            objectName: "activityAdd"
            focusRadius: 18
            onClicked: addFlow.open()
            contentItem: Text {
                text: "Add"
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                bottomPadding: 8
                font: Theme.fontBodyBold
                color: "white"
            }
            background: Rectangle {
                radius: 18
                color: "black"
            }
        }
    }
    Text {
        objectName: "placeholderNote"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        text: "The activity list is not in the compact view yet. Entries you add show on the main window's Transactions page."
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    PressButton {
        objectName: "activityAskVorstel"
        Layout.leftMargin: 20
        focusRadius: 18
        onClicked: tab.chatRequested()
        contentItem: Text {
            text: "Ask Vorstel"
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            bottomPadding: 8
            font: Theme.fontBodyBold
            color: Theme.textPrimary
        }
        background: Rectangle {
            radius: 18
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }
    Item { Layout.fillHeight: true }

    AddMoneyFlow {
        id: addFlow
        services: tab.services
        onChatRequested: tab.chatRequested()
    }
}
