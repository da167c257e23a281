import QtQuick
import Vorstel.Money
import Vorstel.Shell
import Vorstel.Assistant

// The statement import sheet for a statement file given to the chat, made anew for each file. Its
// own file: Qt 6.4's Loader cannot make a component of a file that binds its components.
Loader {
    id: host
    required property AskVorstelModel chat
    required property ScreenServices services
    objectName: "chatStatementLoader"
    // "3 transactions imported into Everyday account", as the sheet closes after an import.
    signal imported(string message)
    active: chat.statementFile !== ""
    sourceComponent: ImportStatementSheet {
        services: host.services
        file: host.chat.statementUrl
        onImported: message => host.imported(message)
        onClosed: host.chat.closeStatement()
    }
}
