import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices

// The record-payment sheet over an invoice's preview, window-modal: "Still owed", the amount
// received (proposed in full) and the day, "Cancel" and "Save". Return saves, Escape or "Cancel"
// closes only this sheet; a saved payment closes the preview too (the list does that), a refused
// one keeps the sheet with the books' sentence. The rules live in InvoicePaymentSheetModel.
Item {
    id: host
    required property InvoicePaymentSheetModel sheet
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(host.Window.activeFocusItem)
        popup.open()
    }
    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "invoicePaymentPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(420, parent.width - 48)
        padding: 20
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: {
            amountField.forceActiveFocus(Qt.TabFocusReason)
            amountField.selectAll()
        }
        onClosed: {
            focusReturn.giveBack()
            host.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "invoicePaymentSheet"
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            width: parent.width
            spacing: 14
            Keys.onReturnPressed: if (host.sheet.canSave) host.sheet.save()
            Keys.onEnterPressed: if (host.sheet.canSave) host.sheet.save()

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Record payment"
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "Still owed"; font: Theme.fontBody; color: Theme.textPrimary }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "invoicePaymentOwed"
                    text: host.sheet.stillOwed
                    font: Theme.fontBodyBold
                    color: Theme.textPrimary
                }
            }
            Field {
                id: amountField
                objectName: "invoicePaymentAmount"
                Layout.fillWidth: true
                placeholderText: "Amount received"
                text: host.sheet.amount
                onTextEdited: host.sheet.amount = text
            }
            Text {
                objectName: "invoicePaymentHint"
                Layout.fillWidth: true
                visible: text !== ""
                text: host.sheet.amountHint
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.destructive
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "Date received"; font: Theme.fontBody; color: Theme.textPrimary }
                Item { Layout.fillWidth: true }
                DateField {
                    objectName: "invoicePaymentDate"
                    Layout.preferredWidth: 200
                    selection: host.sheet.date
                    onChosen: date => host.sheet.date = date
                }
            }
            Text {
                Layout.fillWidth: true
                text: "A smaller amount marks the invoice as part paid."
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
            Text {
                objectName: "invoicePaymentError"
                Layout.fillWidth: true
                visible: text !== ""
                text: host.sheet.error
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.destructive
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                SecondaryButton {
                    objectName: "invoicePaymentCancel"
                    Layout.fillWidth: true
                    text: "Cancel"
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "invoicePaymentSave"
                    Layout.fillWidth: true
                    text: "Save"
                    enabled: host.sheet.canSave
                    onClicked: host.sheet.save()
                }
            }
        }
    }
}
