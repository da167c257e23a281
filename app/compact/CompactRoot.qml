pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Compact

// What the compact view shows while the workspace is open: the tab chosen in the floating tab bar
// (Home, Workspace, Activity, Profile), with the bar floating over the foot of the window.
Item {
    id: view
    required property RootModel root
    required property ScreenServices services
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()

    // A workspace page the main window asked for (its overview's For You card).
    function openAskedPage() {
        const key = view.root.takeCompactPage()
        if (key === "")
            return
        view.root.selectedTab = 1
        workspaceTab.workspace.reset()
        workspaceTab.workspace.open(key)
    }
    Component.onCompleted: openAskedPage()
    Connections {
        target: view.root
        function onCompactPageRequested() { view.openAskedPage() }
    }

    StackLayout {
        objectName: "compactTabs"
        anchors.fill: parent
        anchors.bottomMargin: tabBar.height + 24
        currentIndex: view.root.selectedTab

        HomeTab {
            objectName: "homeTab"
            services: view.services
            onChatRequested: view.chatRequested()
            onActivityRequested: view.root.selectedTab = 2
            onPageRequested: key => {
                view.root.selectedTab = 1
                workspaceTab.workspace.reset()
                workspaceTab.workspace.open(key)
            }
        }
        WorkspaceTab {
            id: workspaceTab
            objectName: "workspaceTab"
            services: view.services
        }
        ActivityTab {
            objectName: "activityTab"
            services: view.services
            onChatRequested: view.chatRequested()
        }
        ProfileTab {
            objectName: "profileTab"
            services: view.services
            onBackupFileChosen: path => view.root.shell.importBackupFile(path)
        }
    }

    FloatingTabBar {
        id: tabBar
        objectName: "floatingTabBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        root: view.root
        services: view.services
    }
}
