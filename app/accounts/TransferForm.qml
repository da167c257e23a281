import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Accounts
import Vorstel.Shell

// The transfer form of the accounts page, as a sheet: money leaves the account whose menu opened
// it ("From …") for the account chosen under "To" (never the same one), dated when recorded.
// A refused transfer says why under the amount; a recorded one closes the sheet. Every rule lives
// in TransferPanelModel.
BookSheet {
    id: sheet
    required property ScreenServices services
    required property string sourceId
    readonly property alias rules: rules
    cardName: "transferForm"
    firstFocus: toSelect

    TransferPanelModel {
        id: rules
        objectName: "transferFormRules"
        services: sheet.services
        sourceId: sheet.sourceId
        onTransferred: sheet.close()
    }

    Text {
        text: "Transfer money"
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    Text {
        objectName: "transferFrom"
        Layout.fillWidth: true
        text: "From " + rules.sourceName
        font: Theme.fontBody
        color: Theme.textSecondary
        elide: Text.ElideRight
    }
    FormField {
        Layout.fillWidth: true
        z: toSelect.open ? 10 : 0
        label: "To"
        Select {
            id: toSelect
            objectName: "transferToSelect"
            Layout.fillWidth: true
            options: rules.toOptions
            titles: rules.toTitles
            placeholder: ""
            selection: rules.toId
            onChosen: option => rules.toId = option
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Amount"
        Field {
            objectName: "transferAmountField"
            Layout.fillWidth: true
            placeholderText: "0.00"
            text: rules.amount
            onTextEdited: rules.amount = text
            onAccepted: rules.transfer()
        }
    }
    ProblemLine {
        objectName: "transferFormProblem"
        Layout.fillWidth: true
        problem: rules.amountProblem !== "" ? rules.amountProblem : rules.error
    }
    SheetButtons {
        Layout.fillWidth: true
        title: "Transfer"
        actionEnabled: rules.canTransfer
        onCancel: sheet.close()
        onAction: rules.transfer()
    }
}
