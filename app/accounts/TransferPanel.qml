import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Accounts
import Vorstel.Shell

// The workbench's Transfer tab: "From", "To", the amount and the date, why the last transfer was
// refused, the line saying a transfer is not income or an expense, and "Transfer". With fewer than
// two accounts in use it only says to add some. A recorded transfer emits `transferred`, on which
// the workbench closes. Every rule lives in TransferPanelModel.
Item {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    signal transferred()

    TransferPanelModel {
        id: rules
        objectName: "transferPanelRules"
        services: panel.services
        onTransferred: panel.transferred()
    }

    Text {
        objectName: "transferMessage"
        visible: rules.tooFew
        x: 20
        y: 20
        width: parent.width - 40
        wrapMode: Text.WordWrap
        text: rules.tooFewText
        font: Theme.fontBody
        color: Theme.textSecondary
    }

    ColumnLayout {
        objectName: "transferControls"
        visible: !rules.tooFew
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16

        FormField {
            Layout.fillWidth: true
            z: fromSelect.open ? 10 : 0
            label: "From"
            Select {
                id: fromSelect
                objectName: "transferFromSelect"
                Layout.fillWidth: true
                options: rules.fromOptions
                titles: rules.fromTitles
                placeholder: ""
                selection: rules.fromId
                onChosen: option => rules.fromId = option
            }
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
        FormField {
            Layout.fillWidth: true
            z: dateField.open ? 10 : 0
            label: "Date"
            DateField {
                id: dateField
                objectName: "transferDateField"
                Layout.fillWidth: true
                selection: rules.date
                onChosen: date => rules.date = date
            }
        }
        Text {
            objectName: "transferProblem"
            Layout.fillWidth: true
            visible: text !== ""
            text: rules.amountProblem !== "" ? rules.amountProblem : rules.error
            font: Theme.fontCaption
            color: Theme.destructive
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "transferNote"
            Layout.fillWidth: true
            text: rules.note
            font: Theme.fontCaption
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
        PrimaryButton {
            objectName: "transferButton"
            text: "Transfer"
            enabled: rules.canTransfer
            onClicked: rules.transfer()
        }
    }
}
