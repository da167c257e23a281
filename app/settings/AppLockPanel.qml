pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The "Privacy & app lock" panel: the lock's switches, how soon it locks, the PIN and what the PIN
// does not protect (AppLockPanelModel). Return in a PIN field does nothing: "Save PIN" saves.
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    AppLockPanelModel {
        id: rules
        objectName: "lockRules"
        services: panel.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        ToggleRow {
            objectName: "appLock"
            Layout.fillWidth: true
            title: "App lock"
            checked: rules.enabled
            onToggled: on => rules.enabled = on
        }
        ToggleRow {
            objectName: "unlockWithPassword"
            Layout.fillWidth: true
            title: rules.unlockTitle
            checked: rules.useBiometrics
            onToggled: on => rules.useBiometrics = on
        }
        ToggleRow {
            objectName: "lockOnSleep"
            Layout.fillWidth: true
            title: "Lock when the computer sleeps"
            checked: rules.lockOnSleep
            onToggled: on => rules.lockOnSleep = on
        }
    }

    Text {
        objectName: "lockNotice"
        Layout.fillWidth: true
        visible: rules.notice !== ""
        text: rules.notice
        font: Theme.fontCaption
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }

    Text {
        objectName: "lockUnavailable"
        Layout.fillWidth: true
        visible: !rules.deviceAuthAvailable
        text: "This computer can't check your login password, so the lock cannot ask for it."
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }

    FormField {
        Layout.fillWidth: true
        z: 2  // the list opens over the PIN below
        label: "Require lock"
        Select {
            objectName: "lockDelaySelect"
            Layout.fillWidth: true
            options: rules.delayOptions
            titles: rules.delayLabels
            selection: rules.delay
            onChosen: option => rules.delay = option
        }
    }

    FormField {
        Layout.fillWidth: true
        label: "PIN fallback"
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                spacing: 8
                SecondaryButton {
                    objectName: "setPinButton"
                    text: rules.hasPIN ? "Change PIN" : "Set PIN"
                    onClicked: {
                        rules.beginPIN()
                        pinField.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                SecondaryButton {
                    objectName: "removePinButton"
                    visible: rules.hasPIN
                    text: "Remove PIN"
                    onClicked: rules.removePIN()
                }
            }
            Field {
                id: pinField
                objectName: "pinField"
                Layout.fillWidth: true
                visible: rules.editingPIN
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
                placeholderText: "New 6-digit PIN"
                text: rules.pin
                onTextEdited: rules.pin = text
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }
            Field {
                objectName: "confirmPinField"
                Layout.fillWidth: true
                visible: rules.editingPIN
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
                placeholderText: "Confirm PIN"
                text: rules.confirm
                onTextEdited: rules.confirm = text
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }
            Text {
                objectName: "pinError"
                Layout.fillWidth: true
                visible: rules.editingPIN && rules.pinError !== ""
                text: rules.pinError
                font: Theme.fontCaption
                color: Theme.destructive
                wrapMode: Text.WordWrap
            }
            RowLayout {
                visible: rules.editingPIN
                spacing: 8
                SecondaryButton {
                    objectName: "cancelPinButton"
                    text: "Cancel"
                    onClicked: rules.cancelPIN()
                }
                PrimaryButton {
                    objectName: "savePinButton"
                    text: "Save PIN"
                    enabled: !rules.saving
                    onClicked: rules.savePIN()
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        objectName: "lockSafetyNote"
        text: "The lock covers the window only. The books file on disk is not encrypted: anyone who can read your files can read your books. What is protected: backups are encrypted with a separate random key kept in this computer's keyring, and the journal is chained under a key from it, so an entry changed outside Vorstel shows. The PIN only opens the app. Vorstel keeps a salted check value of it in the keyring, never the PIN itself. Forgot the PIN? Your login password resets it. There are no security questions."
        font: Theme.fontCaption
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }

    Alert {
        objectName: "removePinAlert"
        shown: rules.removeAsked
        title: "Remove the PIN?"
        message: "The PIN is the only way to open the app lock, so the lock is switched off with it."
        primaryText: "Remove PIN"
        destructive: true
        onPrimary: rules.confirmRemove()
        onCancel: rules.cancelRemove()
    }
}
