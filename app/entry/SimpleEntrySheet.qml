pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry

// "New Entry": the plain sheet of the window's File › New Entry…: the direction, then "DETAILS"
// (description, amount, category or a custom one, and for money out the write-off switch).
// "Done" (or Return) records the entry dated now and closes; a refusal keeps it open as typed with
// the reason. Every rule lives in SimpleEntrySheetModel.
EntrySheet {
    id: sheet
    required property ScreenServices services
    property string direction: "Outflow"
    readonly property alias rules: rules
    cardName: "simpleEntrySheet"
    title: "New Entry"
    confirmText: "Done"
    confirmEnabled: rules.canSave
    sheetWidth: 420
    pageColor: "#F4F4F6"
    firstFocus: descriptionField
    onAccept: rules.save()

    SimpleEntrySheetModel {
        id: rules
        objectName: "simpleEntryRules"
        services: sheet.services
        Component.onCompleted: start(sheet.direction)
        onCloseRequested: sheet.close()
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: directionPicker.implicitHeight + 20
        radius: 12
        color: "white"
        PillPicker {
            id: directionPicker
            objectName: "directionPicker"
            anchors.centerIn: parent
            options: rules.directions
            selection: rules.direction
            onChosen: option => rules.direction = option
        }
    }

    Text {
        Layout.topMargin: 4
        text: "DETAILS"
        font.pixelSize: 11
        font.bold: true
        color: "#8E8E93"
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: details.implicitHeight + 24
        radius: 12
        color: "white"
        z: categorySelect.open ? 10 : 0
        ColumnLayout {
            id: details
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            Field {
                id: descriptionField
                objectName: "simpleDescriptionField"
                Layout.fillWidth: true
                placeholderText: "Description (e.g. Uber, Adobe)"
                text: rules.title
                onTextEdited: rules.title = text
            }
            Field {
                objectName: "simpleAmountField"
                Layout.fillWidth: true
                placeholderText: "Amount ($)"
                text: rules.amount
                onTextEdited: rules.amount = text
            }
            Text {
                objectName: "simpleAmountProblem"
                visible: rules.amountProblem !== ""
                Layout.fillWidth: true
                text: rules.amountProblem
                font: Theme.fontCaption
                color: Theme.destructive
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                z: categorySelect.open ? 10 : 0
                Text {
                    text: "Category"
                    font: Theme.fontBody
                    color: "black"
                }
                Select {
                    id: categorySelect
                    objectName: "simpleCategorySelect"
                    Layout.fillWidth: true
                    options: rules.categoryOptions
                    selection: rules.category
                    onChosen: option => rules.category = option
                }
            }
            Field {
                objectName: "customCategoryField"
                visible: rules.showCustomCategory
                Layout.fillWidth: true
                placeholderText: rules.customCategoryTitle
                text: rules.customCategory
                onTextEdited: rules.customCategory = text
            }
            ToggleSwitch {
                objectName: "deductibleSwitch"
                visible: rules.showDeductible
                text: "Tax Deductible Write-Off"
                checked: rules.deductible
                onToggled: rules.deductible = checked
            }
            Text {
                objectName: "gstText"
                visible: text !== ""
                Layout.fillWidth: true
                text: rules.gstText
                font.pixelSize: 13
                color: "#6E6E73"
            }
            ToggleSwitch {
                objectName: "gstFreeSwitch"
                visible: rules.gstText !== ""
                text: "GST-free"
                checked: rules.gstFree
                onToggled: rules.gstFree = checked
            }
        }
    }

    footer: Text {
        objectName: "simpleSaveError"
        visible: rules.saveError !== ""
        Layout.fillWidth: true
        text: rules.saveError
        font: Theme.fontCaption
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
}
