import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell

// The drawer of one invoice beside the invoices page: the number and status pill with the close
// button, "Send", "Record payment" while money is owed, the menu (reminder, credit note, write-off,
// cancel, archive, as the invoice allows), the invoice document, and what was paid and is still
// owed for a part-paid invoice. The payment form, the reminder and the send sheet open over the
// window; the credit and write-off sheets are the shell's. Escape closes the drawer when nothing is
// open over it. Every rule lives in InvoiceDetailModel.
Item {
    id: drawer
    required property ScreenServices services
    required property ShellModel shell
    property string invoiceId
    readonly property alias detail: detail

    InvoiceDetailModel {
        id: detail
        objectName: "invoiceDetailModel"
        services: drawer.services
        shell: drawer.shell
        invoiceId: drawer.invoiceId
    }
    InvoiceDocumentModel {
        id: documentRules
        services: drawer.services
        invoiceId: drawer.invoiceId
    }

    Shortcut {
        sequence: "Escape"
        enabled: detail.found && detail.sheet === "" && detail.cancelQuestion === "" && !actionMenu.opened &&
                 drawer.shell.creditInvoice === "" && drawer.shell.statementClient === ""
        onActivated: detail.close()
    }

    component PaidRow: RowLayout {
        id: paidRow
        property string label
        property string amount
        property bool strong: false
        Layout.fillWidth: true
        Text {
            text: paidRow.label
            font.family: Theme.fontBody.family
            font.pixelSize: Theme.fontBody.pixelSize
            font.weight: paidRow.strong ? Font.DemiBold : Theme.fontBody.weight
            color: paidRow.strong ? Theme.textPrimary : Theme.textSecondary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "invoiceDetailAmount_" + paidRow.label
            text: paidRow.amount
            font.family: Theme.fontBody.family
            font.pixelSize: Theme.fontBody.pixelSize
            font.weight: paidRow.strong ? Font.DemiBold : Theme.fontBody.weight
            color: Theme.textPrimary
        }
    }

    Flickable {
        id: scroller
        objectName: "invoiceDetailScroller"
        visible: detail.found
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "invoiceDetailTitle"
                    Layout.minimumWidth: 0
                    text: detail.number
                    textFormat: Text.PlainText
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                InvoiceStatusPill {
                    objectName: "invoiceDetailPill"
                    Layout.alignment: Qt.AlignVCenter
                    text: detail.pillText
                    tone: detail.pillTone
                    progress: detail.pillProgress
                }
                Item { Layout.fillWidth: true }
                CloseButton {
                    objectName: "invoiceDetailClose"
                    onActivated: detail.close()
                }
            }

            Flow {
                objectName: "invoiceDetailActions"
                Layout.fillWidth: true
                spacing: 8
                SecondaryButton {
                    objectName: "invoiceSendButton"
                    text: "Send"
                    onClicked: detail.sheet = "send"
                }
                SecondaryButton {
                    objectName: "invoiceRecordPaymentButton"
                    visible: detail.canRecordPayment
                    text: "Record payment"
                    onClicked: detail.sheet = "payment"
                }
                PressButton {
                    id: menuButton
                    objectName: "invoiceDetailMenuButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    focusRadius: 12
                    Accessible.name: "More"
                    onClicked: actionMenu.popup(menuButton, 0, menuButton.height)
                    contentItem: Item {
                        Symbol {
                            anchors.centerIn: parent
                            symbol: "ellipsis"
                            size: 16
                        }
                    }
                    Menu {
                        id: actionMenu
                        objectName: "invoiceDetailMenu"
                        Repeater {
                            model: detail.menuItems
                            delegate: MenuItem {
                                required property string modelData
                                objectName: "invoiceDetailMenu_" + modelData
                                text: modelData
                                destructive: modelData === "Cancel invoice"
                                onTriggered: detail.runMenuItem(modelData)
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }

            InvoiceDocument {
                objectName: "invoiceDetailDocument"
                Layout.fillWidth: true
                document: documentRules
            }

            // The credits set against it: the document shows the invoice as issued.
            ColumnLayout {
                objectName: "invoiceDetailCredits"
                Layout.fillWidth: true
                visible: detail.credits.length > 0
                spacing: 8
                Repeater {
                    model: detail.credits
                    PaidRow {
                        required property var modelData
                        label: modelData.label
                        amount: modelData.amount
                    }
                }
            }

            ColumnLayout {
                objectName: "invoiceDetailPaidRows"
                Layout.fillWidth: true
                visible: detail.showsPaidRows
                spacing: 8
                PaidRow {
                    visible: detail.paidShown
                    label: "Paid so far"
                    amount: detail.paidSoFar
                }
                PaidRow {
                    label: "Still owed"
                    amount: detail.stillOwed
                    strong: true
                }
            }
        }
    }

    Loader {
        objectName: "invoicePaymentLoader"
        active: detail.found && detail.sheet === "payment"
        sourceComponent: InvoicePayment {
            services: drawer.services
            invoiceId: detail.invoiceId
            onClosed: detail.sheet = ""
        }
    }
    Loader {
        objectName: "invoiceReminderLoader"
        active: detail.found && detail.sheet === "reminder"
        sourceComponent: InvoiceReminder {
            services: drawer.services
            invoiceId: detail.invoiceId
            onClosed: detail.sheet = ""
        }
    }
    Loader {
        objectName: "invoiceSendLoader"
        active: detail.found && detail.sheet === "send"
        sourceComponent: InvoiceSend {
            send: detail.send
            onClosed: detail.sheet = ""
        }
    }

    Alert {
        objectName: "invoiceCancelQuestion"
        shown: detail.cancelQuestion !== ""
        title: "Cancel invoice"
        message: detail.cancelQuestion
        primaryText: "Cancel invoice"
        destructive: true
        cancelText: "Keep it"
        onPrimary: detail.confirmCancel()
        onCancel: detail.dismissQuestion()
    }
}
