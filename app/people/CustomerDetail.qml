import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Settings
import Vorstel.Shell

// One contact's drawer on the customers page, 360 wide: the figures, the role and details to
// edit with "Save changes" (also Return in a one-line field), the six newest invoices with
// "Statement", and archive, restore or delete. Draws nothing once the contact is gone. Every rule
// lives in CustomerDetailModel.
CustomerPanel {
    id: drawer
    required property ScreenServices services
    required property ShellModel shell
    required property string personId
    readonly property alias rules: rules
    signal closeRequested()

    objectName: "customerDetail"
    width: 360
    visible: rules.exists
    title: rules.title
    tag: rules.archived ? "Archived" : ""
    onClose: drawer.closeRequested()

    CustomerDetailModel {
        id: rules
        objectName: "customerDetailRules"
        services: drawer.services
        shell: drawer.shell
        personId: drawer.personId
        onCloseRequested: drawer.closeRequested()
    }

    component Stat: Rectangle {
        id: stat
        property string title
        property string value
        property string valueName
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 24
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
        ColumnLayout {
            id: statColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 2
            Text { text: stat.title; font: Theme.fontCaption; color: Theme.textSecondary }
            Text {
                objectName: stat.valueName
                Layout.fillWidth: true
                text: stat.value
                font.pixelSize: Theme.fontBody.pixelSize
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(Theme.fontBody.pixelSize * 0.7)
                elide: Text.ElideRight
                color: Theme.textPrimary
            }
        }
    }
    component Labelled: ColumnLayout {
        property string label
        Layout.fillWidth: true
        spacing: 6
        Text { text: parent.label; font: Theme.fontCaptionBold; color: Theme.textSecondary }
    }

    ColumnLayout {
        width: drawer.bodyWidth
        spacing: 16
        // The notes take Return for a new line; the one-line fields pass it on.
        Keys.onReturnPressed: if (rules.canSave) rules.save()
        Keys.onEnterPressed: if (rules.canSave) rules.save()

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Stat { title: "Invoices"; value: rules.invoiceCount; valueName: "customerInvoiceCount" }
            Stat { title: "Owes you"; value: rules.owedText; valueName: "customerOwed" }
            Stat { title: "Received"; value: rules.receivedText; valueName: "customerReceived" }
        }
        PillPicker {
            objectName: "customerRoles"
            options: rules.roles
            selection: rules.role
            font: Qt.font({ pixelSize: 13, weight: Font.Medium })
            pillHeight: 28
            pillPadding: 14
            onChosen: option => rules.role = option
        }
        Labelled {
            label: "Name"
            Field {
                objectName: "customerEditName"
                Layout.fillWidth: true
                placeholderText: "Name"
                text: rules.name
                onTextEdited: rules.name = text
            }
        }
        Labelled {
            label: "Business name"
            Field {
                objectName: "customerEditBusiness"
                Layout.fillWidth: true
                placeholderText: "Optional"
                text: rules.business
                onTextEdited: rules.business = text
            }
        }
        Labelled {
            label: "Email"
            Field {
                objectName: "customerEditEmail"
                Layout.fillWidth: true
                placeholderText: "Optional"
                text: rules.email
                onTextEdited: rules.email = text
            }
        }
        Labelled {
            label: "Phone"
            Field {
                objectName: "customerEditPhone"
                Layout.fillWidth: true
                placeholderText: "Optional"
                text: rules.phone
                onTextEdited: rules.phone = text
            }
        }
        Labelled {
            label: "Address"
            Field {
                objectName: "customerEditAddress"
                Layout.fillWidth: true
                placeholderText: "Optional"
                text: rules.address
                onTextEdited: rules.address = text
            }
        }
        Labelled {
            label: "Notes"
            NoteArea {
                objectName: "customerEditNotes"
                Layout.fillWidth: true
                minimumLines: 2
                maximumLines: 5
                placeholderText: "Optional"
                text: rules.notes
                onEdited: value => rules.notes = value
            }
        }
        Text {
            objectName: "customerError"
            Layout.fillWidth: true
            visible: text !== ""
            text: rules.error
            wrapMode: Text.WordWrap
            font: Theme.fontCaption
            color: Theme.destructive
        }
        PrimaryButton {
            objectName: "customerSave"
            text: "Save changes"
            enabled: rules.canSave
            onClicked: rules.save()
        }

        ColumnLayout {
            objectName: "customerInvoices"
            Layout.fillWidth: true
            visible: rules.invoices.count > 0
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Text { text: "Invoices"; font: Theme.fontHeadline; color: Theme.textPrimary }
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "customerStatement"
                    text: "Statement"
                    onClicked: rules.openStatement()
                }
            }
            Repeater {
                model: rules.invoices
                delegate: ColumnLayout {
                    id: invoiceRow
                    required property string number
                    required property string date
                    required property string total
                    objectName: "customerInvoiceRow"
                    Layout.fillWidth: true
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        spacing: 8
                        Text { text: invoiceRow.number; textFormat: Text.PlainText; font: Theme.fontCaption; color: Theme.textPrimary }
                        Text { text: invoiceRow.date; font: Theme.fontCaption; color: Theme.textSecondary }
                        Item { Layout.fillWidth: true }
                        Text { text: invoiceRow.total; font: Theme.fontCaption; color: Theme.textPrimary }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; Layout.topMargin: 8; implicitHeight: 1; color: Theme.border }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: rules.hasHistory
            Text {
                objectName: "customerHistoryNote"
                Layout.fillWidth: true
                text: "This person has money history, so they can be archived but not deleted."
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
            SecondaryButton {
                objectName: "customerArchive"
                text: rules.archived ? "Restore" : "Archive"
                onClicked: rules.archiveOrRestore()
            }
        }
        SecondaryButton {
            objectName: "customerDelete"
            visible: !rules.hasHistory
            text: "Delete customer (no history)"
            onClicked: deleteAlert.shown = true
        }
    }

    Alert {
        id: deleteAlert
        objectName: "customerDeleteAlert"
        title: rules.deleteQuestion
        primaryText: "Delete"
        destructive: true
        onPrimary: {
            deleteAlert.shown = false
            rules.deleteContact()
        }
        onCancel: deleteAlert.shown = false
    }
}
