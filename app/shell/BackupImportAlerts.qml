import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// The questions of a backup file handed to the window, over the shell: the confirmation ("Add to
// my data", "Replace my data", "Cancel"), the recovery-key prompt and the outcome, with a small
// busy pill while the file is read or applied. Every rule lives in BackupImportCoordinator; Escape
// cancels each question.
Item {
    id: flow
    required property BackupImportCoordinator coordinator

    Alert {
        objectName: "backupConfirmAlert"
        shown: flow.coordinator.confirming
        title: flow.coordinator.confirmTitle
        message: flow.coordinator.confirmMessage
        primaryText: "Add to my data"
        secondaryText: "Replace my data"
        secondaryDestructive: true
        onPrimary: flow.coordinator.confirm(true)
        onSecondary: flow.coordinator.confirm(false)
        onCancel: flow.coordinator.cancelConfirmation()
    }

    Alert {
        id: keyAlert
        objectName: "backupKeyAlert"
        shown: flow.coordinator.askingKey
        title: flow.coordinator.keyTitle
        message: flow.coordinator.keyMessage
        primaryText: "Open backup"
        primaryEnabled: keyField.text !== ""
        initialFocus: keyField
        onPrimary: {
            const key = keyField.text
            keyField.clear()
            flow.coordinator.openWithKey(key)
        }
        onCancel: {
            keyField.clear()
            flow.coordinator.cancelKey()
        }

        Field {
            id: keyField
            objectName: "recoveryKeyField"
            Layout.fillWidth: true
            placeholderText: "Recovery key"
            echoMode: TextInput.Password
            Accessible.name: "Recovery key"
            // Return opens the backup once a key is typed.
            onAccepted: if (keyAlert.primaryEnabled) keyAlert.primary()
        }
    }

    Alert {
        objectName: "backupOutcomeAlert"
        shown: flow.coordinator.outcomeShown
        title: flow.coordinator.outcomeTitle
        message: flow.coordinator.outcomeMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: flow.coordinator.dismissOutcome()
        onCancel: flow.coordinator.dismissOutcome()
    }

    Rectangle {
        objectName: "backupBusy"
        visible: flow.coordinator.busy
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 72
        width: busyRow.implicitWidth + 32
        height: busyRow.implicitHeight + 16
        radius: height / 2
        color: Theme.surface
        border.color: Theme.border
        Accessible.role: Accessible.StatusBar
        Accessible.name: flow.coordinator.busyText

        Row {
            id: busyRow
            anchors.centerIn: parent
            spacing: 8
            Text {
                objectName: "backupBusyText"
                text: flow.coordinator.busyText
                font: Theme.fontBody
                color: Theme.textSecondary
            }
        }
    }
}
