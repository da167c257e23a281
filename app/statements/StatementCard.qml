pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Shell

// One statement card: white, corner radius 18, a thin "EBEBEF" outline, 18 points of padding and
// 14 between its lines. A line is a caption (11-point bold grey, spaced letters), the title
// caption with the "BALANCED ✓" badge, the headline (its amount red below zero), a divider, a
// note, or a row: the label (with a grey subtitle under it) and the amount at the trailing end.
Rectangle {
    id: card
    property RowListModel lines

    objectName: "statementCard"
    implicitHeight: linesColumn.implicitHeight + 36
    radius: 18
    color: "white"
    border.width: 1
    border.color: "#EBEBEF"

    ColumnLayout {
        id: linesColumn
        x: 18
        y: 18
        width: card.width - 36
        spacing: 14

        Repeater {
            model: card.lines
            delegate: ColumnLayout {
                id: line
                required property string kind
                required property string label
                required property string subtitle
                required property string amount
                required property bool bold
                required property bool negative
                required property bool badge
                required property bool spaced
                objectName: "statementLine_" + kind
                Layout.fillWidth: true
                Layout.topMargin: spaced ? 4 : 0
                spacing: 0

                RowLayout {
                    visible: line.kind === "caption" || line.kind === "title"
                    Layout.fillWidth: true
                    Text {
                        objectName: "statementCaption"
                        text: line.label
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 1
                        color: "#8E8E93"
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        objectName: "balancedBadge"
                        visible: line.badge
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 4
                        radius: 6
                        color: Qt.rgba(0.2, 0.78, 0.35, 0.1)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: "BALANCED \u2713"
                            font.pixelSize: 9
                            font.bold: true
                            color: "#34C759"
                        }
                    }
                }
                RowLayout {
                    visible: line.kind === "headline"
                    Layout.fillWidth: true
                    Text {
                        text: line.label
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "statementHeadline"
                        text: line.amount
                        font.pixelSize: 22
                        font.bold: true
                        color: line.negative ? "#FF3B30" : "black"
                    }
                }
                Rectangle {
                    visible: line.kind === "divider"
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#E5E5EA"
                }
                Text {
                    objectName: "statementNote"
                    visible: line.kind === "note"
                    Layout.fillWidth: true
                    text: line.label
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: "#8E8E93"
                }
                RowLayout {
                    visible: line.kind === "row"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "statementLabel"
                            Layout.fillWidth: true
                            text: line.label
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            font.weight: line.bold ? Font.Bold : Font.Medium
                            color: "black"
                        }
                        Text {
                            visible: line.subtitle !== ""
                            text: line.subtitle
                            font.pixelSize: 11
                            color: "#8E8E93"
                        }
                    }
                    Text {
                        objectName: "statementAmount"
                        text: line.amount
                        font.pixelSize: 14
                        font.weight: line.bold ? Font.Bold : Font.DemiBold
                        color: "black"
                    }
                }
            }
        }
    }
}
