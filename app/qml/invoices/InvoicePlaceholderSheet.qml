import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls

// Stands in, window-modal, for a screen that comes with the invoice builder (the builder itself and
// the send sheet): its title, one sentence, an optional action and "Close". Escape closes it.
Item {
    id: sheet
    required property string title
    required property string message
    property string actionText: ""
    signal action()
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "invoicePlaceholderPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.round((parent.height - height) / 2))
        width: Math.min(400, parent.width - 48)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "invoicePlaceholderSheet"
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 16
            Text {
                objectName: "invoicePlaceholderTitle"
                text: sheet.title
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            Text {
                objectName: "invoicePlaceholderMessage"
                Layout.fillWidth: true
                text: sheet.message
                font: Theme.fontBody
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    id: closeButton
                    objectName: "invoicePlaceholderClose"
                    text: "Close"
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "invoicePlaceholderAction"
                    visible: sheet.actionText !== ""
                    text: sheet.actionText
                    onClicked: {
                        sheet.action()
                        popup.close()
                    }
                }
            }
        }
    }
}
