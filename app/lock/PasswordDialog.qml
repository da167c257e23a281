import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Lock

// The login-password question of device-owner authentication: a modal card with the reason text,
// the masked password field, "OK" and "Cancel". Return in the field answers with the password;
// Cancel and Escape answer that the person cancelled. The field is emptied whenever the card
// closes, so the password stays in it no longer than the question; the keys go back to where
// they were. While the answered password is checked the card stays, its OK button saying
// "Checking…", and takes no answer (nor Escape) until the check is back.
Item {
    id: dialog
    required property PasswordPrompt prompt
    visible: dialog.prompt !== null && (dialog.prompt.open || dialog.prompt.checking)
    readonly property bool checking: dialog.prompt !== null && dialog.prompt.checking

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "passwordDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, parent ? parent.width - 32 : 380)
        padding: 20
        modal: true
        dim: true
        focus: true
        visible: dialog.visible
        closePolicy: dialog.checking ? Basic.Popup.NoAutoClose : Basic.Popup.CloseOnEscape
        // Set when a button answered, so closing afterwards is not also a "Cancel".
        property bool answered: false
        onAboutToShow: {
            answered = false
            passwordField.text = ""
            focusReturn.remember(dialog.Window.activeFocusItem)
        }
        onOpened: passwordField.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            passwordField.text = ""
            focusReturn.giveBack()
            if (!answered && dialog.prompt) dialog.prompt.cancel()
        }

        function answer(password) {
            answered = true
            passwordField.text = ""
            dialog.prompt.submit(password)
        }
        function dismiss() {
            answered = true
            passwordField.text = ""
            dialog.prompt.cancel()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Rectangle {
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Text {
                objectName: "passwordDialogReason"
                Layout.fillWidth: true
                text: dialog.prompt ? dialog.prompt.reason : ""
                font: Theme.fontHeadline
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                Layout.fillWidth: true
                text: "Enter the password you log in to this computer with."
                font: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Field {
                id: passwordField
                objectName: "passwordDialogField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: "Password"
                Accessible.name: "Password"
                enabled: !dialog.checking
                Keys.onReturnPressed: popup.answer(passwordField.text)
                Keys.onEnterPressed: popup.answer(passwordField.text)
            }
            PrimaryButton {
                objectName: "passwordDialogOK"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 40
                text: dialog.checking ? "Checking\u2026" : "OK"
                enabled: !dialog.checking
                onClicked: popup.answer(passwordField.text)
            }
            SecondaryButton {
                objectName: "passwordDialogCancel"
                Layout.fillWidth: true
                implicitHeight: 40
                text: "Cancel"
                enabled: !dialog.checking
                cornerRadius: height / 2
                focusRadius: height / 2 + 3
                onClicked: popup.dismiss()
            }
        }
    }
}
