pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Shell
import Vorstel.Entry
import Vorstel.Activity

// The Activity tab of the compact view: the activity list, with the way to add money (the
// add-money chooser and what it opens) and "Ask Vorstel" (the chat in the main window).
Item {
    id: tab
    required property ScreenServices services
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    readonly property alias flow: addFlow
    readonly property alias page: activityPage

    ActivityPage {
        id: activityPage
        objectName: "compactActivityPage"
        anchors.fill: parent
        services: tab.services
        showDone: false
        canAdd: true
        onAddRequested: addFlow.open()
        onFormRequested: addFlow.openForm()
        onAskRequested: tab.chatRequested()
    }

    AddMoneyFlow {
        id: addFlow
        services: tab.services
        onChatRequested: tab.chatRequested()
    }
}
