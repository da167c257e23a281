pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// A customer's statement: the range, the opening balance, the lines with their running balance
// (scrolling within 160 to 280 points), the balance owing, and the customer's unused credits with
// "Apply to …" and "Refund". Every rule lives in StatementSheetModel. The close button or Escape
// closes it; applying and refunding leave it open.
BookSheet {
    id: sheet
    required property ScreenServices services
    required property string clientName
    readonly property alias rules: rules
    cardName: "statementSheet"
    sheetWidth: 640
    firstFocus: closeButton

    StatementSheetModel {
        id: rules
        objectName: "statementSheetRules"
        clientName: sheet.clientName
        services: sheet.services
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "statementTitle"
            Layout.fillWidth: true
            text: rules.title
            font: Theme.fontTitle
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        CloseButton {
            id: closeButton
            objectName: "statementCloseButton"
            onClicked: sheet.close()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        z: fromField.open || toField.open ? 10 : 0
        spacing: 12
        FormField {
            Layout.fillWidth: true
            label: "From"
            DateField {
                id: fromField
                objectName: "statementFromField"
                Layout.fillWidth: true
                selection: rules.from
                onChosen: date => rules.from = date
            }
        }
        FormField {
            Layout.fillWidth: true
            label: "To"
            DateField {
                id: toField
                objectName: "statementToField"
                Layout.fillWidth: true
                selection: rules.to
                onChosen: date => rules.to = date
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Opening balance"
            font: Theme.fontBody
            color: Theme.textSecondary
        }
        Text {
            objectName: "statementOpening"
            text: rules.opening
            font: Theme.fontMonospacedNumber
            color: Theme.textPrimary
        }
    }
    Basic.ScrollView {
        objectName: "statementLines"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(160, Math.min(280, linesColumn.implicitHeight))
        contentWidth: availableWidth
        clip: true
        Basic.ScrollBar.vertical.policy: linesColumn.implicitHeight > 280 ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AsNeeded

        ColumnLayout {
            id: linesColumn
            width: parent.width
            spacing: 0
            Repeater {
                model: rules.lines
                delegate: TableRow {
                    id: line
                    objectName: "statementLine"
                    required property string date
                    required property string description
                    required property string charge
                    required property string credit
                    required property string balance
                    Layout.fillWidth: true
                    actionable: false
                    implicitHeight: 32
                    RowLayout {
                        x: line.leftPadding
                        y: line.topPadding
                        width: line.availableWidth
                        height: line.availableHeight
                        spacing: 8
                        Text {
                            objectName: "lineDate"
                            Layout.preferredWidth: 100
                            text: line.date
                            font: Theme.fontCaption
                            color: Theme.textSecondary
                        }
                        Text {
                            objectName: "lineDescription"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            text: line.description
                            font: Theme.fontCaption
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "lineCharge"
                            Layout.preferredWidth: 90
                            horizontalAlignment: Text.AlignRight
                            text: line.charge
                            font.family: Theme.fontMonospacedNumber.family
                            font.pixelSize: Theme.fontCaption.pixelSize
                            color: Theme.textPrimary
                        }
                        Text {
                            objectName: "lineCredit"
                            Layout.preferredWidth: 90
                            horizontalAlignment: Text.AlignRight
                            text: line.credit
                            font.family: Theme.fontMonospacedNumber.family
                            font.pixelSize: Theme.fontCaption.pixelSize
                            color: Theme.textPrimary
                        }
                        Text {
                            objectName: "lineBalance"
                            Layout.preferredWidth: 100
                            horizontalAlignment: Text.AlignRight
                            text: line.balance
                            font.family: Theme.fontMonospacedNumber.family
                            font.pixelSize: Theme.fontCaption.pixelSize
                            font.weight: Font.DemiBold
                            color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Balance owing"
            font: Theme.fontBodyMedium
            color: Theme.textPrimary
        }
        Text {
            objectName: "statementClosing"
            text: rules.closing
            font.family: Theme.fontMonospacedNumber.family
            font.pixelSize: Theme.fontMonospacedNumber.pixelSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
    }
    ColumnLayout {
        objectName: "statementCredits"
        Layout.fillWidth: true
        visible: rules.credits.count > 0
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }
        Text {
            text: "Unused credit"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        Repeater {
            model: rules.credits
            delegate: RowLayout {
                id: credit
                objectName: "creditRow"
                required property string creditId
                required property string label
                required property bool refundable
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "creditLabel"
                    Layout.fillWidth: true
                    text: credit.label
                    font: Theme.fontBody
                    color: Theme.textPrimary
                }
                SecondaryButton {
                    objectName: "applyCreditButton"
                    visible: rules.applyTitle !== ""
                    text: rules.applyTitle
                    onClicked: rules.apply(credit.creditId)
                }
                SecondaryButton {
                    objectName: "refundCreditButton"
                    visible: credit.refundable
                    text: "Refund"
                    onClicked: rules.refund(credit.creditId)
                }
            }
        }
        ProblemLine {
            objectName: "statementProblem"
            Layout.fillWidth: true
            problem: rules.error
        }
    }
}
