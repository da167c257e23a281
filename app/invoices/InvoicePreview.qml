import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell
import Vorstel.Business


// The invoice preview, window-modal: the profile banner while the business has no name, the
// document as the customer will receive it, and "Edit" / "Send Invoice". The send sheet opens over
// it. Escape (or "Edit") hands back to the opener with every field kept; Return opens the send
// sheet. The rules live in InvoicePreviewModel. The invoice list names the first button "Done" and
// adds "Record payment", whose sheet it opens over this one.
Item {
    id: sheet
    required property ScreenServices services
    required property InvoicePreviewModel preview
    property string editText: "Edit"
    property bool showRecordPayment: false
    signal recordPaymentRequested()

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    // "Complete profile" opens the profile form over the preview; the banner follows what is saved.
    Connections {
        target: sheet.preview
        function onProfileRequested() { profileLoader.active = true }
    }
    Loader {
        id: profileLoader
        objectName: "invoiceProfileLoader"
        active: false
        sourceComponent: BusinessSheet {
            services: sheet.services
            start: "profile"
            onClosed: profileLoader.active = false
        }
    }

    component Label: Text {
        font: Theme.fontCaption
        color: Theme.textSecondary
    }

    Basic.Popup {
        id: popup
        objectName: "invoicePreviewPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 2))
        width: Math.min(600, parent.width - 48)
        height: Math.min(700, parent.height - 24)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: sendButton.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            if (sheet.preview.sending === false) sheet.preview.edit()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "invoicePreviewSheet"
            radius: 14
            color: "#F2F2F7"
            border.width: 1
            border.color: Theme.border
        }


        ColumnLayout {
            anchors.fill: parent
            Keys.onReturnPressed: sheet.preview.openSend()
            Keys.onEnterPressed: sheet.preview.openSend()
            spacing: 0
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                text: "Invoice Preview"
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }
            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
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
                    spacing: 20

                    // Banner
                    Rectangle {
                        objectName: "invoicePreviewBanner"
                        Layout.fillWidth: true
                        visible: sheet.preview.missingProfile
                        implicitHeight: bannerRow.implicitHeight + 28
                        radius: 12
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.border
                        RowLayout {
                            id: bannerRow
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { text: "Complete your business profile"; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                Text {
                                    Layout.fillWidth: true
                                    text: "Add your official business name for accurate invoices."
                                    wrapMode: Text.WordWrap
                                    font: Theme.fontCaption
                                    color: Theme.textSecondary
                                }
                            }
                            PrimaryButton {
                                objectName: "invoicePreviewCompleteProfile"
                                text: "Complete profile"
                                onClicked: sheet.preview.completeProfile()
                            }
                        }
                    }

                    // Document
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: doc.implicitHeight + 48
                        radius: 16
                        color: Theme.surface
                        ColumnLayout {
                            id: doc
                            x: 24
                            y: 24
                            width: parent.width - 48
                            spacing: 24
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 4
                                    Text {
                                        objectName: "invoicePreviewBusiness"
                                        text: sheet.preview.businessName
                                        font.pixelSize: 18
                                        font.bold: true
                                        color: Theme.textPrimary
                                    }
                                    Repeater {
                                        model: sheet.preview.headerLines
                                        delegate: Label {
                                            required property string modelData
                                            objectName: "invoicePreviewHeaderLine"
                                            text: modelData
                                        }
                                    }
                                }
                                Item { Layout.fillWidth: true }
                                Rectangle {
                                    Layout.alignment: Qt.AlignTop
                                    implicitWidth: 44
                                    implicitHeight: 44
                                    radius: 22
                                    color: Theme.surfaceTertiary
                                    Text {
                                        objectName: "invoicePreviewAvatar"
                                        anchors.centerIn: parent
                                        text: sheet.preview.logoLetter
                                        font: Theme.fontHeadline
                                        color: Theme.textPrimary
                                    }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 4
                                    Label { text: "INVOICE"; font.bold: true; font.letterSpacing: 1 }
                                    Text { objectName: "invoicePreviewNumber"; text: sheet.preview.number; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                    Label { text: sheet.preview.issueText }
                                }
                                Item { Layout.fillWidth: true }
                                ColumnLayout {
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 4
                                    Label { Layout.alignment: Qt.AlignRight; text: "BILL TO"; font.bold: true; font.letterSpacing: 1 }
                                    Text { Layout.alignment: Qt.AlignRight; text: sheet.preview.clientName; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                    Label { Layout.alignment: Qt.AlignRight; visible: text !== ""; text: sheet.preview.contactLine }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                Repeater {
                                    model: sheet.preview.lines
                                    delegate: RowLayout {
                                        id: previewLine
                                        required property string description
                                        required property string detail
                                        required property string amount
                                        Layout.fillWidth: true
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text { text: previewLine.description; font: Theme.fontBodyMedium; color: Theme.textPrimary }
                                            Label { visible: text !== ""; text: previewLine.detail }
                                        }
                                        Item { Layout.fillWidth: true }
                                        Text { objectName: "invoicePreviewLineAmount"; text: previewLine.amount; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                    }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    visible: sheet.preview.showTax
                                    Label { text: "Subtotal" }
                                    Item { Layout.fillWidth: true }
                                    Label { objectName: "invoicePreviewSubtotal"; text: sheet.preview.subtotalText }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    visible: sheet.preview.showTax
                                    Label { objectName: "invoicePreviewTaxLabel"; text: sheet.preview.taxLabel }
                                    Item { Layout.fillWidth: true }
                                    Label { objectName: "invoicePreviewTax"; text: sheet.preview.taxText }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.topMargin: 4
                                    Text { text: "TOTAL"; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                    Item { Layout.fillWidth: true }
                                    Text { objectName: "invoicePreviewTotal"; text: sheet.preview.totalText; font: Theme.fontTitle; color: Theme.textPrimary }
                                }
                            }
                            Text {
                                objectName: "invoicePreviewDue"
                                Layout.topMargin: 8
                                text: sheet.preview.dueText
                                font: Theme.fontBodyBold
                                color: Theme.textPrimary
                            }
                        }
                    }

                    Text {
                        objectName: "invoicePreviewReason"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: sheet.preview.error !== "" ? sheet.preview.error : sheet.preview.sendBlock
                        wrapMode: Text.WordWrap
                        font: Theme.fontCaption
                        color: Theme.destructive
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                spacing: 12
                SecondaryButton {
                    objectName: "invoicePreviewEdit"
                    Layout.fillWidth: true
                    text: sheet.editText
                    onClicked: popup.close()
                }
                SecondaryButton {
                    objectName: "invoicePreviewRecordPayment"
                    Layout.fillWidth: true
                    visible: sheet.showRecordPayment
                    text: "Record payment"
                    onClicked: sheet.recordPaymentRequested()
                }
                PrimaryButton {
                    id: sendButton
                    objectName: "invoicePreviewSend"
                    Layout.fillWidth: true
                    text: "Send Invoice"
                    enabled: sheet.preview.sendBlock === ""
                    onClicked: sheet.preview.openSend()
                }
            }
        }
    }

    Loader {
        objectName: "invoiceSendLoader"
        active: sheet.preview.sending
        sourceComponent: InvoiceSend {
            send: sheet.preview.send
            onClosed: sheet.preview.closeSend()
        }
    }
}
