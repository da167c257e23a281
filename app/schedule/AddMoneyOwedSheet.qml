import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Add Money Owed": who owes the money, how much, by when and an optional note, over the whole
// window. The keys start in the name; "Save" records a sent invoice and closes the sheet, a
// refusal keeps it open with the reason. Every rule lives in AddMoneyOwedModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "addMoneyOwedSheet"
    title: "Add Money Owed"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: nameField
    onConfirm: rules.save()

    AddMoneyOwedModel {
        id: rules
        objectName: "addMoneyOwedRules"
        services: sheet.services
        Component.onCompleted: open()
        onSaved: sheet.close()
    }

    FormSection {
        caption: "Who owes you?"
        PlainField {
            id: nameField
            objectName: "owedNameField"
            Layout.fillWidth: true
            placeholderText: "Customer or business name"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            text: rules.clientName
            onTextEdited: rules.clientName = text
        }
    }
    FormSection {
        caption: "Amount"
        AmountField {
            objectName: "owedAmountField"
            Layout.fillWidth: true
            sign: rules.sign
            faded: rules.signFaded
            text: rules.amount
            problem: rules.amountProblem
            onEdited: text => rules.amount = text
        }
    }
    FormSection {
        RowLayout {
            Layout.fillWidth: true
            z: dueField.open ? 10 : 0
            Text {
                Layout.fillWidth: true
                text: "Due date"
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
            DateField {
                id: dueField
                objectName: "owedDueField"
                Layout.preferredWidth: 200
                selection: rules.dueDate
                onChosen: date => rules.dueDate = date
            }
        }
    }
    FormSection {
        caption: "Optional note"
        divider: false
        PlainField {
            objectName: "owedNoteField"
            Layout.fillWidth: true
            placeholderText: "e.g. Website project, invoice #102"
            font.pixelSize: 15
            text: rules.note
            onTextEdited: rules.note = text
        }
    }
}
