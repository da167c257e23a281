import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People

// The customers page's add panel, 440 wide: the role, the name and the optional details, then
// "Cancel" (the typed values stay for next time) and "Save customer" (also Return in a field).
CustomerPanel {
    id: panel
    required property CustomersPageModel rules
    width: 440
    title: "New customer"
    onClose: rules.closePanel()

    Component.onCompleted: nameField.forceActiveFocus()

    ColumnLayout {
        width: panel.bodyWidth
        spacing: 12
        Keys.onReturnPressed: if (panel.rules.canSave) panel.rules.save()
        Keys.onEnterPressed: if (panel.rules.canSave) panel.rules.save()

        PillPicker {
            objectName: "customerAddRoles"
            options: panel.rules.roles
            selection: panel.rules.role
            font: Qt.font({ pixelSize: 13, weight: Font.Medium })
            pillHeight: 28
            pillPadding: 14
            onChosen: option => panel.rules.role = option
        }
        Field {
            id: nameField
            objectName: "customerAddName"
            Layout.fillWidth: true
            placeholderText: "Name (e.g. Pat Example or Acme Pty Ltd)"
            text: panel.rules.name
            onTextEdited: panel.rules.name = text
        }
        Field {
            objectName: "customerAddBusiness"
            Layout.fillWidth: true
            placeholderText: "Business name (optional)"
            text: panel.rules.business
            onTextEdited: panel.rules.business = text
        }
        Field {
            objectName: "customerAddEmail"
            Layout.fillWidth: true
            placeholderText: "Email (optional)"
            text: panel.rules.email
            onTextEdited: panel.rules.email = text
        }
        Field {
            objectName: "customerAddPhone"
            Layout.fillWidth: true
            placeholderText: "Phone (optional)"
            text: panel.rules.phone
            onTextEdited: panel.rules.phone = text
        }
        Field {
            objectName: "customerAddAddress"
            Layout.fillWidth: true
            placeholderText: "Address (optional)"
            text: panel.rules.address
            onTextEdited: panel.rules.address = text
        }
        Text {
            objectName: "customerAddError"
            Layout.fillWidth: true
            visible: text !== ""
            text: panel.rules.formError
            wrapMode: Text.WordWrap
            font: Theme.fontCaption
            color: Theme.destructive
        }
        RowLayout {
            spacing: 12
            SecondaryButton {
                objectName: "customerAddCancel"
                text: "Cancel"
                onClicked: panel.rules.closePanel()
            }
            PrimaryButton {
                objectName: "customerAddSave"
                text: "Save customer"
                enabled: panel.rules.canSave
                onClicked: panel.rules.save()
            }
        }
    }
}
