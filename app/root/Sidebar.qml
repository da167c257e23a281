import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Companion

// The shell's sidebar: the mark (a click, or Ctrl+Shift+S, folds it to icons), the business
// card, the Overview row and the groups of pages, then the assistant entry, "Send feedback" and
// "Settings" at the bottom. 232 wide, 64 when folded.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    required property ShellModel shell
    // The feature tips; none shows without them.
    property FeatureTips tips: null
    // What the companion character runs on; without them the entry keeps the companion's dot.
    property ScreenServices services: null
    width: shell.sidebarWidth
    color: Qt.rgba(0xF4 / 255, 0xF4 / 255, 0xF6 / 255, 0.6)
    clip: true
    Behavior on width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "sidebarToggle"
            Layout.fillWidth: true
            Layout.preferredHeight: 26 + 16 + 10
            Wordmark {
                x: 22
                y: 16
                height: sidebar.shell.collapsed ? 24 : 26
                markOnly: sidebar.shell.collapsed
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: sidebar.shell.toggleCollapsed()
            }
        }

        Rectangle {
            objectName: "businessCard"
            visible: !sidebar.shell.collapsed
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            Layout.preferredHeight: 36
            radius: 10
            color: Qt.rgba(0xEF / 255, 0xEF / 255, 0xF2 / 255, 0.6)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                spacing: 8
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "building.2"
                    size: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: sidebar.width - 24 - 20 - 24
                    text: sidebar.shell.businessName
                    font: Theme.fontBodyMedium
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: sidebar.shell.sidebarRows
                    // One entry of the list: a row, a group's heading or a divider. The entry
                    // hands its values to what it shows.
                    delegate: Loader {
                        id: entry
                        required property string kind
                        required property string title
                        required property string label
                        required property string icon
                        required property bool selected
                        width: rows.width
                        sourceComponent: entry.kind === "row" ? rowItem : (entry.kind === "group" ? groupItem : dividerItem)
                        Binding {
                            target: entry.item
                            property: "title"
                            value: entry.title
                            when: entry.kind !== "divider"
                        }
                        Binding {
                            target: entry.item
                            property: "label"
                            value: entry.label
                            when: entry.kind === "row"
                        }
                        Binding {
                            target: entry.item
                            property: "icon"
                            value: entry.icon
                            when: entry.kind === "row"
                        }
                        Binding {
                            target: entry.item
                            property: "selected"
                            value: entry.selected
                            when: entry.kind === "row"
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.preferredHeight: 1
            color: Theme.border
        }
        // The row keeps its icon while the drawer is open: the companion's dot while the companion
        // is on, else the sparkles.
        SidebarRow {
            id: askEntry
            objectName: "assistantEntry"
            Layout.fillWidth: true
            icon: "sparkles"
            companion: sidebar.shell.companionOn
            title: "Ask Vorstel"
            collapsed: sidebar.shell.collapsed
            selected: sidebar.shell.assistantEntryForm !== 1 && sidebar.shell.showAI
            onClicked: sidebar.shell.assistantEntryForm === 1 ? (sidebar.shell.showAI = true) : sidebar.shell.toggleAI()
            // The living companion, while the drawer is closed and it is not away at a field.
            character: sidebar.shell.assistantEntryForm === 1 && sidebar.services ? sidebarCompanion : null
            Component {
                id: sidebarCompanion
                CompanionView {
                    objectName: "sidebarCompanion"
                    services: sidebar.services
                    compact: true
                    title: sidebar.shell.collapsed ? "" : "Ask Vorstel"
                    following: sidebar.shell.following
                    onFollowingToggled: on => sidebar.shell.following = on
                    onTapped: askEntry.clicked()
                }
            }
        }
        SidebarRow {
            objectName: "sidebarFeedbackRow"
            Layout.fillWidth: true
            icon: "bubble.left"
            title: "Send feedback"
            collapsed: sidebar.shell.collapsed
            selected: false
            onClicked: sidebar.shell.showFeedback = true
        }
        SidebarRow {
            objectName: "settingsRow"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            icon: "gearshape"
            title: "Settings"
            collapsed: sidebar.shell.collapsed
            selected: sidebar.shell.section === "Settings"
            onClicked: sidebar.shell.selectSection("Settings")
        }
    }

    // The assistant's tip, raised above its entry, only while the sidebar is expanded.
    Loader {
        objectName: "askTipLoader"
        // `enabled` shares the tips' change signal, so the binding follows every change.
        active: sidebar.tips !== null && !sidebar.shell.collapsed && sidebar.tips.enabled &&
                sidebar.tips.isEligible("ask")
        x: 4
        y: askEntry.y + askEntry.height - 48 - height
        z: 5
        width: sidebar.width - 8
        sourceComponent: TipCard {
            objectName: "askTip"
            tips: sidebar.tips
            tipId: "ask"
        }
    }

    Component {
        id: rowItem
        SidebarRow {
            id: row
            objectName: "sidebarRow_" + title
            collapsed: sidebar.shell.collapsed
            onClicked: sidebar.shell.selectSection(row.title)
        }
    }
    Component {
        id: groupItem
        Item {
            id: group
            property string title
            implicitHeight: groupLabel.implicitHeight + 14
            Text {
                id: groupLabel
                x: 22
                y: 10
                text: group.title
                font: Theme.fontOverline
                color: Theme.textSecondary
            }
        }
    }
    Component {
        id: dividerItem
        Item {
            implicitHeight: 13
            Rectangle {
                x: 12
                y: 6
                width: parent.width - 24
                height: 1
                color: Theme.border
            }
        }
    }
}
