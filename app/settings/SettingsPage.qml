import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The Settings page: the header, the backup tip, the groups "Business", "App" and "Account" of rows,
// and the drawer that shows one panel at a time over the page's trailing side. Every value and
// rule lives in SettingsPageModel; each panel is made anew when it opens. Escape or the drawer's
// close button closes it and gives the keys back to the row that opened it.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules
    color: Theme.background

    SettingsPageModel {
        id: rules
        objectName: "settingsRules"
        services: page.services
    }
    FocusReturn {
        id: focusReturn
    }

    function openPanel(title: string) {
        if (rules.panel === "")
            focusReturn.remember(page.Window.activeFocusItem)
        rules.open(title)
    }
    function closePanel() {
        rules.close()
        focusReturn.giveBack()
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            policy: scroller.contentHeight > scroller.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: Math.min(640, scroller.width - 64)
            spacing: 20

            ColumnLayout {
                spacing: 4
                Text {
                    objectName: "pageTitle"
                    text: "Settings"
                    font: Theme.fontTitleLarge
                    color: Theme.textPrimary
                }
                Text {
                    text: "Your business, the app and your account."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
            }

            // The backups' one-time tip (a Repeater of one, as the page's other tip holders).
            Repeater {
                objectName: "backupTipHolder"
                // `enabled` shares the tips' change signal, so the model follows every change.
                model: page.services && page.services.tips.enabled && page.services.tips.isEligible("backup")
                       && rules.backupTipShown ? 1 : 0
                delegate: TipCard {
                    objectName: "backupTip"
                    Layout.preferredWidth: 380
                    tips: page.services.tips
                    tipId: "backup"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                GroupHeading { text: "Business" }
                SettingsRow {
                    objectName: "rowProfile"
                    Layout.fillWidth: true
                    title: "Profile"
                    value: rules.profileValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowCategories"
                    Layout.fillWidth: true
                    title: "Categories"
                    value: rules.categoriesValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowCloseBooks"
                    Layout.fillWidth: true
                    title: "Close the books"
                    value: rules.booksValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowCountry"
                    Layout.fillWidth: true
                    title: "Country & currency"
                    value: rules.countryValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowArchive"
                    Layout.fillWidth: true
                    title: "Archive"
                    onActivated: page.shell.selectSection("Archive")
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                GroupHeading { text: "App" }
                SettingsRow {
                    objectName: "rowPreferences"
                    Layout.fillWidth: true
                    title: "Preferences"
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowCompanion"
                    Layout.fillWidth: true
                    title: "Companion"
                    value: rules.companionValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowAssistantModel"
                    Layout.fillWidth: true
                    title: "Assistant model"
                    value: rules.modelValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowAgents"
                    Layout.fillWidth: true
                    title: "AI agents"
                    value: rules.agentsValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowLock"
                    Layout.fillWidth: true
                    title: "Privacy & app lock"
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowBackup"
                    Layout.fillWidth: true
                    title: "Backup & export"
                    value: rules.backupValue
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowUpdates"
                    Layout.fillWidth: true
                    title: "Software update"
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowFeedback"
                    Layout.fillWidth: true
                    title: "Send feedback"
                    onActivated: page.openPanel(title)
                }
                SettingsRow {
                    objectName: "rowSupport"
                    Layout.fillWidth: true
                    title: "Support Vorstel"
                    value: rules.supportValue
                    onActivated: rules.openSupport()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                GroupHeading { text: "Account" }
                TableRow {
                    Layout.fillWidth: true
                    actionable: false
                    contentItem: RowLayout {
                        Text {
                            objectName: "accountName"
                            Layout.fillWidth: true
                            text: rules.accountName
                            font: Theme.fontBodyMedium
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                        }
                    }
                }
                SecondaryButton {
                    objectName: "resetButton"
                    Layout.topMargin: 12
                    Layout.leftMargin: 12
                    text: rules.deleting ? "Deleting\u2026" : rules.accountAction
                    enabled: !rules.deleting
                    onClicked: rules.askReset()
                }
            }
        }
    }

    // The outcome of the page's last action.
    Alert {
        objectName: "settingsResultAlert"
        shown: rules.alertTitle !== ""
        title: rules.alertTitle
        message: rules.alertMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.dismissAlert()
        onCancel: rules.dismissAlert()
    }

    Alert {
        objectName: "deleteBooksAlert"
        shown: rules.resetAsked
        title: "Delete local books from this computer?"
        message: "This permanently removes all transactions, invoices, bills, customers and accounts, their receipt files, the business profile, the app lock and its PIN, the cloud sign-in, and what Vorstel learnt from your entries. A safety copy is saved in the backups folder first, so the start screen can restore it. What stays: receipt files too large for the safety copy, and the assistant's saved chats and remembered facts."
        secondaryText: "Export backup first"
        primaryText: "Delete local books"
        destructive: true
        onSecondary: rules.exportFirst()
        onPrimary: rules.deleteLocalBooks()
        onCancel: rules.cancelReset()
    }

    Loader {
        id: drawerLoader
        objectName: "settingsDrawerLoader"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 440
        active: rules.panel !== ""
        onLoaded: slideIn.restart()
        sourceComponent: Drawer {
            id: panelDrawer
            objectName: "settingsDrawer"
            // The keys go with the panel: Tab moves on through its controls, not the rows behind it.
            Component.onCompleted: panelDrawer.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            height: drawerLoader.height
            title: page.rules.panel
            subtitle: page.rules.panelSubtitle
            onClose: page.closePanel()

            SettingsPanelHost {
                width: parent.width
                services: page.services
                panel: page.rules.panel
                pageModel: page.rules
                onBackupFileChosen: path => page.shell.importBackupFile(path)
            }
        }
        NumberAnimation {
            id: slideIn
            target: drawerLoader.item
            property: "x"
            from: 440
            to: 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }

    // The settings file could not be written: said across the page's foot, over the drawer too.
    SettingsSaveProblemBar {
        services: page.services
    }
}
