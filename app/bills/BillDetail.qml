import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Bills
import Vorstel.Shell

// The drawer of one supplier bill beside the bills page: the number and status with the close
// button, the actions the bill's state allows ("Edit" and "Create bill" for a draft, "Pay in full"
// and "Record payment" while money is owed, the menu), the refusal sentence, the supplier and
// dates, the lines, the totals, the files with their previews and the payments. The payment form
// and the edit form open over the window. Closes by clearing the shell's selected bill. Every
// text and rule comes from BillDetailModel.
Item {
    id: drawer
    required property ScreenServices services
    required property ShellModel shell
    property string billId
    readonly property alias detail: detail

    BillDetailModel {
        id: detail
        objectName: "billDetailModel"
        services: drawer.services
        shell: drawer.shell
        billId: drawer.billId
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }
    component TotalRow: RowLayout {
        id: totalRow
        property string label
        property string amount
        property bool strong: false
        property color labelColor: Theme.textPrimary
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: totalRow.label
            font.family: Theme.fontCaption.family
            font.pixelSize: Theme.fontCaption.pixelSize
            font.weight: totalRow.strong ? Font.DemiBold : Theme.fontCaption.weight
            color: totalRow.labelColor
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "billDetailAmount_" + totalRow.label
            text: totalRow.amount
            font.family: Theme.fontCaption.family
            font.pixelSize: Theme.fontCaption.pixelSize
            font.weight: totalRow.strong ? Font.DemiBold : Theme.fontCaption.weight
            color: Theme.textPrimary
        }
    }

    Flickable {
        id: scroller
        objectName: "billDetailScroller"
        visible: detail.found
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            objectName: "billDetailColumn"
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 16

            // ---- Header ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "billDetailTitle"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: detail.title
                    textFormat: Text.PlainText
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                BillStatusBadge {
                    objectName: "billDetailStatus"
                    status: detail.status
                }
                CloseButton {
                    objectName: "billDetailClose"
                    onActivated: detail.close()
                }
            }

            // ---- Actions ----
            Flow {
                objectName: "billDetailActions"
                Layout.fillWidth: true
                spacing: 8
                SecondaryButton {
                    objectName: "billEditButton"
                    visible: detail.isDraft
                    text: "Edit"
                    onClicked: detail.editing = true
                }
                SecondaryButton {
                    objectName: "billPostButton"
                    visible: detail.isDraft
                    text: "Create bill"
                    onClicked: detail.post()
                }
                SecondaryButton {
                    objectName: "billPayInFullButton"
                    visible: detail.canPay
                    text: "Pay in full"
                    onClicked: detail.payInFull()
                }
                SecondaryButton {
                    objectName: "billRecordPaymentButton"
                    visible: detail.canPay
                    text: "Record payment"
                    onClicked: detail.paying = true
                }
                PressButton {
                    id: menuButton
                    objectName: "billDetailMenuButton"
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
                        objectName: "billDetailMenu"
                        Repeater {
                            model: detail.menuItems
                            delegate: MenuItem {
                                required property string modelData
                                objectName: "billDetailMenu_" + modelData
                                text: modelData
                                destructive: modelData === "Void"
                                onTriggered: detail.runMenuItem(modelData)
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "billDetailError"
                Layout.fillWidth: true
                visible: detail.error !== ""
                text: detail.error
                font: Theme.fontCaption
                color: Theme.warning
                wrapMode: Text.WordWrap
            }

            Divider {}

            // ---- Supplier and dates ----
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "billDetailSupplier"
                    Layout.fillWidth: true
                    text: detail.supplier
                    textFormat: Text.PlainText
                    font.family: Theme.fontBody.family
                    font.pixelSize: Theme.fontBody.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "billDetailDates"
                    Layout.fillWidth: true
                    text: detail.datesText
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }

            // ---- Lines ----
            ColumnLayout {
                objectName: "billDetailLines"
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: headerRow.implicitHeight + 16
                    color: Theme.surfaceSecondary
                    RowLayout {
                        id: headerRow
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            text: "Description"
                            font: Theme.fontCaptionMedium
                            color: Theme.textSecondary
                        }
                        Text {
                            Layout.preferredWidth: 40
                            horizontalAlignment: Text.AlignRight
                            text: "Qty"
                            font: Theme.fontCaptionMedium
                            color: Theme.textSecondary
                        }
                        Text {
                            Layout.preferredWidth: 90
                            horizontalAlignment: Text.AlignRight
                            text: "Amount"
                            font: Theme.fontCaptionMedium
                            color: Theme.textSecondary
                        }
                    }
                }
                Repeater {
                    model: detail.lines
                    delegate: RowLayout {
                        id: lineRow
                        required property string description
                        required property string quantity
                        required property string amount
                        objectName: "billDetailLine"
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            text: lineRow.description
                            textFormat: Text.PlainText
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.preferredWidth: 40
                            Layout.alignment: Qt.AlignTop
                            horizontalAlignment: Text.AlignRight
                            text: lineRow.quantity
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                            elide: Text.ElideLeft
                        }
                        Text {
                            objectName: "billDetailLineAmount"
                            Layout.preferredWidth: 90
                            Layout.alignment: Qt.AlignTop
                            horizontalAlignment: Text.AlignRight
                            text: lineRow.amount
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                            elide: Text.ElideLeft
                        }
                    }
                }
            }

            // ---- Totals ----
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                TotalRow { label: "Subtotal"; amount: detail.subtotalText }
                TotalRow { label: drawer.services.taxName; amount: detail.gstText }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: totalRow.implicitHeight + 16
                    radius: 8
                    color: Theme.surfaceSecondary
                    TotalRow {
                        id: totalRow
                        anchors.fill: parent
                        anchors.margins: 8
                        label: "Total"
                        amount: detail.totalText
                        strong: true
                    }
                }
                TotalRow {
                    visible: detail.hasPaid
                    label: "Paid"
                    amount: detail.paidText
                    labelColor: Theme.textSecondary
                }
                TotalRow {
                    visible: detail.hasPaid
                    label: "Still owed"
                    amount: detail.owedText
                    strong: true
                }
            }

            // ---- Files ----
            ColumnLayout {
                objectName: "billDetailFiles"
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: "Attachments"
                    font: Theme.fontCaptionBold
                    color: Theme.textSecondary
                }
                Repeater {
                    model: detail.attachments
                    delegate: ColumnLayout {
                        id: fileEntry
                        required property string name
                        required property string title
                        required property bool previewing
                        required property bool previewShown
                        required property url previewUrl
                        objectName: "billFile"
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            PressButton {
                                objectName: "billFileName"
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                implicitHeight: 28
                                focusRadius: 6
                                Accessible.name: "Open " + fileEntry.title
                                onClicked: detail.openFile(fileEntry.name)
                                contentItem: RowLayout {
                                    spacing: 6
                                    Symbol {
                                        symbol: "doc.text"
                                        tint: "textSecondary"
                                        size: 12
                                    }
                                    Text {
                                        objectName: "billFileNameText"
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 0
                                        text: fileEntry.title
                                        font: Theme.fontCaption
                                        color: Theme.textPrimary
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 1
                                    }
                                }
                            }
                            SecondaryButton {
                                objectName: "billFilePreview"
                                topPadding: 6
                                bottomPadding: 6
                                leftPadding: 10
                                rightPadding: 10
                                font.pixelSize: 12
                                text: fileEntry.previewing ? "Hide" : "Preview"
                                onClicked: detail.togglePreview(fileEntry.name)
                            }
                            PressButton {
                                objectName: "billFileRemove"
                                implicitHeight: 28
                                focusRadius: 6
                                text: "Remove"
                                onClicked: detail.removeFile(fileEntry.name)
                                contentItem: Text {
                                    text: "Remove"
                                    font: Theme.fontCaption
                                    color: Theme.textSecondary
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                        Loader {
                            objectName: "billFilePreviewLoader"
                            Layout.fillWidth: true
                            active: fileEntry.previewShown
                            visible: active
                            sourceComponent: FilePreview {
                                objectName: "billFilePreviewFrame"
                                source: fileEntry.previewUrl
                            }
                        }
                    }
                }
                SecondaryButton {
                    objectName: "billAttachButton"
                    // While the picked file is copied in, off the window's thread: one at a time.
                    text: detail.attaching ? "Attaching…" : "Attach PDF or image"
                    enabled: !detail.attaching
                    onClicked: detail.chooseFile()
                }
                Text {
                    objectName: "billAttachError"
                    Layout.fillWidth: true
                    visible: detail.attachError !== ""
                    text: detail.attachError
                    font: Theme.fontCaption
                    color: Theme.warning
                    wrapMode: Text.WordWrap
                }
            }

            // ---- Payments ----
            ColumnLayout {
                objectName: "billDetailPayments"
                Layout.fillWidth: true
                visible: paymentRows.count > 0
                spacing: 8
                Text {
                    text: "Payments"
                    font: Theme.fontCaptionBold
                    color: Theme.textSecondary
                }
                Repeater {
                    id: paymentRows
                    model: detail.payments
                    delegate: RowLayout {
                        id: paymentRow
                        required property string paymentId
                        required property string date
                        required property string amount
                        required property bool reversed
                        objectName: "billPayment"
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: paymentRow.date
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "billPaymentAmountText"
                            text: paymentRow.amount
                            font.family: Theme.fontCaption.family
                            font.pixelSize: Theme.fontCaption.pixelSize
                            font.strikeout: paymentRow.reversed
                            color: Theme.textPrimary
                        }
                        PressButton {
                            objectName: "billPaymentReverse"
                            visible: !paymentRow.reversed
                            implicitHeight: 24
                            focusRadius: 6
                            text: "Reverse"
                            onClicked: detail.reversePayment(paymentRow.paymentId)
                            contentItem: Text {
                                text: "Reverse"
                                font: Theme.fontCaption
                                color: Theme.textPrimary
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        Text {
                            objectName: "billPaymentReversed"
                            visible: paymentRow.reversed
                            text: "Reversed"
                            font: Theme.fontCaption
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    // The payment form, made anew at every opening (a new key each time).
    Loader {
        objectName: "billPaymentLoader"
        active: detail.found && detail.paying
        sourceComponent: BillPayment {
            services: drawer.services
            billId: detail.billId
            onClosed: detail.paying = false
        }
    }

    // The edit form over the window, window-modal.
    Loader {
        objectName: "billEditLoader"
        active: detail.found && detail.editing
        sourceComponent: BillEditPopup {
            services: drawer.services
            billId: detail.billId
            onClosed: detail.editing = false
        }
    }
}
