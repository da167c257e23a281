import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The manual journal sheet, over the whole window (dimmed behind it): the date and memo, one row
// per line (an account of the chart, a debit, a credit), "Add line" and the totals, the error line
// and "Cancel" / "Post journal". Every rule lives in JournalSheetModel. The sheet opens when it is
// made; Cancel, Escape or a posted journal close it, and `closed` tells the host.
Item {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    signal closed()

    JournalSheetModel {
        id: rules
        objectName: "journalSheetRules"
        services: sheet.services
        onPosted: popup.close()
    }

    Component.onCompleted: popup.open()

    Basic.Popup {
        id: popup
        objectName: "journalSheetPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.min(48, parent.height - height - 16))
        width: 560
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        // The keyboard starts on the date field's box, the first control of the sheet.
        onOpened: dateField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        onClosed: sheet.closed()

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        // Named for the window's tests: the sheet's whole card.
        background: Item {
            objectName: "journalSheet"
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 16

            Text {
                objectName: "journalSheetTitle"
                text: "New journal"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            RowLayout {
                Layout.fillWidth: true
                z: dateField.open ? 10 : 0
                spacing: 12
                FormField {
                    Layout.preferredWidth: 200
                    label: "Date"
                    DateField {
                        id: dateField
                        objectName: "journalDateField"
                        Layout.fillWidth: true
                        selection: rules.date
                        onChosen: date => rules.date = date
                    }
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Memo"
                    Field {
                        objectName: "journalMemoField"
                        Layout.fillWidth: true
                        placeholderText: "What and why"
                        text: rules.memo
                        onTextEdited: rules.memo = text
                    }
                }
            }
            Repeater {
                objectName: "journalLines"
                model: rules.lines
                RowLayout {
                    id: line
                    objectName: "journalLine"
                    required property int index
                    required property string account
                    required property string debit
                    required property string credit
                    Layout.fillWidth: true
                    z: accountSelect.open ? 10 : 0
                    spacing: 8
                    Select {
                        id: accountSelect
                        objectName: "lineAccount" + line.index
                        Layout.fillWidth: true
                        options: rules.accountIds
                        titles: rules.accountTitles
                        selection: line.account
                        placeholder: ""
                        onChosen: option => rules.setAccount(line.index, option)
                    }
                    Field {
                        objectName: "lineDebit" + line.index
                        Layout.preferredWidth: 100
                        placeholderText: "Debit"
                        text: line.debit
                        onTextEdited: rules.setDebit(line.index, text)
                    }
                    Field {
                        objectName: "lineCredit" + line.index
                        Layout.preferredWidth: 100
                        placeholderText: "Credit"
                        text: line.credit
                        onTextEdited: rules.setCredit(line.index, text)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SecondaryButton {
                    id: addLine
                    objectName: "addJournalLine"
                    text: "Add line"
                    onClicked: rules.addLine()
                    contentItem: Row {
                        spacing: 6
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "plus"
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: addLine.text
                            font: addLine.font
                            color: Theme.textPrimary
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "journalTotals"
                    text: rules.totalsText
                    font: Theme.fontMonospacedNumber
                    color: rules.balanced ? Theme.textSecondary : Theme.destructive
                }
            }
            ProblemLine {
                objectName: "journalProblem"
                Layout.fillWidth: true
                problem: rules.error
            }
            SheetButtons {
                Layout.fillWidth: true
                title: "Post journal"
                actionEnabled: rules.canPost
                onCancel: popup.close()
                onAction: rules.post()
            }
        }
    }
}
