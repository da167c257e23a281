pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Statements

// "Financial Statements": a page for a page stack. "Done" at the top emits `done` (the host pops
// the page); under the title, the statement pills ("P&L", "Balance Sheet", "Cash Flow"), the
// period pills (not for the balance sheet) with "Accounting GL Mode" at the trailing end, and the
// chosen statement's card. Every rule and wording lives in FinancialStatementsModel.
FocusScope {
    id: page
    required property ScreenServices services
    readonly property string title: "Financial Statements"
    readonly property alias statements: rules
    signal done()

    objectName: "financialStatementsPage"
    implicitWidth: 560
    implicitHeight: 640

    FinancialStatementsModel {
        id: rules
        objectName: "financialStatementsRules"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: "#FAFAFA"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: 48
            PressButton {
                id: doneButton
                objectName: "statementsDone"
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                Accessible.name: "Done"
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
            Text {
                objectName: "statementsTitle"
                anchors.centerIn: parent
                text: page.title
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
        }

        Flickable {
            id: scroller
            objectName: "statementsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 12 + 60
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            ColumnLayout {
                id: column
                x: 20
                y: 12
                width: scroller.width - 40
                spacing: 20

                PillPicker {
                    objectName: "statementPicker"
                    Accessible.name: "Statement"
                    options: [0, 1, 2]
                    titles: rules.statements
                    selection: rules.statement
                    onChosen: option => rules.statement = option
                }

                // The periods and the switch share a row where they fit, else the switch goes under.
                GridLayout {
                    id: periodRow
                    readonly property bool oneRow: width >= periodPicker.implicitWidth + modeToggle.implicitWidth + 36
                    Layout.fillWidth: true
                    columns: oneRow ? 3 : 1
                    columnSpacing: 12
                    rowSpacing: 10
                    PillPicker {
                        id: periodPicker
                        objectName: "statementPeriodPicker"
                        Accessible.name: "Period"
                        visible: rules.periodShown
                        options: rules.periods
                        selection: rules.period
                        font: Qt.font({ pixelSize: 13, weight: Font.Medium })
                        pillPadding: 12
                        onChosen: option => rules.period = option
                    }
                    Item {
                        visible: periodRow.oneRow
                        Layout.fillWidth: true
                    }
                    ToggleSwitch {
                        id: modeToggle
                        objectName: "accountingModeToggle"
                        Layout.maximumWidth: 190
                        text: "Accounting GL Mode"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        checked: rules.accountingMode
                        onToggled: rules.accountingMode = checked
                    }
                }

                StatementCard {
                    Layout.fillWidth: true
                    lines: rules.lines
                }
            }

            FocusInView {
                flickable: scroller
            }
        }
    }
}
