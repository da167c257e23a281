import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices

pragma ComponentBehavior: Bound

// The send sheet, window-modal (460 × 560): "Send Invoice" and the number with the total, then the
// e-mail card (with a field for an address when the contact has none), the text-message card ("Not
// available" here) and "Copy text"; "Cancel" at the foot. Once the mail program is open the
// e-mail card asks for "Mark as sent" or "Not yet"; when none opened, it says so and the focus goes
// to "Copy text". Return sends the e-mail (or marks it sent once
// asked); Escape closes. The rules live in InvoiceSendModel.
Item {
    id: sheet
    required property InvoiceSendModel send
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    function confirm() {
        if (sheet.send.awaitingConfirm) sheet.send.markSent()
        else sheet.send.sendEmail()
    }

    component Card: Rectangle {
        Layout.fillWidth: true
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    component Tile: Rectangle {
        property string glyph
        implicitWidth: 44
        implicitHeight: 44
        radius: 10
        Text {
            anchors.centerIn: parent
            text: parent.glyph
            font: Theme.fontHeadline
            color: "white"
        }
    }

    Basic.Popup {
        id: popup
        objectName: "invoiceSendPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 2))
        width: Math.min(460, parent.width - 32)
        // As tall as its rows once the e-mail card opens its field and the "Mark as sent" step, so
        // "Cancel" stays inside the sheet; never taller than the window.
        height: Math.min(Math.max(560, sendColumn.implicitHeight), parent.height - 24)
        clip: true
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: {
            if (sheet.send.showEmailOverride)
                emailField.forceActiveFocus(Qt.TabFocusReason)
            else
                emailButton.forceActiveFocus(Qt.TabFocusReason)
        }
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "invoiceSendSheet"
            radius: 14
            color: "#F2F2F7"
            border.width: 1
            border.color: Theme.border
        }

        Connections {
            target: sheet.send
            function onSent() { popup.close() }
            // No mail program: the way left is copying the text, so the keys go there.
            function onSheetChanged() {
                if (sheet.send.error === sheet.send.noMailAppText && popup.opened)
                    copyButton.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        Timer {
            id: copiedTimer
            interval: 2000
        }

        ColumnLayout {
            id: sendColumn
            anchors.fill: parent
            Keys.onReturnPressed: sheet.confirm()
            Keys.onEnterPressed: sheet.confirm()
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 28
                Layout.bottomMargin: 12
                spacing: 6
                Text {
                    objectName: "invoiceSendTitle"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Send Invoice"
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "invoiceSendSummary"
                    Layout.alignment: Qt.AlignHCenter
                    text: sheet.send.summary
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "invoiceSendAttachment"
                    Layout.alignment: Qt.AlignHCenter
                    visible: text !== ""
                    text: sheet.send.preparingAttachment ? "Preparing the PDF…"
                          : sheet.send.attachment !== "" ? "Attached: " + sheet.send.attachment.split("/").pop()
                          : ""
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                }
            }

            // E-mail
            Card {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                implicitHeight: emailColumn.implicitHeight
                ColumnLayout {
                    id: emailColumn
                    width: parent.width
                    spacing: 0
                    PressButton {
                        id: emailButton
                        objectName: "invoiceSendEmail"
                        Layout.fillWidth: true
                        Accessible.name: "Email"
                        enabled: sheet.send.canEmail && !sheet.send.awaitingConfirm && !sheet.send.opening
                        restingOpacity: 1
                        onClicked: sheet.send.sendEmail()
                        padding: 16
                        contentItem: RowLayout {
                            spacing: 14
                            Tile { glyph: "@"; color: Theme.textPrimary }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { Layout.fillWidth: true; text: "Email"; font: Theme.fontBodyBold; color: Theme.textPrimary }
                                Text {
                                    objectName: "invoiceSendEmailSubtitle"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: sheet.send.emailSubtitle
                                    font: Theme.fontCaption
                                    color: sheet.send.emailWarning ? Qt.rgba(1, 0.23, 0.19, 0.7) : Theme.textSecondary
                                }
                            }
                            Symbol { symbol: "chevron.right"; size: 12; tint: "textTertiary" }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        implicitHeight: 1
                        color: Theme.border
                        visible: sheet.send.showEmailOverride
                    }
                    Field {
                        id: emailField
                        objectName: "invoiceSendEmailField"
                        Layout.fillWidth: true
                        Layout.leftMargin: 74
                        Layout.rightMargin: 20
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                        visible: sheet.send.showEmailOverride
                        placeholderText: "name@example.com"
                        text: sheet.send.emailOverride
                        onTextEdited: sheet.send.emailOverride = text
                    }
                    Text {
                        objectName: "invoiceSendError"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 10
                        visible: text !== ""
                        text: sheet.send.error !== "" ? sheet.send.error : sheet.send.blocked
                        wrapMode: Text.WordWrap
                        font: Theme.fontCaption
                        color: Theme.destructive
                    }
                    Text {
                        objectName: "invoiceSendOpening"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 10
                        visible: sheet.send.opening
                        text: "Opening your email app…"
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        visible: sheet.send.awaitingConfirm
                        spacing: 10
                        Text {
                            objectName: "invoiceSendConfirmText"
                            Layout.fillWidth: true
                            text: sheet.send.confirmText
                            wrapMode: Text.WordWrap
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                        }
                        RowLayout {
                            spacing: 8
                            SecondaryButton {
                                objectName: "invoiceSendNotYet"
                                text: "Not yet"
                                onClicked: sheet.send.notYet()
                            }
                            PrimaryButton {
                                id: markSentButton
                                objectName: "invoiceSendMarkSent"
                                text: "Mark as sent"
                                onClicked: sheet.send.markSent()
                            }
                        }
                    }
                }
            }

            // Text message: no messaging service on this desktop
            Card {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                implicitHeight: 76
                RowLayout {
                    objectName: "invoiceSendSms"
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 14
                    opacity: 0.45
                    Tile { glyph: "✉"; color: "#34C759" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { Layout.fillWidth: true; text: "SMS"; font: Theme.fontBodyBold; color: Theme.textPrimary }
                        Text { Layout.fillWidth: true; text: sheet.send.phoneSubtitle; font: Theme.fontCaption; color: Theme.textSecondary }
                    }
                    Text { text: "Not available"; font: Theme.fontCaption; color: Theme.textSecondary }
                }
            }

            // Copy text
            Card {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                implicitHeight: copyButton.implicitHeight
                PressButton {
                    id: copyButton
                    objectName: "invoiceSendCopy"
                    width: parent.width
                    Accessible.name: "Copy text"
                    padding: 16
                    onClicked: if (sheet.send.copyText()) copiedTimer.restart()
                    contentItem: RowLayout {
                        spacing: 14
                        Tile { glyph: "Aa"; color: "#007AFF" }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text { Layout.fillWidth: true; text: "Copy text"; font: Theme.fontBodyBold; color: Theme.textPrimary }
                            Text {
                                objectName: "invoiceSendCopySubtitle"
                                Layout.fillWidth: true
                                text: copiedTimer.running ? "Copied" : "Paste it into any app"
                                font: Theme.fontCaption
                                color: Theme.textSecondary
                            }
                        }
                        Symbol { symbol: "chevron.right"; size: 12; tint: "textTertiary" }
                    }
                }
            }

            Item { Layout.fillHeight: true }

            PressButton {
                objectName: "invoiceSendCancel"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 28
                Accessible.name: "Cancel"
                onClicked: popup.close()
                contentItem: Text { text: "Cancel"; font: Theme.fontBodyMedium; color: Theme.textSecondary }
            }
        }
    }
}
