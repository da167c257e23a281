import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// "Fix Row": one statement row before it is imported (direction, amount, date, description,
// category, tax deductible), with the review's reason and the line as the statement had it. Save
// hands the row back and the sheet closes the form; Cancel or Escape hands nothing back.
Item {
    id: form
    required property EditParsedRowModel editor
    required property ScreenServices services
    signal cancelled()

    Component.onCompleted: popup.open()

    Basic.Popup {
        id: popup
        objectName: "fixRowPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.round((parent.height - height) / 2))
        width: Math.min(460, parent.width - 48)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: directionPicker.forceActiveFocus(Qt.TabFocusReason)
        // Closed without Save (Escape): nothing is handed back.
        onClosed: form.cancelled()

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Item {
            objectName: "fixRowSheet"
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SecondaryButton {
                    objectName: "fixRowCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                Text {
                    objectName: "fixRowTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Fix Row"
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                PrimaryButton {
                    objectName: "fixRowSave"
                    text: "Save"
                    enabled: form.editor.canSave
                    onClicked: form.editor.save()
                }
            }

            PillPicker {
                id: directionPicker
                objectName: "fixRowDirection"
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: "Direction"
                options: [false, true]
                titles: ["Money Out", "Money In"]
                selection: form.editor.income
                onChosen: option => form.editor.income = option
            }
            RowLayout {
                Layout.fillWidth: true
                z: dateField.open ? 10 : 0
                spacing: 12
                FormField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Amount"
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            objectName: "fixRowCurrency"
                            text: form.editor.currencySymbol
                            font: Theme.fontBody
                            color: Theme.textPrimary
                        }
                        Field {
                            objectName: "fixRowAmount"
                            Layout.fillWidth: true
                            placeholderText: "Amount"
                            text: form.editor.amountText
                            onTextEdited: form.editor.amountText = text
                        }
                    }
                }
                FormField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Date"
                    DateField {
                        id: dateField
                        objectName: "fixRowDate"
                        Layout.fillWidth: true
                        selection: form.editor.date
                        onChosen: date => form.editor.date = date
                    }
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Description"
                Field {
                    objectName: "fixRowDescription"
                    Layout.fillWidth: true
                    placeholderText: "Description"
                    text: form.editor.title
                    onTextEdited: form.editor.title = text
                }
            }
            FormField {
                Layout.fillWidth: true
                // The list opens over the fields below it.
                z: categorySelect.open ? 10 : 0
                label: "Category"
                Select {
                    id: categorySelect
                    objectName: "fixRowCategory"
                    Layout.fillWidth: true
                    options: form.editor.categoryOptions
                    selection: form.editor.category
                    placeholder: ""
                    placeholderText: "No category"
                    onChosen: option => form.editor.category = option
                }
            }
            RowLayout {
                spacing: 10
                CheckBox {
                    id: deductibleBox
                    objectName: "fixRowDeductible"
                    Accessible.name: "Tax deductible"
                    checked: form.editor.taxDeductible
                    onToggled: form.editor.taxDeductible = checked
                }
                Text {
                    text: "Tax deductible"
                    font: Theme.fontBody
                    color: Theme.textPrimary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: form.editor.taxDeductible = !form.editor.taxDeductible
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: form.editor.reason !== ""
                spacing: 6
                Symbol {
                    Layout.alignment: Qt.AlignTop
                    symbol: "exclamationmark.circle"
                    tint: "error"
                    size: 13
                }
                Text {
                    objectName: "fixRowReason"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: form.editor.reason
                    font: Theme.fontCaption
                    color: "#C62828"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: "From the statement"
                    font: Theme.fontCaptionMedium
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "fixRowRawLine"
                    Layout.fillWidth: true
                    wrapMode: Text.WrapAnywhere
                    text: form.editor.rawLine
                    font.family: "monospace"
                    font.pixelSize: 11
                    color: Theme.textSecondary
                }
            }
        }
    }
}
