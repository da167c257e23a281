import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Bills
import Vorstel.Shell

// The bill form in a right-hand drawer: the supplier with its suggestions, the dates, the lines
// (item, quantity, price, and their category, tax and discount), the totals, "More options"
// (number, repeat, reference, notes, the attached file), then the footer with the error, the hint
// and "Save draft", "Create & mark paid" (new bills only) and "Create bill" / "Save & post".
// Every rule lives in BillFormModel; `closed` tells the host when the form is done.
Drawer {
    id: form
    required property ScreenServices services
    property string editingId: ""
    readonly property alias rules: rules
    signal closed()

    // The keyboard starts on the supplier, as a host that opens the form asks.
    function focusFirstField() { supplierField.forceActiveFocus(Qt.TabFocusReason) }

    title: rules.title
    scrolls: false
    onClose: rules.cancel()

    BillFormModel {
        id: rules
        objectName: "billFormRules"
        services: form.services
        editingId: form.editingId
        onClosed: form.closed()
        onNumberWanted: billNumberInput.forceActiveFocus()
    }

    // A toggle of the form: a chevron and its title, in the caption look.
    component MoreToggle: PressButton {
        id: toggle
        property bool open: false
        property string title
        contentItem: Row {
            spacing: 6
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: toggle.open ? "chevron.up" : "chevron.down"
                tint: "textSecondary"
                size: 10
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toggle.title
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
        }
    }
    // A number field of a line: red outline while its text does not read.
    component NumberField: Field {
        id: numberField
        property bool valid: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: numberField.valid ? Theme.border : Theme.destructive
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "billFormScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: fields.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            FocusInView { flickable: scroller }

            ColumnLayout {
                id: fields
                x: 20
                y: 20
                width: scroller.width - 40
                spacing: 16

                FormField {
                    Layout.fillWidth: true
                    z: 5
                    label: "Supplier"
                    Field {
                        id: supplierField
                        objectName: "billSupplierField"
                        Layout.fillWidth: true
                        placeholderText: "Type a supplier name"
                        text: rules.supplier
                        onTextEdited: rules.supplier = text
                    }
                    Card {
                        objectName: "supplierMatches"
                        Layout.fillWidth: true
                        visible: rules.supplierMatches.length > 0
                        implicitHeight: matchColumn.implicitHeight
                        Column {
                            id: matchColumn
                            width: parent.width
                            Repeater {
                                model: rules.supplierMatches
                                PressButton {
                                    id: match
                                    required property string modelData
                                    objectName: "supplierMatch"
                                    width: matchColumn.width
                                    leftPadding: 12
                                    rightPadding: 12
                                    topPadding: 8
                                    bottomPadding: 8
                                    onClicked: rules.supplier = match.modelData
                                    contentItem: Text {
                                        text: match.modelData
                                        font: Theme.fontBody
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    z: issueField.open || dueField.open ? 4 : 0
                    spacing: 12
                    FormField {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Issue date"
                        DateField {
                            id: issueField
                            objectName: "billIssueField"
                            Layout.fillWidth: true
                            selection: rules.issue
                            onChosen: date => rules.issue = date
                        }
                    }
                    FormField {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: "Due date"
                        DateField {
                            id: dueField
                            objectName: "billDueField"
                            Layout.fillWidth: true
                            selection: rules.due
                            onChosen: date => rules.due = date
                        }
                    }
                }

                // ---- Lines ----
                ColumnLayout {
                    Layout.fillWidth: true
                    z: 2
                    spacing: 12
                    Repeater {
                        id: lineRepeater
                        objectName: "billLines"
                        model: rules.lines
                        ColumnLayout {
                            id: line
                            objectName: "billLine"
                            required property int index
                            required property string itemTitle
                            required property string removeLabel
                            required property string description
                            required property string quantity
                            required property string price
                            required property string discount
                            required property bool quantityValid
                            required property bool priceValid
                            required property bool discountValid
                            required property string category
                            required property string tax
                            required property bool detailsOpen
                            required property string toggleTitle
                            Layout.fillWidth: true
                            // A list opened on one line lies over the lines below.
                            z: lineRepeater.count - index
                            spacing: 8

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                FormField {
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignBottom
                                    label: line.itemTitle
                                    Field {
                                        objectName: "lineDescription" + line.index
                                        Layout.fillWidth: true
                                        placeholderText: "What was bought"
                                        text: line.description
                                        onTextEdited: rules.setDescription(line.index, text)
                                    }
                                }
                                FormField {
                                    Layout.preferredWidth: 56
                                    Layout.alignment: Qt.AlignBottom
                                    label: "Qty"
                                    NumberField {
                                        objectName: "lineQuantity" + line.index
                                        Layout.fillWidth: true
                                        placeholderText: "1"
                                        valid: line.quantityValid
                                        text: line.quantity
                                        onTextEdited: rules.setQuantity(line.index, text)
                                    }
                                }
                                FormField {
                                    Layout.preferredWidth: 84
                                    Layout.alignment: Qt.AlignBottom
                                    label: "Price"
                                    NumberField {
                                        objectName: "linePrice" + line.index
                                        Layout.fillWidth: true
                                        placeholderText: "0.00"
                                        valid: line.priceValid
                                        text: line.price
                                        onTextEdited: rules.setPrice(line.index, text)
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                MoreToggle {
                                    objectName: "lineDetailsToggle" + line.index
                                    open: line.detailsOpen
                                    title: line.toggleTitle
                                    onClicked: rules.toggleDetails(line.index)
                                }
                                Item { Layout.fillWidth: true }
                                PressButton {
                                    objectName: "removeLine" + line.index
                                    visible: lineRepeater.count > 1
                                    Accessible.name: line.removeLabel
                                    Basic.ToolTip.visible: hovered
                                    Basic.ToolTip.delay: 500
                                    Basic.ToolTip.text: "Remove item"
                                    onClicked: rules.removeLine(line.index)
                                    contentItem: Item {
                                        implicitWidth: 22
                                        implicitHeight: 22
                                        Symbol {
                                            anchors.centerIn: parent
                                            symbol: "trash"
                                            tint: "textSecondary"
                                            size: 14
                                        }
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                visible: line.detailsOpen
                                z: categorySelect.open || taxSelect.open ? 3 : 0
                                spacing: 8
                                FormField {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 3
                                    label: "Category"
                                    Select {
                                        id: categorySelect
                                        objectName: "lineCategory" + line.index
                                        Layout.fillWidth: true
                                        options: rules.categoryOptions
                                        selection: line.category
                                        placeholder: ""
                                        placeholderText: "Select category"
                                        onChosen: option => rules.setCategory(line.index, option)
                                    }
                                }
                                FormField {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 3
                                    label: "Tax"
                                    Select {
                                        id: taxSelect
                                        objectName: "lineTax" + line.index
                                        Layout.fillWidth: true
                                        options: rules.taxOptions
                                        selection: line.tax
                                        onChosen: option => rules.setTax(line.index, option)
                                    }
                                }
                                FormField {
                                    Layout.preferredWidth: 84
                                    label: "Discount"
                                    NumberField {
                                        objectName: "lineDiscount" + line.index
                                        Layout.fillWidth: true
                                        placeholderText: "0.00"
                                        valid: line.discountValid
                                        text: line.discount
                                        onTextEdited: rules.setDiscount(line.index, text)
                                    }
                                }
                            }
                        }
                    }
                    PressButton {
                        id: addItem
                        objectName: "addBillLine"
                        onClicked: rules.addLine()
                        contentItem: Row {
                            spacing: 6
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "plus"
                                tint: "textSecondary"
                                size: 13
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Add item"
                                font: Theme.fontBody
                                color: Theme.textSecondary
                            }
                        }
                    }
                }

                // ---- Totals ----
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        implicitHeight: 1
                        color: Theme.border
                    }
                    Repeater {
                        model: [
                            { label: "Subtotal", amount: rules.subtotalText, total: false },
                            { label: form.services.taxName, amount: rules.gstText, total: false },
                            { label: "Total", amount: rules.totalText, total: true }
                        ]
                        RowLayout {
                            id: totalRow
                            required property var modelData
                            Layout.fillWidth: true
                            Text {
                                text: totalRow.modelData.label
                                font.pixelSize: Theme.fontBody.pixelSize
                                font.bold: totalRow.modelData.total
                                color: totalRow.modelData.total ? Theme.textPrimary : Theme.textSecondary
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "billTotal_" + totalRow.modelData.label
                                text: totalRow.modelData.amount
                                font.family: Theme.fontMonospacedNumber.family
                                font.pixelSize: Theme.fontBody.pixelSize
                                font.bold: totalRow.modelData.total
                                color: totalRow.modelData.total ? Theme.textPrimary : Theme.textSecondary
                            }
                        }
                    }
                }

                MoreToggle {
                    objectName: "moreOptionsToggle"
                    open: rules.showMore
                    title: rules.showMore ? "Fewer options" : "More options"
                    onClicked: rules.showMore = !rules.showMore
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: rules.showMore
                    spacing: 12
                    FormField {
                        Layout.fillWidth: true
                        label: "Supplier’s bill number"
                        Field {
                            id: billNumberInput
                            objectName: "billNumberField"
                            Layout.fillWidth: true
                            placeholderText: "e.g. INV-1042"
                            text: rules.number
                            onTextEdited: rules.number = text
                        }
                    }
                    FormField {
                        Layout.fillWidth: true
                        z: repeatSelect.open ? 1 : 0
                        label: "Repeats"
                        Select {
                            id: repeatSelect
                            objectName: "billRepeatsSelect"
                            Layout.fillWidth: true
                            options: rules.repeatOptions
                            selection: rules.repeats
                            onChosen: option => rules.repeats = option
                        }
                    }
                    FormField {
                        Layout.fillWidth: true
                        label: "Reference"
                        Field {
                            objectName: "billReferenceField"
                            Layout.fillWidth: true
                            placeholderText: "e.g. PO number"
                            text: rules.reference
                            onTextEdited: rules.reference = text
                        }
                    }
                    FormField {
                        Layout.fillWidth: true
                        label: "Notes"
                        Field {
                            objectName: "billNotesField"
                            Layout.fillWidth: true
                            placeholderText: "Anything worth remembering"
                            text: rules.notes
                            onTextEdited: rules.notes = text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        SecondaryButton {
                            objectName: "attachBillFileButton"
                            // While the picked file is copied in, off the window's thread.
                            text: rules.attaching ? "Attaching…" : rules.attachTitle
                            enabled: !rules.attaching
                            onClicked: rules.chooseAttachment()
                        }
                        Text {
                            objectName: "attachNote"
                            Layout.fillWidth: true
                            visible: rules.attachNote !== ""
                            text: rules.attachNote
                            font: Theme.fontCaption
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        // ---- Footer ----
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 8
            Text {
                objectName: "billFormError"
                Layout.fillWidth: true
                visible: rules.error !== ""
                text: rules.error
                font: Theme.fontCaption
                color: Theme.destructive
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "billFormHint"
                Layout.fillWidth: true
                visible: rules.hint !== ""
                text: rules.hint
                font: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SecondaryButton {
                    objectName: "saveDraftButton"
                    text: "Save draft"
                    enabled: rules.canSave
                    onClicked: rules.saveDraft()
                }
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "createPaidButton"
                    visible: !rules.editing
                    text: "Create & mark paid"
                    enabled: rules.canSave
                    onClicked: rules.create(true)
                }
                PrimaryButton {
                    objectName: "createBillButton"
                    text: rules.primaryTitle
                    enabled: rules.canSave
                    onClicked: rules.create(false)
                }
            }
        }
    }
}
