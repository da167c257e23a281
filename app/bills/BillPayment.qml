import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Bills
import Vorstel.Shell

// "Record payment": a window-modal card over the bill drawer with what is still owed, the amount
// (filled with it), the date and an optional reference. "Save payment" books it and closes; a
// refusal stays with its sentence under the fields. Cancel or Escape closes with nothing booked.
// Made anew at every opening, so every opening sends its own key. Every rule lives in
// BillPaymentModel.
Item {
    id: form
    required property ScreenServices services
    required property string billId
    readonly property alias rules: rules
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(form.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    BillPaymentModel {
        id: rules
        objectName: "billPaymentRules"
        services: form.services
        billId: form.billId
        onClosed: popup.close()
    }

    Basic.Popup {
        id: popup
        objectName: "billPaymentPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.round((parent.height - height) / 2))
        width: Math.min(400, parent.width - 48)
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
            objectName: "billPaymentSheet"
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
                objectName: "billPaymentTitle"
                text: "Record payment"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Text {
                objectName: "billPaymentOwed"
                Layout.fillWidth: true
                text: rules.owedLine
                textFormat: Text.PlainText
                font: Theme.fontBody
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            FormField {
                Layout.fillWidth: true
                label: "Amount paid"
                Field {
                    id: amountField
                    objectName: "billPaymentAmount"
                    Layout.fillWidth: true
                    placeholderText: "0.00"
                    text: rules.amount
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: rules.amount = text
                    Accessible.name: "Amount paid"
                }
            }
            FormField {
                Layout.fillWidth: true
                z: 2
                label: "Date paid"
                DateField {
                    objectName: "billPaymentDate"
                    Layout.fillWidth: true
                    selection: rules.date
                    onChosen: date => rules.date = date
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Reference (optional)"
                Field {
                    objectName: "billPaymentReference"
                    Layout.fillWidth: true
                    placeholderText: "e.g. bank reference"
                    text: rules.reference
                    onTextEdited: rules.reference = text
                    Accessible.name: "Reference"
                }
            }
            Text {
                objectName: "billPaymentError"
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
                    objectName: "billPaymentCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "billPaymentSave"
                    text: "Save payment"
                    enabled: rules.canSave
                    onClicked: rules.save()
                }
            }
        }
    }
}
