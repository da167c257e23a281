pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Shell
import Vorstel.Business
import Vorstel.CompactSettings

// The Profile tab of the compact view: the business hub, with the screens its rows open pushed on
// top. The "Preferences" row opens "Settings & Preferences"; a screen not built here leaves the hub
// as it is.
Basic.StackView {
    id: tab
    required property ScreenServices services
    // A backup file chosen on a screen of the tab, for the backup import flow.
    signal backupFileChosen(string path)
    clip: true

    function open(name) {
        if (name === "Preferences") tab.push(settingsPage)
    }

    initialItem: BusinessHub {
        services: tab.services
        onOpen: name => tab.open(name)
        onBackupFileChosen: path => tab.backupFileChosen(path)
    }
    Component {
        id: settingsPage
        CompactSettingsPage {
            services: tab.services
            onDone: tab.pop()
            onBackupFileChosen: path => tab.backupFileChosen(path)
        }
    }
}
