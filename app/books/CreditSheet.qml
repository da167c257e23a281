import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The sheet that reduces an invoice: a credit note of a typed amount, or a write-off of all that is
// owed, with its day and reason, then "Cancel" and the action. Every rule lives in
// CreditSheetModel; the store's acceptance closes the sheet, a refusal shows its sentence.
BookSheet {
    id: sheet
    required property ScreenServices services
    required property string invoiceId
    required property bool writeOff
    readonly property alias rules: rules
    cardName: "creditSheet"
    firstFocus: sheet.writeOff ? reasonField : amountField

    CreditSheetModel {
        id: rules
        objectName: "creditSheetRules"
        writeOff: sheet.writeOff
        invoiceId: sheet.invoiceId
        services: sheet.services
        onDone: sheet.close()
    }

    Text {
        objectName: "creditSheetTitle"
        text: rules.title
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    Text {
        objectName: "creditSheetSubtitle"
        Layout.fillWidth: true
        text: rules.subtitle
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    FormField {
        Layout.fillWidth: true
        visible: !sheet.writeOff
        label: "Amount to credit"
        Field {
            id: amountField
            objectName: "creditAmountField"
            Layout.fillWidth: true
            placeholderText: "0.00"
            text: rules.amount
            onTextEdited: rules.amount = text
        }
    }
    FormField {
        Layout.fillWidth: true
        z: dateField.open ? 10 : 0
        label: "Date"
        DateField {
            id: dateField
            objectName: "creditDateField"
            Layout.fillWidth: true
            selection: rules.date
            onChosen: date => rules.date = date
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Reason"
        Field {
            id: reasonField
            objectName: "creditReasonField"
            Layout.fillWidth: true
            placeholderText: rules.reasonPlaceholder
            text: rules.reason
            onTextEdited: rules.reason = text
        }
    }
    ProblemLine {
        objectName: "creditSheetProblem"
        Layout.fillWidth: true
        problem: rules.error
    }
    SheetButtons {
        Layout.fillWidth: true
        title: rules.actionTitle
        actionEnabled: rules.canAct
        onCancel: sheet.close()
        onAction: rules.act()
    }
}
