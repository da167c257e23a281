import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The new-recurring-invoice sheet: the customer, what it is for, the total (tax included), how
// often and the first invoice's day, then "Cancel" / "Save". Every rule lives in
// RecurringSheetModel; a saved template closes the sheet and `saved` carries how many invoices
// were raised at once.
BookSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    signal saved(string notice)
    cardName: "recurringSheet"
    firstFocus: clientField

    RecurringSheetModel {
        id: rules
        objectName: "recurringSheetRules"
        services: sheet.services
        onSaved: notice => {
            sheet.saved(notice)
            sheet.close()
        }
    }

    Text {
        text: "New recurring invoice"
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    FormField {
        Layout.fillWidth: true
        label: "Customer"
        Field {
            id: clientField
            objectName: "recurringClientField"
            Layout.fillWidth: true
            placeholderText: "Name"
            text: rules.client
            onTextEdited: rules.client = text
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "For"
        Field {
            objectName: "recurringItemField"
            Layout.fillWidth: true
            placeholderText: "Monthly retainer"
            text: rules.item
            onTextEdited: rules.item = text
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Total (tax included)"
        Field {
            objectName: "recurringTotalField"
            Layout.fillWidth: true
            placeholderText: "0.00"
            text: rules.total
            onTextEdited: rules.total = text
        }
    }
    FormField {
        Layout.fillWidth: true
        z: everySelect.open ? 10 : 0
        label: "Repeats"
        Select {
            id: everySelect
            objectName: "recurringEverySelect"
            Layout.fillWidth: true
            options: rules.everyOptions
            selection: rules.every
            onChosen: option => rules.every = option
        }
    }
    FormField {
        Layout.fillWidth: true
        z: firstField.open ? 10 : 0
        label: "First invoice on"
        DateField {
            id: firstField
            objectName: "recurringFirstField"
            Layout.fillWidth: true
            selection: rules.first
            onChosen: date => rules.first = date
        }
    }
    ProblemLine {
        objectName: "recurringSheetProblem"
        Layout.fillWidth: true
        problem: rules.error !== "" ? rules.error : rules.totalProblem
    }
    SheetButtons {
        Layout.fillWidth: true
        title: "Save"
        actionEnabled: rules.canSave
        onCancel: sheet.close()
        onAction: rules.save()
    }
}
