import QtQuick
import Vorstel.Design
import Vorstel.Lock
import Vorstel.Onboarding
import Vorstel.Shell
import Vorstel.Entry

// Routes the window between the start screen, the lock screen and the desktop shell. While the books are still
// being opened it shows the plain surface.
Item {
    id: view
    required property RootModel root

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Text {
        anchors.centerIn: parent
        visible: view.root.route === "starting"
        text: "Opening your books…"
        font: Theme.fontBody
        color: Theme.textSecondary
    }

    Loader {
        id: onboardingLoader
        objectName: "onboardingLoader"
        anchors.fill: parent
        active: view.root.route === "onboarding" && view.root.onboarding !== null
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: Theme.surface
            }
            Onboarding {
                width: Math.min(480, parent.width)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                model: view.root.onboarding
            }
        }
    }

    Loader {
        id: shellLoader
        objectName: "shellLoader"
        anchors.fill: parent
        active: view.root.route === "shell" && view.root.shell !== null
        sourceComponent: Shell {
            shell: view.root.shell
            overview: view.root.overview
            insights: view.root.insights
            services: view.root.services
            onCompactPageRequested: key => view.root.openCompactPage(key)
        }
    }

    Loader {
        id: lockLoader
        objectName: "lockLoader"
        anchors.fill: parent
        active: view.root.route === "locked" && view.root.lockScreen !== null
        sourceComponent: LockScreen {
            model: view.root.lockScreen
        }
    }

    // The first-run sheet over the shell while the flag is up. Made anew each time, so it starts
    // at the business name.
    Loader {
        objectName: "firstRunLoader"
        active: view.root.route === "shell" && view.root.firstRunPending && view.root.shell !== null &&
                view.root.services !== null
        sourceComponent: FirstRunSheet {
            services: view.root.services
            shell: view.root.shell
        }
    }

    // The money-out and money-in entry sheets that links, intents and the widgets ask for, over the
    // shell. Made anew at every opening; a scan opens money out with its picture chooser.
    Loader {
        objectName: "keypadEntryLoader"
        active: view.root.route === "shell" && view.root.services !== null &&
                (view.root.showingAddExpense || view.root.showingAddIncome || view.root.showingScanExpense)
        sourceComponent: KeypadEntrySheet {
            services: view.root.services
            type: view.root.showingAddIncome ? "income" : "expense"
            opensChooserOnAppear: view.root.showingScanExpense
            onClosed: view.root.closeEntry()
        }
    }

    // The questions of a backup file handed to the window; they show over the shell only.
    Loader {
        objectName: "backupImportLoader"
        anchors.fill: parent
        active: view.root.backupImport !== null
        sourceComponent: BackupImportAlerts {
            coordinator: view.root.backupImport
        }
    }

    // The login-password question of the app lock, over whatever shows.
    PasswordDialog {
        prompt: view.root.passwordPrompt
    }

    // The open dialog of every screen that asks for a file.
    FileChooserHost {
        chooser: view.root.services ? view.root.services.files : null
    }
}
