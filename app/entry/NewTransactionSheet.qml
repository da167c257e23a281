pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry

// "Add transaction": the form-style sheet for one expense, one income or a transfer between two
// of the person's own accounts, over the window it is made in. "Save transaction" (or Return)
// records and closes; "Save & add another" records and empties the entry fields. A refusal of the
// store keeps the sheet open as typed with the reason under the buttons. Every rule lives in
// NewTransactionSheetModel.
EntrySheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    cardName: "newTransactionSheet"
    title: "Add transaction"
    firstFocus: descriptionField
    onAccept: rules.save(false)

    NewTransactionSheetModel {
        id: rules
        objectName: "newTransactionRules"
        services: sheet.services
        onCloseRequested: sheet.close()
    }

    PillPicker {
        id: kindPicker
        objectName: "kindPicker"
        options: rules.kinds
        selection: rules.kind
        onChosen: option => rules.kind = option
    }

    // ---- The money fields ----
    LabelledBox {
        visible: !rules.transfer
        label: "Description"
        hint: "required"
        Field {
            id: descriptionField
            objectName: "descriptionField"
            Layout.fillWidth: true
            placeholderText: "e.g. Software subscription"
            text: rules.title
            onTextEdited: rules.title = text
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        z: gstSelect.open ? 10 : 0
        LabelledBox {
            label: "Amount"
            hint: "required"
            Layout.alignment: Qt.AlignTop
            Field {
                id: amountField
                objectName: "amountField"
                Layout.fillWidth: true
                placeholderText: "0.00"
                text: rules.amountText
                onTextEdited: rules.amountText = text
            }
        }
        LabelledBox {
            visible: !rules.transfer && rules.showGst
            label: sheet.services.taxName
            Layout.alignment: Qt.AlignTop
            Select {
                id: gstSelect
                objectName: "gstSelect"
                Layout.fillWidth: true
                options: rules.gstOptions
                selection: rules.gst
                onChosen: option => rules.gst = option
            }
        }
    }
    Text {
        objectName: "gstText"
        visible: text !== ""
        Layout.fillWidth: true
        text: rules.gstText
        font: Theme.fontCaption
        color: Theme.textSecondary
    }
    Text {
        objectName: "amountProblem"
        visible: rules.amountProblem !== ""
        Layout.fillWidth: true
        text: rules.amountProblem
        font: Theme.fontCaption
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    LabelledBox {
        visible: !rules.transfer
        z: categorySelect.open ? 10 : 0
        label: "Category"
        hint: "required"
        Select {
            id: categorySelect
            objectName: "categorySelect"
            Layout.fillWidth: true
            options: rules.categoryOptions
            titles: rules.categoryTitles
            selection: rules.category
            onChosen: option => rules.category = option
        }
    }
    LabelledBox {
        visible: !rules.transfer && rules.addingCategory
        label: "New category"
        Field {
            objectName: "newCategoryField"
            Layout.fillWidth: true
            placeholderText: "e.g. Insurance"
            text: rules.newCategory
            onTextEdited: rules.newCategory = text
        }
    }

    // ---- The transfer fields ----
    Text {
        objectName: "transferNote"
        visible: rules.transfer
        Layout.fillWidth: true
        text: rules.transferPossible
              ? "Moving money between your own accounts. It isn't counted as money in or out."
              : "A transfer needs two accounts. Add them in Workspace \u203A Accounts first."
        font: rules.transferPossible ? Theme.fontCaption : Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    LabelledBox {
        visible: rules.transfer && rules.transferPossible
        z: fromSelect.open ? 10 : 0
        label: "From"
        hint: "required"
        Select {
            id: fromSelect
            objectName: "fromSelect"
            Layout.fillWidth: true
            options: rules.accountOptions
            titles: rules.accountTitles
            selection: rules.fromId
            onChosen: option => rules.fromId = option
        }
    }
    LabelledBox {
        visible: rules.transfer && rules.transferPossible
        z: toSelect.open ? 10 : 0
        label: "To"
        hint: "required"
        Select {
            id: toSelect
            objectName: "toSelect"
            Layout.fillWidth: true
            options: rules.accountOptions
            titles: rules.accountTitles
            selection: rules.toId
            onChosen: option => rules.toId = option
        }
    }

    // ---- Shared ----
    LabelledBox {
        visible: !rules.transfer || rules.transferPossible
        z: dateField.open ? 10 : 0
        label: "Date"
        hint: "required"
        DateField {
            id: dateField
            objectName: "dateField"
            Layout.fillWidth: true
            selection: rules.date
            opensAbove: true
            onChosen: date => rules.date = date
        }
    }
    LabelledBox {
        visible: !rules.transfer
        label: "Reference"
        hint: "optional"
        Field {
            objectName: "referenceField"
            Layout.fillWidth: true
            placeholderText: "e.g. INV-28457"
            text: rules.reference
            onTextEdited: rules.reference = text
        }
    }
    LabelledBox {
        visible: !rules.transfer
        label: "Notes"
        hint: "optional"
        Field {
            objectName: "notesField"
            Layout.fillWidth: true
            placeholderText: "Add a note"
            text: rules.notes
            onTextEdited: rules.notes = text
        }
    }

    footer: [
        Text {
            objectName: "saveError"
            visible: rules.saveError !== ""
            Layout.fillWidth: true
            text: rules.saveError
            font: Theme.fontCaption
            color: Theme.destructive
            wrapMode: Text.WordWrap
        },
        PressButton {
            id: savePill
            objectName: "saveTransaction"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            enabled: rules.canSave
            restingOpacity: 1
            focusRadius: 28
            onClicked: rules.save(false)
            contentItem: Text {
                text: "Save transaction"
                font: Theme.fontBodyBold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 25
                color: savePill.enabled ? "black" : "#C7C7CC"
            }
        },
        PressButton {
            objectName: "saveAndAddAnother"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 44
            enabled: rules.canSave
            restingOpacity: 1
            onClicked: rules.save(true)
            contentItem: Text {
                text: "Save & add another"
                font: Theme.fontBodyBold
                color: rules.canSave ? Theme.textPrimary : Theme.textTertiary
                verticalAlignment: Text.AlignVCenter
            }
        }
    ]
}
