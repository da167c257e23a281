import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "New Recurring": one monthly subscription or monthly income (a name, the monthly amount, the
// direction and the day of the month), over the whole window. The keys start in the name; "Save"
// adds the item and closes the sheet, a refusal keeps it open with the reason. Every rule lives in
// AddRecurringModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "addRecurringSheet"
    title: "New Recurring"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: nameField
    onConfirm: rules.save()

    AddRecurringModel {
        id: rules
        objectName: "addRecurringRules"
        services: sheet.services
        Component.onCompleted: open()
        onSaved: sheet.close()
    }

    FormSection {
        caption: "SUBSCRIPTION DETAILS"
        PlainField {
            id: nameField
            objectName: "recurringNameField"
            Layout.fillWidth: true
            placeholderText: "Name (e.g. Figma, AWS, Office)"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            text: rules.name
            onTextEdited: rules.name = text
        }
    }
    FormSection {
        caption: "Monthly Amount (" + rules.sign.trim() + ")"
        AmountField {
            objectName: "recurringAmountField"
            Layout.fillWidth: true
            sign: rules.sign
            faded: rules.signFaded
            text: rules.amount
            problem: rules.amountProblem
            onEdited: text => rules.amount = text
        }
    }
    FormSection {
        caption: "Type"
        PillPicker {
            objectName: "recurringKind"
            options: rules.kinds
            selection: rules.kind
            onChosen: option => rules.kind = option
        }
    }
    FormSection {
        divider: false
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "recurringDayLabel"
                Layout.fillWidth: true
                text: rules.dayLabel
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
            DayStepper {
                objectName: "recurringDayStepper"
                day: rules.day
                onStepped: day => rules.day = day
            }
        }
    }
}
