import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Accounts
import Vorstel.Shell

// The account form, as a sheet: name, bank or provider, type, the last four digits and, for a new
// account only, the opening balance; then "Cancel" / "Save". Return saves, Escape closes. Every
// rule lives in AccountFormModel; a saved account closes the sheet.
BookSheet {
    id: sheet
    required property ScreenServices services
    property string accountId: ""
    readonly property alias rules: rules
    cardName: "accountForm"
    firstFocus: nameField

    AccountFormModel {
        id: rules
        objectName: "accountFormRules"
        services: sheet.services
        accountId: sheet.accountId
        onSaved: sheet.close()
    }

    Text {
        objectName: "accountFormTitle"
        text: rules.title
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    FormField {
        Layout.fillWidth: true
        label: "Account name"
        Field {
            id: nameField
            objectName: "accountNameField"
            Layout.fillWidth: true
            placeholderText: "e.g. Business cheque"
            text: rules.name
            onTextEdited: rules.name = text
            onAccepted: rules.save()
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Bank or provider"
        Field {
            objectName: "accountInstitutionField"
            Layout.fillWidth: true
            placeholderText: "e.g. CommBank"
            text: rules.institution
            onTextEdited: rules.institution = text
            onAccepted: rules.save()
        }
    }
    FormField {
        Layout.fillWidth: true
        z: typeSelect.open ? 10 : 0
        label: "Type"
        Select {
            id: typeSelect
            objectName: "accountTypeSelect"
            Layout.fillWidth: true
            options: rules.types
            selection: rules.type
            onChosen: option => rules.type = option
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Last 4 digits (optional)"
        Field {
            objectName: "accountMaskField"
            Layout.fillWidth: true
            placeholderText: "1234"
            text: rules.mask
            onTextEdited: rules.mask = text
            onAccepted: rules.save()
        }
    }
    FormField {
        Layout.fillWidth: true
        visible: !rules.editing
        label: "Opening balance"
        Field {
            objectName: "accountBalanceField"
            Layout.fillWidth: true
            placeholderText: "0.00"
            text: rules.balance
            onTextEdited: rules.balance = text
            onAccepted: rules.save()
        }
    }
    ProblemLine {
        objectName: "accountFormProblem"
        Layout.fillWidth: true
        problem: rules.balanceProblem !== "" ? rules.balanceProblem : rules.error
    }
    SheetButtons {
        Layout.fillWidth: true
        title: "Save"
        actionEnabled: rules.canSave
        onCancel: sheet.close()
        onAction: rules.save()
    }
}
