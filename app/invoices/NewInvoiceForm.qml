import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.People
import Vorstel.Shell

// The quick new-invoice form of the invoice list, window-modal, in two steps: "Who is this for?"
// (the contacts, searched, or "Add new person"), then "New invoice" (number, what it is for, the
// amount, extra lines, the tax switch, the due date) with "Preview Invoice", whose preview opens
// over the form and sends it; opened on an appointment's draft, "Save Draft" beside it stores the
// invoice unsent. "Cancel" or Escape closes the form; Return in a field previews. The rules live
// in NewInvoiceFormModel.
Item {
    id: host
    required property ScreenServices services
    required property NewInvoiceFormModel form
    // Each step starts with the keyboard in its first field.
    readonly property bool stepTwo: form.hasRecipient
    signal closed()

    onStepTwoChanged: stepTwo ? scopeField.forceActiveFocus(Qt.TabFocusReason) : searchField.focusInput(Qt.TabFocusReason)

    Component.onCompleted: {
        focusReturn.remember(host.Window.activeFocusItem)
        popup.open()
    }
    FocusReturn {
        id: focusReturn
    }

    component Caption: Text {
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.textSecondary
    }

    Basic.Popup {
        id: popup
        objectName: "newInvoicePopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 2))
        width: Math.min(520, parent.width - 48)
        height: Math.min(680, parent.height - 24)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: host.stepTwo ? scopeField.forceActiveFocus(Qt.TabFocusReason) : searchField.focusInput(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            host.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "newInvoiceSheet"
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        Item {
            anchors.fill: parent

            RowLayout {
                id: header
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                SecondaryButton {
                    objectName: "newInvoiceCancel"
                    text: "Cancel"
                    onClicked: popup.close()
                }
                Text {
                    objectName: "newInvoiceTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: host.form.hasRecipient ? "New invoice" : "Who is this for?"
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                Item { implicitWidth: 80 }
            }

            // ---- Step 1: the recipient ----
            Flickable {
                id: pickScroller
                objectName: "newInvoicePicker"
                anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; topMargin: 12 }
                visible: !host.form.hasRecipient
                contentWidth: width
                contentHeight: pickColumn.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                FocusInView { flickable: pickScroller }

                ColumnLayout {
                    id: pickColumn
                    x: 24
                    width: pickScroller.width - 48
                    spacing: 16
                    SearchField {
                        id: searchField
                        objectName: "newInvoiceSearch"
                        Layout.fillWidth: true
                        prompt: "Search customers or contacts…"
                        text: host.form.search
                        onEdited: text => host.form.search = text
                    }
                    Text {
                        objectName: "newInvoiceHeading"
                        text: host.form.heading
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 1
                        color: Theme.textSecondary
                    }
                    Text {
                        objectName: "newInvoiceNoMatch"
                        visible: host.form.recipients.count === 0
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        text: "No matching contacts found."
                        font.pixelSize: 14
                        color: Theme.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: host.form.recipients.count > 0
                        spacing: 0
                        Repeater {
                            model: host.form.recipients
                            delegate: PressButton {
                                id: recipient
                                required property int index
                                required property string personId
                                required property string name
                                required property string business
                                objectName: "newInvoiceRecipient" + index
                                Layout.fillWidth: true
                                focusRadius: 6
                                Accessible.name: name
                                onClicked: host.form.pick(personId)
                                contentItem: ColumnLayout {
                                    spacing: 0
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Layout.topMargin: 12
                                        Layout.bottomMargin: 12
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text {
                                                text: recipient.name
                                                textFormat: Text.PlainText
                                                font.pixelSize: 15
                                                font.weight: Font.DemiBold
                                                color: Theme.textPrimary
                                            }
                                            Text {
                                                visible: recipient.business !== ""
                                                text: recipient.business
                                                textFormat: Text.PlainText
                                                font.pixelSize: 13
                                                color: Theme.textSecondary
                                            }
                                        }
                                        Symbol { symbol: "chevron.right"; tint: "textSecondary"; size: 12 }
                                    }
                                    Rectangle {
                                        Layout.fillWidth: true
                                        visible: recipient.index < host.form.recipients.count - 1
                                        implicitHeight: 1
                                        color: Theme.border
                                    }
                                }
                            }
                        }
                    }
                    PressButton {
                        objectName: "newInvoiceAddPerson"
                        Layout.topMargin: 8
                        onClicked: addPerson.openOn("Customer")
                        contentItem: Row {
                            spacing: 6
                            Symbol { anchors.verticalCenter: parent.verticalCenter; symbol: "plus"; size: 16 }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Add new person"
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                        }
                    }
                }
            }

            // ---- Step 2: the invoice ----
            Flickable {
                id: formScroller
                objectName: "newInvoiceForm"
                anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; topMargin: 12 }
                visible: host.form.hasRecipient
                contentWidth: width
                contentHeight: formColumn.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                FocusInView { flickable: formScroller }

                ColumnLayout {
                    id: formColumn
                    x: 24
                    width: formScroller.width - 48
                    spacing: 16
                    Keys.onReturnPressed: host.form.showPreview()
                    Keys.onEnterPressed: host.form.showPreview()

                    PressButton {
                        objectName: "newInvoiceChange"
                        Layout.fillWidth: true
                        focusRadius: 15
                        onClicked: host.form.change()
                        contentItem: RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.margins: 12
                                spacing: 2
                                Text { text: "RECIPIENT"; font.pixelSize: 10; font.bold: true; font.letterSpacing: 1; color: Theme.textSecondary }
                                Text {
                                    objectName: "newInvoiceRecipientName"
                                    text: host.form.recipientName
                                    textFormat: Text.PlainText
                                    font.pixelSize: 15
                                    font.bold: true
                                    color: Theme.textPrimary
                                }
                            }
                            Text { text: "Change"; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.textSecondary }
                            Symbol { Layout.rightMargin: 12; symbol: "chevron.right"; tint: "textSecondary"; size: 11 }
                        }
                        background: Rectangle { radius: 12; color: Theme.surfaceSecondary }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Caption { text: "Invoice #" }
                        Field {
                            id: numberField
                            objectName: "newInvoiceNumber"
                            Layout.fillWidth: true
                            placeholderText: "INV-0001"
                            text: host.form.number
                            onTextEdited: host.form.number = text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Caption { text: "What is this for?" }
                        Field {
                            id: scopeField
                            objectName: "newInvoiceScope"
                            Layout.fillWidth: true
                            placeholderText: "e.g. Website design / Consulting"
                            text: host.form.scope
                            onTextEdited: host.form.scope = text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Caption { text: "Amount ($)" }
                        Field {
                            objectName: "newInvoiceAmount"
                            Layout.fillWidth: true
                            placeholderText: "0.00"
                            font.pixelSize: 20
                            font.bold: true
                            text: host.form.amount
                            onTextEdited: host.form.amount = text
                        }
                        Text {
                            objectName: "newInvoiceAmountHint"
                            visible: text !== ""
                            text: host.form.amountHint
                            font: Theme.fontCaption
                            color: Theme.destructive
                        }
                    }
                    Repeater {
                        model: host.form.lines
                        delegate: ColumnLayout {
                            id: line
                            required property int index
                            required property string lineId
                            required property string description
                            required property string price
                            required property string hint
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Field {
                                    objectName: "newInvoiceLineDescription" + line.index
                                    Layout.fillWidth: true
                                    placeholderText: "Item description"
                                    text: line.description
                                    onTextEdited: host.form.setLineDescription(line.lineId, text)
                                }
                                Field {
                                    objectName: "newInvoiceLinePrice" + line.index
                                    Layout.preferredWidth: 90
                                    placeholderText: "Price"
                                    text: line.price
                                    onTextEdited: host.form.setLinePrice(line.lineId, text)
                                }
                                PressButton {
                                    objectName: "newInvoiceLineRemove" + line.index
                                    Accessible.name: "Remove line"
                                    onClicked: host.form.removeLine(line.lineId)
                                    contentItem: Symbol { symbol: "trash"; tint: "textSecondary"; size: 14 }
                                }
                            }
                            Text {
                                objectName: "newInvoiceLineHint" + line.index
                                visible: line.hint !== ""
                                text: line.hint
                                font: Theme.fontCaption
                                color: Theme.destructive
                            }
                        }
                    }
                    PressButton {
                        objectName: "newInvoiceAddLine"
                        onClicked: host.form.addLine()
                        contentItem: Row {
                            spacing: 4
                            Symbol { anchors.verticalCenter: parent.verticalCenter; symbol: "plus"; size: 12 }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Add another item"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text { text: "Tax"; font.pixelSize: 15; font.weight: Font.Medium; color: Theme.textPrimary }
                            Text {
                                objectName: "newInvoiceTaxText"
                                text: host.form.taxText
                                font.pixelSize: 12
                                color: Theme.textSecondary
                            }
                        }
                        ToggleSwitch {
                            objectName: "newInvoiceTax"
                            checked: host.form.taxIncluded
                            Accessible.name: "Tax included in total"
                            onToggled: host.form.taxIncluded = checked
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "Due Date"; font.pixelSize: 15; font.weight: Font.Medium; color: Theme.textPrimary }
                        Item { Layout.fillWidth: true }
                        DateField {
                            objectName: "newInvoiceDue"
                            Layout.preferredWidth: 200
                            selection: host.form.dueDate
                            onChosen: date => host.form.dueDate = date
                        }
                    }
                    Text {
                        objectName: "newInvoiceProblem"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: host.form.problem
                        font: Theme.fontCaption
                        color: Theme.destructive
                        wrapMode: Text.WordWrap
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        spacing: 12
                        SecondaryButton {
                            objectName: "newInvoiceSaveDraft"
                            visible: host.form.savesDraft
                            implicitHeight: 48
                            text: "Save Draft"
                            enabled: host.form.canPreview
                            onClicked: host.form.saveDraft()
                        }
                        PrimaryButton {
                            objectName: "newInvoicePreview"
                            Layout.fillWidth: true
                            implicitHeight: 48
                            text: host.form.previewText
                            enabled: host.form.canPreview
                            onClicked: host.form.showPreview()
                        }
                    }
                }
            }
        }
    }

    AddPersonSheet {
        id: addPerson
        services: host.services
        onAdded: personId => host.form.pick(personId)
    }
    Loader {
        objectName: "newInvoicePreviewLoader"
        active: host.form.previewing
        sourceComponent: InvoicePreview {
            services: host.services
            preview: host.form.preview
        }
    }
}
