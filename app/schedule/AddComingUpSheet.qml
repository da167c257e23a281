pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Add Recurring Entry": money out or in, what it is, how much, how often and when it falls due,
// over the whole window. The keys start in the name; "Save" adds the recurring item and closes the
// sheet, a refusal keeps it open with the reason. Every rule lives in AddComingUpModel.
FormSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "addComingUpSheet"
    title: "Add Recurring Entry"
    confirmEnabled: rules.canSave
    busy: rules.saving
    problem: rules.error
    firstFocus: nameField
    onConfirm: rules.save()

    AddComingUpModel {
        id: rules
        objectName: "addComingUpRules"
        services: sheet.services
        Component.onCompleted: open()
        onSaved: sheet.close()
    }

    PillPicker {
        objectName: "comingUpDirection"
        options: rules.directions
        selection: rules.direction
        onChosen: option => rules.direction = option
    }
    FormSection {
        caption: "What is it?"
        PlainField {
            id: nameField
            objectName: "comingUpNameField"
            Layout.fillWidth: true
            placeholderText: rules.namePlaceholder
            font.pixelSize: 18
            font.weight: Font.DemiBold
            text: rules.name
            onTextEdited: rules.name = text
        }
    }
    FormSection {
        caption: "Amount"
        AmountField {
            objectName: "comingUpAmountField"
            Layout.fillWidth: true
            sign: rules.sign
            faded: rules.signFaded
            text: rules.amount
            problem: rules.amountProblem
            onEdited: text => rules.amount = text
        }
    }
    FormSection {
        caption: "Repeat"
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: rules.frequencies
                delegate: PressButton {
                    id: chip
                    required property string modelData
                    readonly property bool current: rules.frequency === modelData
                    objectName: "frequency_" + modelData
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 8
                    bottomPadding: 8
                    focusRadius: 20
                    onClicked: rules.frequency = modelData
                    contentItem: Text {
                        text: chip.modelData
                        font.pixelSize: 13
                        font.weight: chip.current ? Font.Bold : Font.Medium
                        color: chip.current ? "white" : "black"
                    }
                    background: Rectangle {
                        radius: 18
                        color: chip.current ? "black" : "#F4F4F6"
                    }
                }
            }
        }
    }
    FormSection {
        divider: false
        RowLayout {
            Layout.fillWidth: true
            z: dueField.open ? 10 : 0
            Text {
                objectName: "comingUpDueLabel"
                Layout.fillWidth: true
                text: rules.dueLabel
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
            DayStepper {
                objectName: "comingUpDayStepper"
                visible: rules.monthly
                day: rules.dayOfMonth
                onStepped: day => rules.dayOfMonth = day
            }
            DateField {
                id: dueField
                objectName: "comingUpDueField"
                visible: !rules.monthly
                Layout.preferredWidth: 200
                opensAbove: true
                selection: rules.dueDate
                onChosen: date => rules.dueDate = date
            }
        }
    }
}
