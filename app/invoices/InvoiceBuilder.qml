import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell


// The invoice builder, in place of the invoices page: the header ("Invoices" back, "New invoice",
// the "Draft" pill, close), the form beside the live document (420 wide), and the footer with the
// total, "Cancel" and "Review & send". "Review & send" opens the preview as a sheet. Escape closes
// an open sheet first, then the builder. Every rule lives in InvoiceBuilderModel.
Rectangle {
    id: builder
    required property ScreenServices services
    readonly property alias rules: rules
    signal closed()
    color: Theme.background
    focus: true

    InvoiceBuilderModel {
        id: rules
        objectName: "invoiceBuilderRules"
        services: builder.services
        onCloseRequested: builder.closed()
    }

    Shortcut {
        sequence: "Escape"
        enabled: !rules.reviewing
        onActivated: rules.close()
    }

    component Caption: Text {
        font: Theme.fontCaptionMedium
        color: Theme.textSecondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- Header ----
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            spacing: 12
            PressButton {
                objectName: "invoiceBuilderBack"
                Accessible.name: "Invoices"
                onClicked: rules.close()
                contentItem: RowLayout {
                    spacing: 4
                    Symbol { symbol: "chevron.left"; size: 13; tint: "textSecondary" }
                    Text { text: "Invoices"; font: Theme.fontBody; color: Theme.textSecondary }
                }
            }
            Text {
                objectName: "invoiceBuilderTitle"
                text: "New invoice"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            InvoiceStatusPill {
                objectName: "invoiceBuilderPill"
                text: "Draft"
                tone: "muted"
            }
            Item { Layout.fillWidth: true }
            CloseButton {
                objectName: "invoiceBuilderClose"
                onActivated: rules.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }

        // ---- Form and live document ----
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Flickable {
                id: formScroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: form.implicitHeight + 48
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Basic.ScrollBar.vertical: Basic.ScrollBar {}

                ColumnLayout {
                    id: form
                    x: 24
                    y: 24
                    width: formScroller.width - 48
                    spacing: 18

                    // Customer
                    FormField {
                        Layout.fillWidth: true
                        label: "Customer"
                        // A customer is picked
                        RowLayout {
                            Layout.fillWidth: true
                            visible: rules.hasPerson
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "invoiceBuilderPersonName"
                                    text: rules.personName
                                    font: Theme.fontBodyBold
                                    color: Theme.textPrimary
                                }
                                Text {
                                    text: rules.personDetail
                                    visible: text !== ""
                                    font: Theme.fontCaption
                                    color: Theme.textSecondary
                                }
                            }
                            SecondaryButton {
                                objectName: "invoiceBuilderChange"
                                text: "Change"
                                onClicked: rules.change()
                            }
                        }
                        // The search list
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: !rules.hasPerson && !rules.addingNew
                            spacing: 6
                            SearchField {
                                objectName: "invoiceBuilderSearch"
                                Layout.fillWidth: true
                                prompt: "Search customers"
                                text: rules.search
                                onEdited: text => rules.search = text
                            }
                            Repeater {
                                model: rules.matches
                                delegate: PressButton {
                                    id: matchRow
                                    required property string id
                                    required property string name
                                    required property string detail
                                    objectName: "invoiceBuilderMatch"
                                    Layout.fillWidth: true
                                    Accessible.name: name
                                    onClicked: rules.pick(id)
                                    contentItem: RowLayout {
                                        spacing: 8
                                        Text { text: matchRow.name; font: Theme.fontBodyMedium; color: Theme.textPrimary }
                                        Text {
                                            Layout.fillWidth: true
                                            text: matchRow.detail
                                            elide: Text.ElideRight
                                            font: Theme.fontCaption
                                            color: Theme.textSecondary
                                        }
                                    }
                                    background: Rectangle { radius: 8; color: Theme.surface; border.width: 1; border.color: Theme.borderSubtle }
                                    padding: 10
                                }
                            }
                            SecondaryButton {
                                objectName: "invoiceBuilderNewCustomer"
                                text: "New customer"
                                onClicked: rules.startNewCustomer()
                            }
                        }
                        // The new-customer form
                        GridLayout {
                            Layout.fillWidth: true
                            visible: !rules.hasPerson && rules.addingNew
                            columns: 2
                            columnSpacing: 8
                            rowSpacing: 8
                            Field {
                                objectName: "invoiceBuilderNewName"
                                Layout.fillWidth: true
                                placeholderText: rules.customerNameHint
                                text: rules.newName
                                onTextEdited: rules.newName = text
                            }
                            Field {
                                objectName: "invoiceBuilderNewBusiness"
                                Layout.fillWidth: true
                                placeholderText: "Company or trading name"
                                text: rules.newBusiness
                                onTextEdited: rules.newBusiness = text
                            }
                            Field {
                                objectName: "invoiceBuilderNewEmail"
                                Layout.fillWidth: true
                                placeholderText: "name@example.com"
                                text: rules.newEmail
                                onTextEdited: rules.newEmail = text
                            }
                            Field {
                                objectName: "invoiceBuilderNewPhone"
                                Layout.fillWidth: true
                                placeholderText: "Phone number"
                                text: rules.newPhone
                                onTextEdited: rules.newPhone = text
                            }
                            Field {
                                objectName: "invoiceBuilderNewAddress"
                                Layout.fillWidth: true
                                Layout.columnSpan: 2
                                placeholderText: rules.addressHint
                                text: rules.newAddress
                                onTextEdited: rules.newAddress = text
                            }
                            SecondaryButton {
                                objectName: "invoiceBuilderBackToList"
                                text: "Back to list"
                                onClicked: rules.backToList()
                            }
                            PrimaryButton {
                                objectName: "invoiceBuilderSaveCustomer"
                                Layout.alignment: Qt.AlignRight
                                text: "Save customer"
                                enabled: rules.canSaveCustomer
                                onClicked: rules.saveCustomer()
                            }
                        }
                    }

                    // Number, dates and terms
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 12
                        rowSpacing: 12
                        FormField {
                            Layout.fillWidth: true
                            label: "Invoice number"
                            Field {
                                objectName: "invoiceBuilderNumber"
                                Layout.fillWidth: true
                                placeholderText: "INV-0001"
                                text: rules.number
                                onTextEdited: rules.number = text
                            }
                        }
                        FormField {
                            Layout.fillWidth: true
                            label: "Issue date"
                            DateField {
                                objectName: "invoiceBuilderIssue"
                                Layout.fillWidth: true
                                selection: rules.issueDate
                                onChosen: date => rules.issueDate = date
                            }
                        }
                        FormField {
                            Layout.fillWidth: true
                            label: "Terms"
                            Select {
                                objectName: "invoiceBuilderTerms"
                                Layout.fillWidth: true
                                options: rules.termNames
                                selection: rules.terms
                                onChosen: option => rules.terms = option
                            }
                        }
                        FormField {
                            Layout.fillWidth: true
                            label: "Due date"
                            DateField {
                                objectName: "invoiceBuilderCustomDue"
                                Layout.fillWidth: true
                                visible: rules.customTerms
                                selection: rules.customDue
                                onChosen: date => rules.customDue = date
                            }
                            Text {
                                objectName: "invoiceBuilderDue"
                                visible: !rules.customTerms
                                Layout.preferredHeight: 42
                                verticalAlignment: Text.AlignVCenter
                                text: rules.dueText
                                font: Theme.fontBody
                                color: Theme.textPrimary
                            }
                        }
                    }

                    // Lines
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Caption { Layout.fillWidth: true; text: "Description" }
                            Caption { Layout.preferredWidth: 70; text: "Qty" }
                            Caption { Layout.preferredWidth: 100; text: "Price" }
                            Caption { Layout.preferredWidth: 80; text: "Amount"; horizontalAlignment: Text.AlignRight }
                            Item { Layout.preferredWidth: 28 }
                        }
                        Repeater {
                            model: rules.lines
                            delegate: ColumnLayout {
                                id: lineRow
                                required property int index
                                required property string id
                                required property string description
                                required property string quantity
                                required property string price
                                required property string amount
                                required property string error
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Field {
                                        objectName: "invoiceLineDescription"
                                        Layout.fillWidth: true
                                        placeholderText: "e.g. Website design"
                                        text: lineRow.description
                                        onTextEdited: rules.setLineDescription(lineRow.index, text)
                                    }
                                    Field {
                                        objectName: "invoiceLineQuantity"
                                        Layout.preferredWidth: 70
                                        placeholderText: "Qty"
                                        text: lineRow.quantity
                                        onTextEdited: rules.setLineQuantity(lineRow.index, text)
                                    }
                                    Field {
                                        objectName: "invoiceLinePrice"
                                        Layout.preferredWidth: 100
                                        placeholderText: "Price"
                                        text: lineRow.price
                                        onTextEdited: rules.setLinePrice(lineRow.index, text)
                                    }
                                    Text {
                                        Layout.preferredWidth: 80
                                        horizontalAlignment: Text.AlignRight
                                        text: lineRow.amount
                                        font: Theme.fontBodyMedium
                                        color: Theme.textPrimary
                                    }
                                    PressButton {
                                        objectName: "invoiceLineDelete"
                                        Layout.preferredWidth: 28
                                        Accessible.name: "Remove line"
                                        enabled: rules.lines.count > 1
                                        onClicked: rules.removeLine(lineRow.id)
                                        contentItem: Symbol { symbol: "trash"; size: 14; tint: "textSecondary" }
                                    }
                                }
                                Text {
                                    objectName: "invoiceLineError"
                                    visible: lineRow.error !== ""
                                    text: lineRow.error
                                    font: Theme.fontCaption
                                    color: Theme.destructive
                                }
                            }
                        }
                        SecondaryButton {
                            objectName: "invoiceBuilderAddLine"
                            text: "Add item"
                            onClicked: rules.addLine()
                        }
                    }

                    ToggleSwitch {
                        objectName: "invoiceBuilderTax"
                        text: rules.taxSwitchText
                        checked: rules.taxIncluded
                        onToggled: rules.taxIncluded = checked
                    }

                    FormField {
                        Layout.fillWidth: true
                        label: "Memo"
                        Field {
                            objectName: "invoiceBuilderMemo"
                            Layout.fillWidth: true
                            placeholderText: "Shown on the invoice, e.g. bank details or thanks"
                            text: rules.memo
                            onTextEdited: rules.memo = text
                        }
                    }
                }
            }

            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.border }

            // The live document
            Rectangle {
                Layout.preferredWidth: 420
                Layout.fillHeight: true
                color: Theme.surfaceSecondary
                Flickable {
                    id: documentScroller
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: liveDocument.implicitHeight + 40
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    InvoiceDocument {
                        id: liveDocument
                        objectName: "invoiceBuilderDocument"
                        x: 20
                        y: 20
                        width: documentScroller.width - 40
                        document: rules.document
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.border }

        // ---- Footer ----
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 12
            Text {
                objectName: "invoiceBuilderTotal"
                text: rules.totalText
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }
            Text {
                objectName: "invoiceBuilderBlock"
                Layout.fillWidth: true
                text: rules.reviewBlock
                elide: Text.ElideRight
                font: Theme.fontCaption
                color: Theme.destructive
            }
            SecondaryButton {
                objectName: "invoiceBuilderCancel"
                text: "Cancel"
                onClicked: rules.close()
            }
            PrimaryButton {
                objectName: "invoiceBuilderReview"
                text: "Review & send"
                enabled: rules.canReview
                onClicked: rules.review()
            }
        }
    }

    Loader {
        objectName: "invoicePreviewLoader"
        active: rules.reviewing
        sourceComponent: InvoicePreview {
            services: builder.services
            preview: rules.preview
        }
    }
}
