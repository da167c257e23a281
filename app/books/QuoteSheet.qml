import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The new-quote sheet: the customer, what it is for, the total (tax included) and the day it is
// valid until, then "Cancel" / "Save quote". Every rule lives in QuoteSheetModel; a saved quote
// closes the sheet.
BookSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "quoteSheet"
    firstFocus: clientField

    QuoteSheetModel {
        id: rules
        objectName: "quoteSheetRules"
        services: sheet.services
        onSaved: sheet.close()
    }

    Text {
        text: "New quote"
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    FormField {
        Layout.fillWidth: true
        label: "Customer"
        Field {
            id: clientField
            objectName: "quoteClientField"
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
            objectName: "quoteItemField"
            Layout.fillWidth: true
            placeholderText: "Website redesign"
            text: rules.item
            onTextEdited: rules.item = text
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Total (tax included)"
        Field {
            objectName: "quoteTotalField"
            Layout.fillWidth: true
            placeholderText: "0.00"
            text: rules.total
            onTextEdited: rules.total = text
        }
    }
    FormField {
        Layout.fillWidth: true
        z: validField.open ? 10 : 0
        label: "Valid until"
        DateField {
            id: validField
            objectName: "quoteValidField"
            Layout.fillWidth: true
            selection: rules.validUntil
            onChosen: date => rules.validUntil = date
        }
    }
    ProblemLine {
        objectName: "quoteSheetProblem"
        Layout.fillWidth: true
        problem: rules.error !== "" ? rules.error : rules.totalProblem
    }
    SheetButtons {
        Layout.fillWidth: true
        title: "Save quote"
        actionEnabled: rules.canSave
        onCancel: sheet.close()
        onAction: rules.save()
    }
}
