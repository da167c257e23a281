import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The "Backup & export" panel: import, the two exports, the second folder, automatic backups, how
// many to keep and recoverable protection (BackupPanelModel; the backup file export is the page's).
// Outcomes show in the page's result alert. A picked backup file goes out through
// `backupFileChosen`, to the import a file opened from outside takes.
ColumnLayout {
    id: panel
    required property ScreenServices services
    required property SettingsPageModel pageModel
    readonly property alias rules: rules
    signal backupFileChosen(string path)
    spacing: 20

    BackupPanelModel {
        id: rules
        objectName: "backupRules"
        services: panel.services
        page: panel.pageModel
        onBackupFileChosen: path => panel.backupFileChosen(path)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        SettingsRow {
            objectName: "importBackupRow"
            Layout.fillWidth: true
            title: "Import .vorstel backup"
            onActivated: rules.importBackup()
        }
        SettingsRow {
            objectName: "exportBackupRow"
            Layout.fillWidth: true
            title: "Export .vorstel backup"
            onActivated: rules.exportBackup()
        }
        SettingsRow {
            objectName: "exportDataRow"
            Layout.fillWidth: true
            title: "Export all my data (CSV files for Excel)"
            onActivated: rules.exportData()
        }
        SettingsRow {
            objectName: "backupFolderRow"
            Layout.fillWidth: true
            title: rules.folderRow
            onActivated: rules.chooseFolder()
        }
        ToggleRow {
            objectName: "autoBackup"
            Layout.fillWidth: true
            title: "Back up automatically every day"
            checked: rules.autoBackup
            onToggled: on => rules.autoBackup = on
        }
    }

    FormField {
        Layout.fillWidth: true
        z: 2  // the list opens over the rows below
        label: "Keep"
        Select {
            objectName: "keepSelect"
            Layout.fillWidth: true
            options: rules.keepOptions
            titles: rules.keepLabels
            selection: rules.keepChoice
            onChosen: option => rules.keep = option
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        SettingsRow {
            objectName: "stopFolderRow"
            Layout.fillWidth: true
            visible: rules.hasFolder
            title: "Stop backing up to that folder"
            onActivated: rules.stopFolder()
        }
        SettingsRow {
            objectName: "recoveryRow"
            Layout.fillWidth: true
            title: "Recoverable protection (recovery key)"
            onActivated: recoveryLoader.active = true
        }
    }

    Text {
        objectName: "backupBusy"
        Layout.fillWidth: true
        visible: rules.busy || panel.pageModel.busy
        text: "Writing your files\u2026"
        font: Theme.fontBody
        color: Theme.textSecondary
    }

    Loader {
        id: recoveryLoader
        active: false
        sourceComponent: RecoverySheet {
            onClosed: recoveryLoader.active = false
        }
    }
}
