import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell

// The invoice list the assistant's answers open: the "Owed to you" and "Late" tiles, the five
// chips, the invoices in a card, and "New invoice" pinned at the bottom. A row opens the invoice's
// preview, with "Record payment" over it; a right click (or the menu key) on a row offers "Mark
// paid in full". The sheets are window-modal, the payment sheet over the preview. Every rule lives
// in InvoiceListModel.
Item {
    id: list
    required property ScreenServices services
    readonly property alias rules: rules
    readonly property bool sheetOpen: rules.previewing || rules.paying || rules.creating

    // Back to "All" with every sheet closed and the list at its top.
    function reset() {
        rules.reset()
        scroller.contentY = 0
    }

    InvoiceListModel {
        id: rules
        objectName: "invoiceListRules"
        services: list.services
    }

    component Tile: Rectangle {
        id: tile
        property string title
        property string amount
        property color amountColor: Theme.textPrimary
        property string amountName
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 32
        radius: 18
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        ColumnLayout {
            id: tileColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4
            Text { text: tile.title; font: Theme.fontCaption; color: Theme.textSecondary }
            Text {
                objectName: tile.amountName
                Layout.fillWidth: true
                text: tile.amount
                elide: Text.ElideRight
                font: Theme.fontMonospacedLarge
                color: tile.amountColor
            }
        }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: newButton.top; bottomMargin: 12 }
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: column
            x: 20
            y: 16
            width: scroller.width - 40
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Tile { title: "Owed to you"; amount: rules.owedText; amountName: "invoiceListOwed" }
                Tile {
                    title: "Late"
                    amount: rules.lateText
                    amountName: "invoiceListLate"
                    amountColor: rules.lateWarning ? Theme.warning : Theme.textPrimary
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: rules.chips
                    delegate: PressButton {
                        id: chip
                        required property string modelData
                        required property int index
                        readonly property bool current: rules.chip === index
                        objectName: "invoiceChip" + modelData
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 8
                        bottomPadding: 8
                        focusRadius: height / 2 + 3
                        Accessible.checkable: true
                        Accessible.checked: current
                        onClicked: rules.chip = index
                        contentItem: Text {
                            text: chip.modelData
                            font: Theme.fontCaptionBold
                            color: chip.current ? Theme.textInverted : Theme.textPrimary
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: chip.current ? Theme.textPrimary : Theme.surfaceSecondary
                        }
                    }
                }
            }

            Text {
                objectName: "invoiceListEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 60
                Layout.bottomMargin: 60
                visible: rules.emptyText !== ""
                text: rules.emptyText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: Theme.fontBody
                color: Theme.textSecondary
            }

            Rectangle {
                objectName: "invoiceListCard"
                Layout.fillWidth: true
                visible: rules.rows.count > 0
                implicitHeight: rowsColumn.implicitHeight
                radius: 18
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                ColumnLayout {
                    id: rowsColumn
                    x: 16
                    width: parent.width - 32
                    spacing: 0
                    Repeater {
                        model: rules.rows
                        delegate: InvoiceListRow {
                            Layout.fillWidth: true
                            last: index === rules.rows.count - 1
                            onOpened: invoiceId => rules.openPreview(invoiceId)
                            onMarkPaid: invoiceId => rules.markPaid(invoiceId)
                        }
                    }
                }
            }
        }
    }

    PressButton {
        id: newButton
        objectName: "invoiceListNew"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 20; rightMargin: 20; bottomMargin: 12 }
        implicitHeight: 52
        focusRadius: height / 2 + 3
        onClicked: rules.newInvoice()
        contentItem: Item {
            implicitHeight: 52
            Row {
                anchors.centerIn: parent
                spacing: 8
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "plus"
                    tint: "textInverted"
                    size: 15
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "New invoice"
                    font: Theme.fontBodyBold
                    color: Theme.textInverted
                }
            }
        }
        background: Rectangle {
            radius: height / 2
            color: Theme.textPrimary
        }
    }

    Loader {
        objectName: "invoiceListFormLoader"
        active: rules.creating
        sourceComponent: NewInvoiceForm {
            services: list.services
            form: rules.form
            onClosed: rules.closeForm()
        }
    }
    Loader {
        objectName: "invoiceListPreviewLoader"
        active: rules.previewing
        sourceComponent: InvoicePreview {
            services: list.services
            preview: rules.preview
            editText: "Done"
            showRecordPayment: rules.canRecordPayment
            onRecordPaymentRequested: rules.recordPayment()
        }
    }
    Loader {
        objectName: "invoiceListPaymentLoader"
        active: rules.paying
        sourceComponent: InvoicePaymentSheet {
            sheet: rules.payment
            onClosed: rules.cancelPayment()
        }
    }
}
