import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Books
import Vorstel.Entry

// The keypad entry sheet, "Money Out" or "Money In", window-modal over the shell: the amount typed
// on the pad (or the keyboard's digits, point and Backspace), the category chips, the date and
// repeat, the deductible switch for money out, the receipt, a note, and at the foot the scan button,
// the save pill and the pad. The pad hides while a text field has the keys. "Cancel" and Escape
// close it and write nothing; Return saves while the pill is black. Opened with `editingId` it
// corrects that entry and offers "Delete transaction" (asked first). Every rule lives in
// KeypadEntrySheetModel; it is made anew at every opening.
Item {
    id: sheet
    required property ScreenServices services
    property string type: "expense"
    property string editingId: ""
    // Opens the scanner as soon as the sheet shows (the scan link).
    property bool opensChooserOnAppear: false
    readonly property alias rules: rules
    readonly property bool typing: customField.activeFocus || noteField.activeFocus || descriptionField.activeFocus
    signal closed()

    function close() { popup.close() }
    // Choosing a chip puts it first, which makes the chips anew: the keys go back to the chip
    // chosen, not to the first control of the sheet.
    function chooseChip(name, withKeys) {
        rules.chooseChip(name)
        if (withKeys) {
            chipRefocus.name = name
            chipRefocus.restart()
        }
    }
    // Once the chips are made anew, after the click that chose one.
    Timer {
        id: chipRefocus
        property string name
        interval: 0
        onTriggered: sheet.focusChip(chipRefocus.name)
    }
    function focusChip(name) {
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip && chip.modelData === name) {
                chip.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    KeypadEntrySheetModel {
        id: rules
        objectName: "keypadEntryRules"
        services: sheet.services
        type: sheet.type
        editingId: sheet.editingId
        onCloseRequested: popup.close()
    }

    // "+ Add note" moves the keys into the note field a moment after it shows.
    Timer {
        id: focusNote
        interval: 50
        onTriggered: noteField.forceActiveFocus(Qt.TabFocusReason)
    }

    Basic.Popup {
        id: popup
        objectName: "keypadEntrySheetPopup"
        parent: T.Overlay.overlay
        width: Math.min(420, parent.width - 32)
        height: Math.min(780, parent.height - 24)
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: amountBlock.forceActiveFocus(Qt.OtherFocusReason)
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Item {
            objectName: "keypadEntrySheet"
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "white"
                border.width: 1
                border.color: Theme.border
            }
        }

        FocusScope {
            id: frame
            anchors.fill: parent
            focus: true
            clip: true

            // The keyboard types as the pad does while no text field has the keys.
            Keys.onPressed: event => {
                if (sheet.typing)
                    return
                if (event.key === Qt.Key_Backspace) {
                    rules.pressKey("backspace")
                    event.accepted = true
                } else if (event.text.length === 1 && "0123456789.".indexOf(event.text) >= 0) {
                    rules.pressKey(event.text)
                    event.accepted = true
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (rules.canSave)
                        rules.save()
                    event.accepted = true
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    PressButton {
                        objectName: "keypadEntryCancel"
                        anchors.left: parent.left
                        anchors.leftMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: popup.close()
                        contentItem: Text {
                            text: "Cancel"
                            font.pixelSize: 15
                            color: "black"
                        }
                    }
                    Text {
                        objectName: "keypadEntryTitle"
                        anchors.centerIn: parent
                        text: rules.sheetTitle
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }

                Flickable {
                    id: form
                    objectName: "keypadEntryForm"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: width
                    contentHeight: formColumn.implicitHeight + 16
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    ColumnLayout {
                        id: formColumn
                        x: 20
                        width: form.width - 40
                        spacing: 16

                        // The amount: "$", the amount (grey "0.00" while empty) and the cursor.
                        Basic.Control {
                            id: amountBlock
                            objectName: "amountBlock"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            padding: 0
                            focusPolicy: Qt.TabFocus
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "Amount " + rules.amountShown
                            // A click takes the keys from the text fields, so the pad comes back.
                            TapHandler {
                                onTapped: {
                                    rules.pressKey("")
                                    amountBlock.forceActiveFocus(Qt.OtherFocusReason)
                                }
                            }
                            FocusRing {
                                shown: amountBlock.visualFocus
                            }
                            contentItem: Column {
                                spacing: 4
                                Text {
                                    text: "How much?"
                                    font.pixelSize: 13
                                    color: "#8E8E93"
                                }
                                Row {
                                    spacing: 2
                                    Text {
                                        objectName: "amountSign"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rules.moneySign
                                        font.pixelSize: 40
                                        font.bold: true
                                        color: rules.amountEmpty ? "#C7C7CC" : "black"
                                    }
                                    Text {
                                        objectName: "amountText"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rules.amountShown
                                        font.pixelSize: 40
                                        font.bold: true
                                        color: rules.amountEmpty ? "#C7C7CC" : "black"
                                    }
                                    Rectangle {
                                        objectName: "amountCursor"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 2
                                        height: 32
                                        color: "black"
                                        visible: !sheet.typing
                                        // Blinks only while it can be seen.
                                        SequentialAnimation on opacity {
                                            running: !sheet.typing && popup.visible &&
                                                     sheet.Window.visibility !== Window.Minimized &&
                                                     sheet.Window.visibility !== Window.Hidden
                                            loops: Animation.Infinite
                                            NumberAnimation { from: 0.75; to: 0; duration: 550; easing.type: Easing.InOutQuad }
                                            NumberAnimation { from: 0; to: 0.75; duration: 550; easing.type: Easing.InOutQuad }
                                        }
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "amountProblem"
                            Layout.fillWidth: true
                            visible: rules.amountProblem !== ""
                            text: rules.amountProblem
                            font: Theme.fontCaption
                            color: Theme.destructive
                            wrapMode: Text.WordWrap
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                objectName: "categoryCaption"
                                text: rules.categoryCaption
                                font.pixelSize: 13
                                color: "#8E8E93"
                            }
                            GridLayout {
                                Layout.fillWidth: true
                                columns: 3
                                columnSpacing: 8
                                rowSpacing: 8
                                Repeater {
                                    id: chipRepeater
                                    model: rules.chips
                                    delegate: PressButton {
                                        id: chip
                                        required property string modelData
                                        readonly property bool chosen: rules.selectedCategory === modelData
                                        objectName: "chip " + modelData
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        Layout.preferredHeight: 36
                                        focusRadius: 20
                                        Accessible.name: modelData
                                        Accessible.checked: chosen
                                        // One call into the sheet, and nothing after it: choosing
                                        // makes this chip anew.
                                        onClicked: sheet.chooseChip(chip.modelData, chip.activeFocus)
                                        contentItem: Text {
                                            text: chip.modelData
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            leftPadding: 8
                                            rightPadding: 8
                                            font.pixelSize: 14
                                            font.bold: chip.chosen
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 11
                                            elide: Text.ElideRight
                                            color: chip.chosen ? "white" : "black"
                                        }
                                        background: Rectangle {
                                            radius: height / 2
                                            color: chip.chosen ? "black" : "#F2F2F5"
                                        }
                                    }
                                }
                            }
                            Field {
                                id: customField
                                objectName: "customCategoryField"
                                Layout.fillWidth: true
                                visible: rules.showCustomCategory
                                placeholderText: rules.customCategoryPlaceholder
                                text: rules.customCategory
                                onTextEdited: rules.customCategory = text
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            PressButton {
                                id: dateButton
                                objectName: "dateButton"
                                Accessible.name: "Date " + rules.dateLabel
                                onClicked: dateHost.active = true
                                contentItem: Row {
                                    spacing: 6
                                    Text {
                                        objectName: "dateLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rules.dateLabel
                                        font.pixelSize: 15
                                        font.weight: Font.Medium
                                        color: "black"
                                    }
                                    Symbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: "chevron.right"
                                        tint: "textSecondary"
                                        size: 11
                                    }
                                }
                            }
                            Rectangle {
                                Layout.preferredWidth: 1
                                Layout.preferredHeight: 20
                                color: "#E5E5EA"
                            }
                            MenuPicker {
                                objectName: "repeatPicker"
                                options: rules.frequencies
                                selection: rules.frequency
                                onChosen: option => rules.frequency = option
                            }
                            Item { Layout.fillWidth: true }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            visible: rules.expense
                            Text {
                                Layout.fillWidth: true
                                text: "Tax deductible"
                                font.pixelSize: 15
                                color: "black"
                            }
                            ToggleSwitch {
                                objectName: "deductibleSwitch"
                                Accessible.name: "Tax deductible"
                                checked: rules.deductible
                                onToggled: rules.deductible = checked
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            visible: rules.showsGst
                            Text {
                                objectName: "gstText"
                                Layout.fillWidth: true
                                text: rules.gstText
                                font.pixelSize: 15
                                color: "black"
                            }
                            Text {
                                text: "GST-free"
                                font.pixelSize: 13
                                color: "#8E8E93"
                            }
                            ToggleSwitch {
                                objectName: "gstFreeSwitch"
                                Accessible.name: "GST-free"
                                checked: rules.gstFree
                                onToggled: rules.gstFree = checked
                            }
                        }

                        Rectangle {
                            objectName: "receiptStrip"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 44
                            visible: rules.receiptAttached
                            radius: 10
                            color: "#F2F2F7"
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 8
                                Symbol {
                                    symbol: "doc.text.fill"
                                    size: 15
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: "Receipt Attached"
                                    font.pixelSize: 14
                                    color: "black"
                                }
                                PressButton {
                                    objectName: "removeReceiptButton"
                                    Accessible.name: "Remove receipt"
                                    onClicked: rules.removeReceipt()
                                    contentItem: Symbol {
                                        symbol: "xmark.circle.fill"
                                        tint: "textSecondary"
                                        size: 16
                                    }
                                }
                            }
                        }

                        Field {
                            id: descriptionField
                            objectName: "descriptionField"
                            Layout.fillWidth: true
                            visible: rules.editing
                            placeholderText: "Description"
                            text: rules.description
                            onTextEdited: rules.description = text
                        }

                        PressButton {
                            objectName: "addNoteButton"
                            visible: !rules.showNoteField
                            onClicked: {
                                rules.showNoteField = true
                                focusNote.restart()
                            }
                            contentItem: Text {
                                text: "+ Add note"
                                font.pixelSize: 15
                                color: "#8E8E93"
                            }
                        }
                        Field {
                            id: noteField
                            objectName: "noteField"
                            Layout.fillWidth: true
                            visible: rules.showNoteField
                            placeholderText: "Optional note (e.g. client, merchant)"
                            rightPadding: rules.note !== "" ? 36 : 12
                            text: rules.note
                            onTextEdited: rules.note = text
                            PressButton {
                                objectName: "clearNoteButton"
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                visible: rules.note !== ""
                                focusPolicy: Qt.NoFocus
                                Accessible.name: "Clear note"
                                onClicked: rules.note = ""
                                contentItem: Symbol {
                                    symbol: "xmark.circle.fill"
                                    tint: "textSecondary"
                                    size: 15
                                }
                            }
                        }

                        PressButton {
                            objectName: "deleteTransactionButton"
                            Layout.fillWidth: true
                            visible: rules.editing
                            onClicked: deleteAlert.shown = true
                            contentItem: Text {
                                text: "Delete transaction"
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 15
                                color: Theme.destructive
                            }
                        }
                    }
                    FocusInView {
                        flickable: form
                    }
                }

                // The foot: the scan tile and the save pill, what the scan or the store said, the pad.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: "#E5E5EA"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.preferredWidth: Math.max(48, scanButton.implicitWidth + 8)
                            Layout.preferredHeight: 48
                            radius: 12
                            color: "white"
                            border.width: 1
                            border.color: "#E5E5EA"
                            ReceiptScanButton {
                                id: scanButton
                                anchors.centerIn: parent
                                services: sheet.services
                                type: rules.type
                                opensChooserOnAppear: sheet.opensChooserOnAppear
                                onScanned: result => rules.applyScan(result)
                            }
                        }
                        PressButton {
                            id: savePill
                            objectName: "keypadSaveButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 48
                            enabled: rules.canSave
                            restingOpacity: 1
                            focusRadius: 27
                            onClicked: rules.save()
                            contentItem: Text {
                                objectName: "keypadSaveText"
                                text: rules.saveTitle
                                font.pixelSize: 16
                                font.bold: true
                                color: "white"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                objectName: "keypadSaveFill"
                                radius: 24
                                color: savePill.enabled ? "black" : "#C7C7CC"
                            }
                        }
                    }
                    Text {
                        objectName: "scanMessage"
                        Layout.fillWidth: true
                        visible: scanButton.scan.message !== ""
                        text: scanButton.scan.message
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "keypadSaveError"
                        Layout.fillWidth: true
                        visible: rules.saveError !== ""
                        text: rules.saveError
                        font: Theme.fontCaption
                        color: Theme.destructive
                        wrapMode: Text.WordWrap
                    }
                }
                Keypad {
                    objectName: "keypad"
                    Layout.fillWidth: true
                    footRadius: 14
                    visible: !sheet.typing
                    onKeyPressed: id => rules.pressKey(id)
                }
            }
        }
    }

    // "Select Date": the calendar; a day picked takes effect at once, "Done" closes.
    Loader {
        id: dateHost
        objectName: "dateSheetLoader"
        active: false
        sourceComponent: BookSheet {
            id: dateSheet
            cardName: "dateSheet"
            sheetWidth: 340
            firstFocus: dateField
            onClosed: dateHost.active = false
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Select Date"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
            DateField {
                id: dateField
                objectName: "entryDateField"
                Layout.fillWidth: true
                selection: rules.date
                onChosen: date => rules.date = date
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: dateField.open ? 300 : 0
            }
            PrimaryButton {
                objectName: "dateDone"
                Layout.fillWidth: true
                text: "Done"
                onClicked: dateSheet.close()
            }
        }
    }

    Alert {
        id: deleteAlert
        objectName: "keypadDeleteAlert"
        title: "Delete this transaction?"
        primaryText: "Delete"
        cancelText: "Keep it"
        destructive: true
        onPrimary: {
            deleteAlert.shown = false
            rules.deleteEntry()
        }
        onCancel: deleteAlert.shown = false
    }
}
