pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Compact

// The month at a glance on the compact home: the greeting, what was kept in the chosen month with
// its change against the month before, six month columns (a click or Space chooses one) and the
// month's money in, money out and, for a business, the tax to set aside. HomeSummaryModel works
// out every figure.
ColumnLayout {
    id: summary
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    HomeSummaryModel {
        id: rules
        objectName: "homeSummaryRules"
        services: summary.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            objectName: "homeGreeting"
            Layout.fillWidth: true
            text: rules.greeting
            font: Theme.fontTitleLarge
            color: Theme.textPrimary
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "homeSubtitle"
            text: rules.subtitle
            font: Theme.fontBody
            color: Theme.textSecondary
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            text: "What you kept"
            font: Theme.fontBody
            color: Theme.textSecondary
        }
        RowLayout {
            spacing: 10
            Text {
                id: kept
                objectName: "homeKept"
                text: rules.keptText
                font.pixelSize: 44
                font.bold: true
                color: Theme.textPrimary
            }
            Rectangle {
                objectName: "homeChangeBadge"
                visible: rules.hasChange
                Layout.alignment: Qt.AlignBaseline
                implicitWidth: changeText.implicitWidth + 16
                implicitHeight: changeText.implicitHeight + 8
                radius: height / 2
                color: Theme.surfaceSecondary
                Text {
                    id: changeText
                    objectName: "homeChangeText"
                    anchors.centerIn: parent
                    text: rules.changeText
                    font: Theme.fontCaptionBold
                    color: rules.changeUp ? Theme.textPrimary : Theme.destructive
                }
            }
        }
        Text {
            objectName: "homeMonth"
            text: rules.monthText
            font: Theme.fontBody
            color: Theme.textSecondary
        }
    }

    RowLayout {
        objectName: "homeChart"
        Layout.fillWidth: true
        Layout.preferredHeight: 100
        spacing: 12
        Repeater {
            model: rules.months
            delegate: PressButton {
                id: bar
                required property var modelData
                objectName: "homeMonthColumn_" + modelData.monthsAgo
                Layout.fillWidth: true
                Layout.fillHeight: true
                focusRadius: 8
                Accessible.name: modelData.accessibleName
                onClicked: rules.select(bar.modelData.monthsAgo)
                contentItem: Item {
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 8
                        Rectangle {
                            objectName: "homeMonthBar"
                            Layout.fillWidth: true
                            Layout.preferredHeight: bar.modelData.barHeight
                            radius: 6
                            color: bar.modelData.selected ? Theme.textPrimary : Theme.surfaceTertiary
                            Behavior on Layout.preferredHeight { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: bar.modelData.label
                            font: bar.modelData.selected ? Theme.fontCaptionBold : Theme.fontCaption
                            color: bar.modelData.selected ? Theme.textPrimary : Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "homeMonthCard"
        Layout.fillWidth: true
        implicitHeight: cardRows.implicitHeight
        radius: 18
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        component CardRow: RowLayout {
            id: cardRow
            property string symbol
            property string title
            property string amount
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 14
            Item {
                implicitWidth: 24
                implicitHeight: 18
                Symbol {
                    anchors.centerIn: parent
                    symbol: cardRow.symbol
                    size: 14
                }
            }
            Text {
                Layout.fillWidth: true
                text: cardRow.title
                font: Theme.fontBodyMedium
                color: Theme.textPrimary
            }
            Text {
                text: cardRow.amount
                font: Theme.fontMonospacedNumber
                color: Theme.textPrimary
            }
        }
        component CardDivider: Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        ColumnLayout {
            id: cardRows
            width: parent.width
            spacing: 0
            CardRow {
                objectName: "homeMoneyIn"
                symbol: "arrow.up.right"
                title: "Money in"
                amount: rules.incomeText
            }
            CardDivider {}
            CardRow {
                objectName: "homeMoneyOut"
                symbol: "arrow.down.right"
                title: "Money out"
                amount: rules.expensesText
            }
            CardDivider { visible: rules.showsTax }
            CardRow {
                objectName: "homeTaxRow"
                visible: rules.showsTax
                symbol: "percent"
                title: "Set aside for tax"
                amount: rules.taxText
            }
        }
    }
}
