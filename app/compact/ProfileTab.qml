import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Business
import Vorstel.CompactSettings

// The Profile tab of the compact view: the business hub, and the screens its rows open pushed on a
// page stack of this tab; the "Preferences" row opens "Settings & Preferences", which has its own title row with "Done". The
// back control and Escape go back one screen. A backup file picked in the hub goes to the window's
// import flow (`backupFileChosen`).
FocusScope {
    id: tab
    required property ScreenServices services
    readonly property alias stack: stack
    readonly property BusinessPage current: stack.currentItem as BusinessPage
    signal backupFileChosen(string path)

    function open(name) {
        if (name === "Preferences") stack.push(settingsPage)
        else screens.push(name)
    }
    function back() { if (stack.depth > 1) stack.pop() }
    // Back to the hub alone.
    function reset() { if (stack.depth > 1) stack.pop(null) }

    Keys.onEscapePressed: event => {
        event.accepted = stack.depth > 1
        tab.back()
    }

    BusinessScreens {
        id: screens
        services: tab.services
        pageStack: stack
        onOpenRequested: name => tab.open(name)
        onBackRequested: tab.back()
        onBackupFileChosen: path => tab.backupFileChosen(path)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            visible: stack.depth > 1 && !(stack.currentItem instanceof CompactSettingsPage)
            spacing: 8
            PressButton {
                objectName: "profileBack"
                implicitWidth: 28
                implicitHeight: 28
                focusRadius: 17
                Accessible.name: qsTr("Back")
                contentItem: Symbol {
                    symbol: "chevron.left"
                    size: 16
                }
                onClicked: tab.back()
            }
            Text {
                objectName: "profileTitle"
                Layout.fillWidth: true
                text: tab.current ? tab.current.title : ""
                elide: Text.ElideRight
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }
        }
        Basic.StackView {
            id: stack
            objectName: "profileStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            focus: true
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
            Component.onCompleted: screens.pushHub()
        }
    }

    Component {
        id: settingsPage
        CompactSettingsPage {
            services: tab.services
            onDone: tab.back()
            onBackupFileChosen: path => tab.backupFileChosen(path)
        }
    }
}
