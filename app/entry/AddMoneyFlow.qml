import QtQuick
import Vorstel.Money
import Vorstel.Shell
import Vorstel.Entry

// Adding money from a screen: `open()` shows the chooser, and once it has closed its choice is
// acted on in the same window: "Type it in" opens the form sheet (as `openForm()` does), "Choose a
// photo" the keypad sheet's scan (money out, its picture chooser open), "Choose a file" the
// statement import, and "Say it" asks the host for the chat (`chatRequested`). Each sheet is made
// anew at every opening.
Item {
    id: flow
    property ScreenServices services
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    // "3 transactions imported into Everyday account", as the statement import closes.
    signal imported(string message)

    property string pending: ""
    function open() { chooserLoader.active = true }
    function openForm() { formLoader.active = true }

    Loader {
        id: chooserLoader
        objectName: "addMoneyChooserLoader"
        active: false
        sourceComponent: AddMoneyChooser {
            services: flow.services
            onChosen: choice => flow.pending = choice
            onClosed: {
                chooserLoader.active = false
                const choice = flow.pending
                flow.pending = ""
                if (choice === "type")
                    formLoader.active = true
                else if (choice === "file")
                    importLoader.active = true
                else if (choice === "say")
                    flow.chatRequested()
                else if (choice === "photo")
                    scanLoader.active = true
            }
        }
    }
    Loader {
        id: formLoader
        objectName: "newTransactionLoader"
        active: false
        sourceComponent: NewTransactionSheet {
            services: flow.services
            onClosed: formLoader.active = false
        }
    }
    Loader {
        id: scanLoader
        objectName: "addMoneyScanLoader"
        active: false
        sourceComponent: KeypadEntrySheet {
            services: flow.services
            type: "expense"
            opensChooserOnAppear: true
            onClosed: scanLoader.active = false
        }
    }
    Loader {
        id: importLoader
        objectName: "compactImportLoader"
        active: false
        sourceComponent: ImportStatementSheet {
            services: flow.services
            onImported: message => flow.imported(message)
            onClosed: importLoader.active = false
        }
    }
}
