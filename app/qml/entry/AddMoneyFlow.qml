import QtQuick
import Vorstel.Money
import Vorstel.Shell
import Vorstel.Entry

// Adding money from a screen: `open()` shows the chooser, and once it has closed its choice is
// acted on in the same window: "Type it in" opens the form sheet, "Choose a photo" asks for a
// receipt and opens the form sheet reading it, "Choose a file" opens the statement import, and
// "Say it" asks the host for the chat (`chatRequested`). Each sheet is made anew at every opening.
Item {
    id: flow
    property ScreenServices services
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    // "3 transactions imported into Everyday account", as the statement import closes.
    signal imported(string message)

    property string pending: ""
    property bool readingPhoto: false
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
                else if (choice === "photo") {
                    flow.readingPhoto = true
                    formLoader.active = true
                }
            }
        }
    }
    Loader {
        id: formLoader
        objectName: "newTransactionLoader"
        active: false
        sourceComponent: NewTransactionSheet {
            id: formSheet
            services: flow.services
            Component.onCompleted: {
                if (flow.readingPhoto)
                    formSheet.rules.chooseDocument()
                flow.readingPhoto = false
            }
            onClosed: formLoader.active = false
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
