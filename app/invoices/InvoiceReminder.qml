import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell

// "Payment Reminder": a window-modal card over the invoice drawer with the tone ("Friendly",
// "Formal", "Urgent"), the message preview and "Copy Message", which puts the text on the
// clipboard and then reads "Copied". "Close" or Escape closes it; nothing in the books changes.
// Made anew at every opening, so it starts on "Friendly". Every rule lives in InvoiceReminderModel.
Item {
    id: sheet
    required property ScreenServices services
    required property string invoiceId
    readonly property alias rules: rules
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    InvoiceReminderModel {
        id: rules
        objectName: "invoiceReminderRules"
        services: sheet.services
        invoiceId: sheet.invoiceId
    }

    Basic.Popup {
        id: popup
        objectName: "invoiceReminderPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.round((parent.height - height) / 2))
        width: Math.min(460, parent.width - 48)
        padding: 20
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: tones.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Item {
            objectName: "invoiceReminderSheet"
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.background
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "invoiceReminderTitle"
                    Layout.fillWidth: true
                    text: "Payment Reminder"
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                }
                SecondaryButton {
                    objectName: "invoiceReminderClose"
                    text: "Close"
                    onClicked: popup.close()
                }
            }
            PillPicker {
                id: tones
                objectName: "invoiceReminderTones"
                Layout.alignment: Qt.AlignHCenter
                options: rules.tones
                selection: rules.tone
                onChosen: option => rules.tone = option
                Accessible.name: "Tone"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    text: "MESSAGE PREVIEW"
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: Theme.textSecondary
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: preview.implicitHeight + 32
                    radius: 12
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    Text {
                        id: preview
                        objectName: "invoiceReminderText"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        text: rules.text
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        lineHeight: 1.2
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
            }
            PrimaryButton {
                objectName: "invoiceReminderCopy"
                Layout.alignment: Qt.AlignHCenter
                text: rules.copyLabel
                symbol: rules.copied ? "checkmark.circle.fill" : "doc.text"
                onClicked: rules.copy()
            }
        }
    }
}
