import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// The form that records a new entry or corrects one. `closed` tells the opener to clear its flag.
// Every rule and text behind the fields lives in AddTransactionPanelModel.
Item {
    id: panel
    required property ScreenServices services
    property string editingId: ""        // the transaction corrected; empty for a new entry
    property string initialType: "expense"
    property bool showHeader: false
    property bool hasBills: false        // the opener offers the bills link
    signal closed()
    signal billsRequested()

    readonly property alias form: form

    // A new entry starts in its description, so typing begins at once; a correction leaves the
    // focus where it was.
    Component.onCompleted: if (panel.editingId === "") descriptionField.forceActiveFocus()

    AddTransactionPanelModel {
        id: form
        services: panel.services
        editingId: panel.editingId
        initialType: panel.initialType
        hasBills: panel.hasBills
        onCloseRequested: panel.closed()
    }

    // A labelled field: the label in medium weight with "required" beside it when asked, the
    // control, and the field's sentence when it holds what cannot be saved.
    component PanelField: Item {
        id: field
        property string label
        property bool required: false
        property string error: ""
        default property alias content: body.data

        implicitWidth: stack.implicitWidth
        implicitHeight: stack.implicitHeight
        // A drop-down inside raises the field over the rows below it while open.
        z: {
            let highest = 0
            for (let i = 0; i < body.children.length; ++i) highest = Math.max(highest, body.children[i].z)
            return highest
        }

        ColumnLayout {
            id: stack
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 4
            Row {
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.label
                    font: Theme.fontBodyMedium
                    color: Theme.textPrimary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.required
                    text: qsTr("required")
                    font: Theme.fontCaption
                    color: Theme.textTertiary
                }
            }
            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: 0
            }
            Text {
                objectName: "fieldError"
                Layout.fillWidth: true
                visible: field.error !== ""
                text: field.error
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.destructive
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    // The form scrolls inside its own area: what the workbench or the drawer shows above it (the
    // tab row, the close button) stays put and uncovered.
    Flickable {
        id: scroller
        objectName: "panelScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: rows.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: rows
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 16

            // 1. Header: title, close button and the type picker (corrections only).
            ColumnLayout {
                visible: panel.showHeader
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "panelTitle"
                        text: form.headerTitle
                        font: Theme.fontTitle
                        color: Theme.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                    CloseButton {
                        objectName: "panelClose"
                        onActivated: panel.closed()
                    }
                }
                PillPicker {
                    objectName: "typePicker"
                    options: form.typeOptions
                    selection: form.type
                    titles: Array.from(form.typeOptions, option => option === "expense" ? qsTr("Expense") : qsTr("Income"))
                    onChosen: option => form.type = option
                }
            }

            // Reading a receipt or bill into a new entry.
            RowLayout {
                visible: form.canReadDocument
                Layout.fillWidth: true
                spacing: 10
                SecondaryButton {
                    objectName: "readReceiptButton"
                    enabled: !form.reading
                    text: form.reading ? qsTr("Reading…") : qsTr("Read a receipt…")
                    onClicked: form.chooseDocument()
                }
                Basic.BusyIndicator {
                    objectName: "readingIndicator"
                    visible: form.reading
                    running: form.reading
                    implicitWidth: 24
                    implicitHeight: 24
                }
                Text {
                    objectName: "readNote"
                    Layout.fillWidth: true
                    visible: form.readNote !== ""
                    text: form.readNote
                    wrapMode: Text.WordWrap
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                }
            }

            // 2. Description.
            PanelField {
                Layout.fillWidth: true
                z: 6
                label: qsTr("Description")
                required: true
                error: form.titleError
                Field {
                    id: descriptionField
                    objectName: "descriptionField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("e.g. Software subscription")
                    text: form.title
                    onTextEdited: form.title = text
                }
            }

            // 3. Amount and GST, equal widths.
            RowLayout {
                Layout.fillWidth: true
                z: 5 + (gstSelect.open ? 10 : 0)
                spacing: 12
                PanelField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: qsTr("Amount")
                    required: true
                    error: form.amountError
                    Field {
                        objectName: "amountField"
                        Layout.fillWidth: true
                        placeholderText: panel.services.currencySymbol + " 0.00"
                        text: form.amount
                        onTextEdited: form.amount = text
                    }
                }
                PanelField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: panel.services.taxName
                    Select {
                        id: gstSelect
                        objectName: "gstSelect"
                        Layout.fillWidth: true
                        options: form.gstOptions
                        selection: form.gst
                        placeholder: "Choose"
                        onChosen: option => form.gst = option
                    }
                    Text {
                        objectName: "gstNote"
                        visible: form.gstNote.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: form.gstNote
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
            }

            // 4. The category, or the split editor.
            ColumnLayout {
                Layout.fillWidth: true
                z: 4 + (categorySelect.open || splitEditor.anyOpen ? 10 : 0)
                spacing: 8

                PanelField {
                    visible: !form.showSplitEditor
                    Layout.fillWidth: true
                    z: 1
                    label: qsTr("Category")
                    required: true
                    error: form.categoryError
                    Select {
                        id: categorySelect
                        objectName: "categorySelect"
                        Layout.fillWidth: true
                        options: form.categoryOptions
                        selection: form.category
                        placeholder: ""
                        placeholderText: qsTr("Select category")
                        onChosen: option => form.category = option
                    }
                }
                PanelField {
                    visible: !form.showSplitEditor && form.addingCategory
                    Layout.fillWidth: true
                    label: qsTr("New category")
                    error: form.newCategoryError
                    Field {
                        objectName: "newCategoryField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("e.g. Insurance")
                        text: form.newCategory
                        onTextEdited: form.newCategory = text
                    }
                }

                ColumnLayout {
                    id: splitEditor
                    objectName: "splitEditor"
                    property bool anyOpen: false
                    visible: form.showSplitEditor
                    Layout.fillWidth: true
                    spacing: 8

                    Text {
                        text: qsTr("Categories")
                        font: Theme.fontBodyMedium
                        color: Theme.textPrimary
                    }
                    Repeater {
                        objectName: "splitLines"
                        model: form.splits
                        RowLayout {
                            id: line
                            required property int index
                            required property string category
                            required property string amount
                            Layout.fillWidth: true
                            z: lineSelect.open ? 10 : 0
                            spacing: 8
                            Select {
                                id: lineSelect
                                Layout.fillWidth: true
                                options: form.splitCategoryOptions
                                selection: line.category
                                placeholder: ""
                                placeholderText: qsTr("Category")
                                onChosen: option => form.setSplitCategory(line.index, option)
                                onOpenChanged: splitEditor.anyOpen = open
                            }
                            Field {
                                Layout.preferredWidth: 100
                                placeholderText: "0.00"
                                text: line.amount
                                onTextEdited: form.setSplitAmount(line.index, text)
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        PressButton {
                            objectName: "addSplitLine"
                            onClicked: form.addSplitLine()
                            contentItem: Row {
                                spacing: 6
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "plus"
                                    size: 13
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("Add line")
                                    font: Theme.fontBody
                                    color: Theme.textPrimary
                                }
                            }
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "splitStatus"
                            visible: form.splitStatus !== ""
                            text: form.splitStatus
                            font: Theme.fontCaption
                            color: form.splitStatusWarning ? Theme.warning : Theme.textSecondary
                        }
                    }
                    Text {
                        objectName: "splitError"
                        Layout.fillWidth: true
                        visible: form.splitError !== ""
                        text: form.splitError
                        wrapMode: Text.WordWrap
                        font: Theme.fontCaption
                        color: Theme.destructive
                    }
                }
            }

            // 5. Date.
            PanelField {
                Layout.fillWidth: true
                z: 3
                label: qsTr("Date")
                required: true
                DateField {
                    objectName: "dateField"
                    Layout.fillWidth: true
                    selection: form.date
                    onChosen: date => form.date = date
                }
            }

            // 6. Where an expense was paid from.
            ColumnLayout {
                visible: form.showPaidFrom
                Layout.fillWidth: true
                z: 2
                spacing: 6
                PanelField {
                    Layout.fillWidth: true
                    label: qsTr("Paid from")
                    Select {
                        objectName: "paidFromSelect"
                        Layout.fillWidth: true
                        options: form.paidFromOptions
                        selection: form.paidFrom
                        onChosen: option => form.paidFrom = option
                    }
                }
                Text {
                    objectName: "personalNote"
                    visible: form.showPersonalNote
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: qsTr("You paid personally. This is booked as money the business owes you (owner equity), and business cash is unchanged.")
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                }
            }

            // 7. The details toggle.
            PressButton {
                objectName: "moreDetails"
                Layout.fillWidth: true
                implicitHeight: Math.max(32, implicitContentHeight)
                onClicked: form.showMore = !form.showMore
                contentItem: RowLayout {
                    spacing: 8
                    Item {
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                        Symbol {
                            anchors.centerIn: parent
                            symbol: form.showMore ? "chevron.down" : "chevron.right"
                            size: 11
                        }
                    }
                    Text {
                        text: qsTr("More details")
                        font: Theme.fontBody
                        color: Theme.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            // 8. More details.
            ColumnLayout {
                visible: form.showMore
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12

                PanelField {
                    visible: !form.editing
                    Layout.fillWidth: true
                    label: qsTr("Supplier")
                    Field {
                        objectName: "supplierField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Optional")
                        text: form.supplier
                        onTextEdited: form.supplier = text
                    }
                }
                PanelField {
                    visible: !form.editing
                    Layout.fillWidth: true
                    label: qsTr("Reference")
                    Field {
                        objectName: "referenceField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("e.g. INV-28457")
                        text: form.reference
                        onTextEdited: form.reference = text
                    }
                }
                PanelField {
                    Layout.fillWidth: true
                    label: qsTr("Notes")
                    Basic.TextArea {
                        id: notesArea
                        objectName: "notesField"
                        readonly property real lineHeight: fontMetrics.lineSpacing
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(contentHeight, 3 * lineHeight),
                                                         5 * lineHeight) + topPadding + bottomPadding
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        wrapMode: TextEdit.Wrap
                        font: Theme.fontBody
                        color: Theme.textPrimary
                        placeholderText: qsTr("Add a note (optional)")
                        placeholderTextColor: Theme.textTertiary
                        text: form.notes
                        onTextChanged: if (text !== form.notes) form.notes = text
                        // Tab moves on through the form, as in the other fields.
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        FontMetrics {
                            id: fontMetrics
                            font: Theme.fontBody
                        }
                        background: Rectangle {
                            radius: 10
                            color: Theme.surface
                            border.width: 1
                            border.color: Theme.border
                        }
                        FocusRing {
                            shown: notesArea.activeFocus
                            radius: 13
                        }
                    }
                }
                ToggleSwitch {
                    objectName: "splitToggle"
                    visible: form.showSplitToggle
                    text: qsTr("Split across categories")
                    checked: form.splitOn
                    onToggled: form.splitOn = checked
                }
            }

            // 9. The bills link.
            PressButton {
                objectName: "billsLink"
                visible: form.showBillsLink
                Layout.fillWidth: true
                implicitHeight: 32
                onClicked: panel.billsRequested()
                contentItem: RowLayout {
                    Text {
                        text: qsTr("Not paid yet? Record it as a bill →")
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            // 10. The buttons, sharing the row's width.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                SecondaryButton {
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: qsTr("Cancel")
                    onClicked: form.cancel()
                }
                SecondaryButton {
                    id: saveAndAdd
                    objectName: "saveAndAddButton"
                    visible: !form.editing
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: form.valid
                    text: qsTr("Save & add")
                    contentItem: Text {
                        text: saveAndAdd.text
                        font: saveAndAdd.font
                        color: saveAndAdd.textColor
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: form.save(true)
                }
                PrimaryButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: form.valid
                    text: form.saveTitle
                    onClicked: form.save(false)
                }
            }
            Text {
                objectName: "saveError"
                visible: form.saveError !== ""
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: form.saveError
                font: Theme.fontCaption
                color: Theme.destructive
            }
        }
    }

    Alert {
        objectName: "discardDialog"
        shown: form.confirmDiscard
        title: qsTr("Discard this entry?")
        primaryText: qsTr("Discard")
        destructive: true
        onPrimary: form.discard()
        onCancel: form.confirmDiscard = false
    }
}
