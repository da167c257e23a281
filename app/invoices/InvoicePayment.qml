import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell

// "Record payment": a window-modal card over the invoice drawer with the number and what is still
// owed, the amount received (filled with it) and the date. "Save payment" (or Return in the amount)
// books it and closes; a refusal stays with its sentence under the fields. Cancel or Escape closes
// with nothing booked. Made anew at every opening. Every rule lives in InvoicePaymentModel.
Item {
    id: form
    required property ScreenServices services
    required property string invoiceId
    readonly property alias rules: rules
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(form.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    InvoicePaymentModel {
        id: rules
        objectName: "invoicePaymentRules"
        services: form.services
        invoiceId: form.invoiceId
        onClosed: popup.close()
    }

    Basic.Popup {
        id: popup
        objectName: "invoicePaymentPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.round((parent.height - height) / 2))
        width: Math.min(380, parent.width - 48)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: amountField.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            form.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Item {
            objectName: "invoicePaymentSheet"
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
            spacing: 16

            Text {
                objectName: "invoicePaymentTitle"
                text: "Record payment"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Text {
                objectName: "invoicePaymentOwed"
                Layout.fillWidth: true
                text: rules.owedLine
                textFormat: Text.PlainText
                font: Theme.fontBody
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            FormField {
                Layout.fillWidth: true
                label: "Amount received"
                Field {
                    id: amountField
                    objectName: "invoicePaymentAmount"
                    Layout.fillWidth: true
                    placeholderText: "0.00"
                    text: rules.amount
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: rules.amount = text
                    onAccepted: if (rules.canSave) rules.save()
                    Accessible.name: "Amount received"
                }
            }
            FormField {
                Layout.fillWidth: true
                z: 2
                label: "Date received"
                DateField {
                    objectName: "invoicePaymentDate"
                    Layout.fillWidth: true
                    selection: rules.date
                    onChosen: date => rules.date = date
                }
            }
            Text {
                objectName: "invoicePaymentError"
                Layout.fillWidth: true
                visible: rules.error !== ""
                text: rules.error
                font: Theme.fontCaption
                color: Theme.warning
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "invoicePaymentCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "invoicePaymentSave"
                    text: "Save payment"
                    enabled: rules.canSave
                    onClicked: rules.save()
                }
            }
        }
    }
}
