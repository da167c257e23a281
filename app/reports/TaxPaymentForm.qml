import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Reports
import Vorstel.Shell

// The tax page's "Record payment" (or "Record refund" while a refund is due): a window-modal card
// with what is owed as the books stand, the amount (filled with it), the date and, while the books
// have accounts, the account the money went through. "Save" (or Return in the amount) books it and
// closes; a refusal stays with its sentence under the fields. Cancel or Escape closes with nothing
// booked. Made anew at every opening. Every rule lives in TaxPaymentModel.
Item {
    id: form
    required property ScreenServices services
    readonly property alias rules: rules
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(form.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    TaxPaymentModel {
        id: rules
        objectName: "taxPaymentRules"
        services: form.services
        onClosed: popup.close()
    }

    Basic.Popup {
        id: popup
        objectName: "taxPaymentPopup"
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
            objectName: "taxPaymentSheet"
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
                objectName: "taxPaymentTitle"
                text: rules.title
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Text {
                objectName: "taxPaymentOwed"
                Layout.fillWidth: true
                text: rules.owedLine
                textFormat: Text.PlainText
                font: Theme.fontBody
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            FormField {
                Layout.fillWidth: true
                label: rules.amountLabel
                Field {
                    id: amountField
                    objectName: "taxPaymentAmount"
                    Layout.fillWidth: true
                    placeholderText: "0.00"
                    text: rules.amount
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: rules.amount = text
                    onAccepted: if (rules.canSave) rules.save()
                    Accessible.name: rules.amountLabel
                }
            }
            FormField {
                Layout.fillWidth: true
                z: 2
                label: "Date"
                DateField {
                    objectName: "taxPaymentDate"
                    Layout.fillWidth: true
                    selection: rules.date
                    onChosen: date => rules.date = date
                }
            }
            FormField {
                Layout.fillWidth: true
                z: 1
                visible: rules.accounts.length > 0
                label: "Account"
                MenuPicker {
                    objectName: "taxPaymentAccount"
                    options: rules.accounts
                    selection: rules.account
                    onChosen: option => rules.account = option
                }
            }
            Text {
                objectName: "taxPaymentError"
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
                    objectName: "taxPaymentCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "taxPaymentSave"
                    text: "Save"
                    enabled: rules.canSave
                    onClicked: rules.save()
                }
            }
        }
    }
}
