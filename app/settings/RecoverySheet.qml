pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Settings

// The "Recoverable protection" sheet, 460 wide: off, on, or a new recovery key shown once with two
// of its groups to type back (RecoverySheetModel). The key cannot be selected or copied here.
// Return in a group field does nothing; Escape or "Cancel" forgets a key not yet confirmed.
BookSheet {
    id: sheet
    cardName: "recoverySheet"
    sheetWidth: 460
    firstFocus: (rules.enabled ? doneButton : cancelButton) as Item
    readonly property alias rules: rules

    RecoverySheetModel {
        id: rules
        objectName: "recoveryRules"
        // The typed groups go once the key is stored (or forgotten); a store that failed keeps them.
        onShowingKeyChanged: {
            if (showingKey) {
                firstGroup.forceActiveFocus(Qt.TabFocusReason)
            } else {
                firstGroup.text = ""
                secondGroup.text = ""
            }
        }
    }
    onClosed: rules.forget()

    Text {
        text: "Recoverable protection"
        font: Theme.fontTitle
        color: Theme.textPrimary
    }
    Text {
        objectName: "recoveryStatus"
        Layout.fillWidth: true
        text: rules.showingKey
              ? "Write this recovery key down and keep it somewhere safe. Vorstel shows it once and does not save it anywhere."
              : rules.status
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        Layout.fillWidth: true
        visible: !rules.showingKey
        text: "Device-only (the default): your encrypted backups open only on this computer. If this computer is lost or its keyring is wiped, the books and backups are gone. With a recovery key, you can restore on another computer. If you lose both this computer's keyring and the recovery key, encrypted backups cannot be recovered by anyone, including us."
        font: Theme.fontCaption
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Rectangle {
        Layout.fillWidth: true
        visible: rules.showingKey
        implicitHeight: keyText.implicitHeight + 24
        radius: 8
        color: Theme.surfaceSecondary
        Text {
            id: keyText
            objectName: "recoveryKey"
            x: 12
            y: 12
            width: parent.width - 24
            text: rules.recoveryKey
            font.family: "monospace"
            font.pixelSize: 15
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
    }
    Text {
        visible: rules.showingKey
        text: "To confirm you saved it, type these two groups:"
        font: Theme.fontCaption
        color: Theme.textPrimary
    }
    RowLayout {
        Layout.fillWidth: true
        visible: rules.showingKey && rules.asked.length === 2
        spacing: 12
        FormField {
            Layout.fillWidth: true
            label: "Group " + (rules.asked.length === 2 ? rules.asked[0] : "")
            Field {
                id: firstGroup
                objectName: "firstGroupField"
                Layout.fillWidth: true
                placeholderText: "XXXX"
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }
        }
        FormField {
            Layout.fillWidth: true
            label: "Group " + (rules.asked.length === 2 ? rules.asked[1] : "")
            Field {
                id: secondGroup
                objectName: "secondGroupField"
                Layout.fillWidth: true
                placeholderText: "XXXX"
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }
        }
    }
    Text {
        objectName: "recoveryError"
        Layout.fillWidth: true
        visible: rules.error !== ""
        text: rules.error
        font: Theme.fontCaption
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "recoveryBusy"
        visible: rules.busy
        text: "Making your recovery key\u2026"
        font: Theme.fontCaption
        color: Theme.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Item { Layout.fillWidth: true }
        SecondaryButton {
            id: cancelButton
            objectName: "recoveryCancel"
            visible: rules.showingKey || !rules.enabled
            text: "Cancel"
            onClicked: sheet.close()
        }
        SecondaryButton {
            id: doneButton
            objectName: "recoveryDone"
            visible: !rules.showingKey && rules.enabled
            text: "Done"
            onClicked: sheet.close()
        }
        SecondaryButton {
            objectName: "recoveryTurnOff"
            visible: !rules.showingKey && rules.enabled
            text: "Turn off"
            enabled: !rules.busy && !rules.loading
            onClicked: rules.turnOff()
        }
        PrimaryButton {
            objectName: "recoveryTurnOn"
            visible: !rules.showingKey && !rules.enabled
            enabled: !rules.busy && !rules.loading
            text: "Turn on"
            onClicked: rules.begin()
        }
        PrimaryButton {
            objectName: "recoveryConfirm"
            visible: rules.showingKey
            text: "I saved it"
            enabled: !rules.busy
            onClicked: rules.confirm(firstGroup.text, secondGroup.text)
        }
    }
}
