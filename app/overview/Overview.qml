pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// The overview page: title and business, "New", the period pills, the net profit, the "For You"
// observation (when there is one), the six-month chart, six cards and the eight newest
// transactions. Every figure and text comes ready from the model.
Rectangle {
    id: page
    required property OverviewModel model
    signal addRequested()
    // The For You card's action: the sidebar section to open, or the compact view's workspace page.
    signal sectionRequested(string section)
    signal pageRequested(string key)
    color: Theme.background

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: scroller.width - 64
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        text: "Overview"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "overviewBusinessName"
                        text: page.model.businessName
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    objectName: "newButton"
                    Layout.alignment: Qt.AlignTop
                    large: true
                    implicitHeight: 40
                    leftPadding: 8
                    rightPadding: 8
                    text: "New"
                    symbol: "plus"
                    onClicked: page.addRequested()
                }
            }

            PillPicker {
                objectName: "periodPicker"
                font: Theme.fontCaptionMedium
                pillHeight: 28
                pillPadding: 14
                options: page.model.scopes
                selection: page.model.scope
                onChosen: option => page.model.scope = option
            }

            ColumnLayout {
                spacing: 4
                Text {
                    objectName: "netProfitCaption"
                    text: page.model.netProfitCaption
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "netProfitValue"
                    text: page.model.netProfit
                    font.pixelSize: 48
                    font.bold: true
                    color: Theme.textPrimary
                }
            }

            Card {
                objectName: "forYouCard"
                Layout.fillWidth: true
                Layout.preferredHeight: forYouLines.implicitHeight + 32
                visible: page.model.forYouShown
                Item {
                    anchors.fill: parent
                    ColumnLayout {
                        id: forYouLines
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        Text {
                            text: "For You"
                            font: Theme.fontCaptionBold
                            color: Theme.textSecondary
                        }
                        Text {
                            objectName: "forYouHeadline"
                            Layout.fillWidth: true
                            text: page.model.forYouHeadline
                            font: Theme.fontHeadline
                            color: Theme.textPrimary
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            objectName: "forYouExplanation"
                            Layout.fillWidth: true
                            text: page.model.forYouExplanation
                            font: Theme.fontBody
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                        SecondaryButton {
                            objectName: "forYouAction"
                            visible: page.model.forYouSection !== "" || page.model.forYouPage !== ""
                            text: page.model.forYouAction
                            onClicked: {
                                if (page.model.forYouPage !== "")
                                    page.pageRequested(page.model.forYouPage)
                                else
                                    page.sectionRequested(page.model.forYouSection)
                            }
                        }
                    }
                }
            }

            ProfitChart {
                objectName: "profitChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 130
                months: page.model.months
                upShare: page.model.chartUpShare
                downShare: page.model.chartDownShare
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: page.model.cards
                    delegate: StatCard {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                    }
                }
            }

            Text {
                text: "Recent transactions"
                font: Theme.fontHeadline
                color: Theme.textPrimary
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    objectName: "recentRows"
                    model: page.model.recent
                    delegate: RecentRow {
                        Layout.fillWidth: true
                    }
                }
                // Nothing recorded yet: one line and the first step.
                ColumnLayout {
                    objectName: "recentEmpty"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    visible: page.model.recent.count === 0
                    spacing: 10
                    Text {
                        objectName: "recentEmptyText"
                        text: "No transactions yet."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                    SecondaryButton {
                        objectName: "recentEmptyAdd"
                        text: "Add a transaction"
                        onClicked: page.addRequested()
                    }
                }
            }
        }
    }
}
