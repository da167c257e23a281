import QtQuick
import Vorstel.Design
import Vorstel.Books
import Vorstel.Money
import Vorstel.Shell
import Vorstel.Settings

// The content of the settings drawer for one panel, by its title. A new title makes the panel
// anew, so it starts from fresh state. The categories form carries out what is still typed in it
// when the panel closes (its own `commit` on leaving).
Loader {
    id: host
    required property ScreenServices services
    required property string panel
    required property SettingsPageModel pageModel
    // The Backup & export panel handed on a backup file to import.
    signal backupFileChosen(string path)

    sourceComponent: {
        switch (host.panel) {
        case "Profile": return profile
        case "Country & currency": return country
        case "Preferences": return preferences
        case "Companion": return companion
        case "Assistant model": return assistantModel
        case "AI agents": return agents
        case "Privacy & app lock": return appLock
        case "Backup & export": return backup
        case "Close the books": return books
        case "Send feedback": return feedback
        case "Software update": return updates
        case "Categories": return categories
        default: return null
        }
    }

    Component {
        id: profile
        ProfilePanel { services: host.services }
    }
    Component {
        id: country
        CountryPanel { services: host.services }
    }
    Component {
        id: preferences
        PreferencesPanel { services: host.services }
    }
    Component {
        id: companion
        CompanionPanel { services: host.services }
    }
    Component {
        id: assistantModel
        AssistantModelPanel { services: host.services }
    }
    Component {
        id: agents
        AgentsPanel { services: host.services }
    }
    Component {
        id: appLock
        AppLockPanel { services: host.services }
    }
    Component {
        id: backup
        BackupPanel {
            services: host.services
            pageModel: host.pageModel
            onBackupFileChosen: path => host.backupFileChosen(path)
        }
    }
    Component {
        id: books
        CloseBooksForm { services: host.services }
    }
    Component {
        id: feedback
        FeedbackForm {}
    }
    Component {
        id: updates
        UpdatePanel {}
    }
    Component {
        id: categories
        CategoriesDrawer {
            objectName: "settingsCategories"
            services: host.services
        }
    }
}
