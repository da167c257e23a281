pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Business

// The business hub: the header, the UNDERSTAND and own sections, DATA with "Backup & export" and its
// badge, ACCOUNT with the profile card, and "Log out". "Backup & export" opens the "Backup & Sync"
// question; a finished sync, restore or export says how it went. The rules live in
// BusinessHubModel.
BusinessPage {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    // Asks the host to open a screen: "profile", "country" or the name of a row ("Reports",
    // "Preferences", …).
    signal open(string name)
    signal backupFileChosen(string path)

    title: rules.title
    objectName: "businessHubPage"
    spacing: 22

    BusinessHubModel {
        id: rules
        objectName: "businessHubRules"
        services: page.services
        onBackupFileChosen: path => page.backupFileChosen(path)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            objectName: "hubTitle"
            text: rules.title
            font.pixelSize: 34
            font.bold: true
            color: "black"
        }
        Text {
            objectName: "hubSubtitle"
            Layout.fillWidth: true
            text: rules.subtitle
            wrapMode: Text.WordWrap
            font.pixelSize: 15
            color: "#8E8E93"
        }
    }

    component Section: ColumnLayout {
        id: section
        property string heading
        default property alias rows: card.content
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "hubSection"
            Layout.leftMargin: 4
            text: section.heading
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 0.8
            color: "#8E8E93"
        }
        MenuCard {
            id: card
            radius: 20
        }
    }

    component HubRows: Repeater {
        Column {
            id: hubRow
            required property var modelData
            required property int index
            Layout.fillWidth: true
            MenuDivider {
                visible: hubRow.index > 0
                width: hubRow.width - 64
                x: 64
            }
            BusinessMenuRow {
                objectName: "hubRow_" + hubRow.modelData.title
                width: hubRow.width
                symbol: hubRow.modelData.symbol
                title: hubRow.modelData.title
                badgeText: hubRow.modelData.badge
                onClicked: page.open(hubRow.modelData.opens)
            }
        }
    }

    Section {
        heading: "UNDERSTAND"
        HubRows { model: rules.understandRows }
    }
    Section {
        heading: rules.ownSection
        HubRows { model: rules.ownRows }
    }
    Section {
        heading: "DATA"
        BusinessMenuRow {
            objectName: "hubBackup"
            symbol: "cloud.fill"
            title: "Backup & export"
            badgeText: rules.badgeText
            badgeSymbol: rules.badgeSymbol
            badgeTint: rules.badgeText === "On device" ? "textSecondary"
                     : rules.badgeText === "Not backed up" ? "warning" : "textPrimary"
            badgeColor: rules.badgeTint
            onClicked: backupDialog.open()
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "hubSection"
            Layout.leftMargin: 4
            text: "ACCOUNT"
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 0.8
            color: "#8E8E93"
        }
        PressButton {
            objectName: "hubAccount"
            Layout.fillWidth: true
            implicitHeight: 68
            focusRadius: 22
            Accessible.name: rules.displayName
            background: Rectangle {
                radius: 20
                color: "white"
                border.width: 1
                border.color: "#EBEBEF"
            }
            contentItem: RowLayout {
                spacing: 12
                Rectangle {
                    Layout.leftMargin: 14
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 10
                    color: "#F4F4F6"
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "person.fill"
                        size: 16
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "hubDisplayName"
                        Layout.fillWidth: true
                        text: rules.displayName
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Text {
                        objectName: "hubDisplayEmail"
                        Layout.fillWidth: true
                        text: rules.displayEmail
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: "#8E8E93"
                    }
                }
                Symbol {
                    Layout.rightMargin: 16
                    symbol: "chevron.right"
                    tint: "textTertiary"
                    size: 12
                }
            }
            onClicked: page.open("profile")
        }
    }

    PressButton {
        objectName: "hubLogOut"
        Layout.fillWidth: true
        Layout.bottomMargin: 40
        implicitHeight: 50
        focusRadius: 15
        Accessible.name: "Log out"
        background: Rectangle {
            radius: 12
            color: "#FEECEC"
        }
        contentItem: Text {
            text: "Log out"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: "#FF3B30"
        }
        onClicked: logOutAlert.shown = true
    }

    // "Backup & Sync": its buttons in the model's order, "Cancel" last; Escape is "Cancel".
    Item {
        id: backupDialog
        objectName: "backupDialog"
        visible: popup.visible
        function open() {
            focusReturn.remember(page.Window.activeFocusItem)
            popup.open()
        }
        FocusReturn {
            id: focusReturn
        }
        Basic.Popup {
            id: popup
            objectName: "backupDialogCard"
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(380, parent ? parent.width - 32 : 380)
            padding: 20
            modal: true
            dim: true
            focus: true
            closePolicy: Basic.Popup.CloseOnEscape
            onOpened: buttons.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
            onClosed: focusReturn.giveBack()
            T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
            background: Rectangle {
                radius: 14
                color: Theme.surface
            }
            // The popup's one child, not its deferred `contentItem`: the buttons carry an id.
            ColumnLayout {
                anchors.fill: parent
                spacing: 10
                Text {
                    objectName: "backupDialogTitle"
                    Layout.fillWidth: true
                    text: "Backup & Sync"
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.fontBodyBold
                    color: Theme.textPrimary
                }
                Repeater {
                    id: buttons
                    model: rules.backupButtons
                    SecondaryButton {
                        id: choice
                        required property string modelData
                        objectName: "backupButton_" + modelData
                        Layout.fillWidth: true
                        text: modelData
                        enabled: !(modelData === "Sync with Cloud Now" && rules.syncRunning)
                                 && !(modelData === "Export .vorstel Ledger Backup" && rules.exporting)
                        onClicked: {
                            popup.close()
                            if (modelData === "Sync with Cloud Now") rules.syncNow()
                            else if (modelData === "Restore from Cloud") restoreAlert.shown = true
                            else if (modelData === "Import .vorstel Ledger Backup") rules.importBackup()
                            else if (modelData === "Export .vorstel Ledger Backup") rules.exportBackup()
                        }
                    }
                }
            }
        }
    }

    Alert {
        id: restoreAlert
        objectName: "restoreAlert"
        title: "Restore from Cloud"
        message: rules.restoreMessage
        primaryText: "Restore Cloud Backup"
        destructive: true
        onPrimary: {
            shown = false
            rules.restoreFromCloud()
        }
        onCancel: shown = false
    }
    Alert {
        id: logOutAlert
        objectName: "hubLogOutAlert"
        title: "Log out"
        message: rules.logOutMessage
        primaryText: "Log out"
        destructive: true
        onPrimary: {
            shown = false
            rules.logOut()
        }
        onCancel: shown = false
    }
    Alert {
        objectName: "hubResultAlert"
        shown: rules.alertTitle !== ""
        title: rules.alertTitle
        message: rules.alertMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.closeAlert()
        onCancel: rules.closeAlert()
    }
}
