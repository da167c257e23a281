pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// One entry of the activity list, the whole row one button: its day's caption above the first row
// of a day, the icon, the title over the category (and the source, and a paperclip for a receipt),
// and the amount, under the struck previous amount and "EDITED" for a corrected one. The rows of a
// day share one white card: the first rounds its top, the last its bottom, a divider between.
ColumnLayout {
    id: row
    required property string key
    required property string group
    required property bool first
    required property bool last
    required property string icon
    required property string title
    required property string detail
    required property bool receipt
    required property string amount
    required property string previous
    signal chosen(string key)
    spacing: 0

    // The category line's whole width, so the paperclip follows it: measured apart from the line
    // itself, whose own width follows an earlier, shorter layout.
    TextMetrics {
        id: detailMetrics
        font.pixelSize: 12
        text: row.detail
    }

    Caption {
        objectName: "activityGroup"
        visible: row.first
        Layout.topMargin: 14
        Layout.bottomMargin: 8
        Layout.leftMargin: 4
        text: row.group
    }
    PressButton {
        id: button
        objectName: "activityRow"
        Layout.fillWidth: true
        implicitHeight: 64
        focusGap: -2
        scale: 1
        Accessible.name: row.title + ", " + row.amount
        onClicked: row.chosen(row.key)
        background: Item {
            // The card: a rectangle rounded at both ends, its far corners squared off where the day
            // goes on above or below.
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "white"
                border.width: 1
                border.color: "#EBEBEF"
            }
            Rectangle {
                visible: !row.first
                x: 1
                width: parent.width - 2
                height: 16
                color: "white"
            }
            Rectangle {
                visible: !row.last
                x: 1
                y: parent.height - 16
                width: parent.width - 2
                height: 16
                color: "white"
            }
            Rectangle {
                visible: !row.last
                x: 68
                y: parent.height - 1
                width: parent.width - 68
                height: 1
                color: "#EBEBEF"
            }
            // The card's sides along the squared-off parts only, clear of the rounded corners.
            Repeater {
                model: row.first && row.last ? [] : [0, 1]
                Rectangle {
                    required property int modelData
                    x: modelData === 0 ? 0 : parent.width - 1
                    y: row.first ? parent.height - 16 : 0
                    width: 1
                    height: row.first || row.last ? 16 : parent.height
                    color: "#EBEBEF"
                }
            }
        }
        contentItem: RowLayout {
            spacing: 12
            TransactionIconView {
                Layout.leftMargin: 14
                symbol: row.icon
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "activityTitle"
                    Layout.fillWidth: true
                    text: row.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                    elide: Text.ElideRight
                }
                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        objectName: "activityDetail"
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(detailMetrics.advanceWidth) + 1
                        text: row.detail
                        font.pixelSize: 12
                        color: "#8E8E93"
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: row.receipt
                        text: "\u00B7"
                        font.pixelSize: 12
                        color: "#8E8E93"
                    }
                    Symbol {
                        objectName: "activityReceipt"
                        visible: row.receipt
                        symbol: "paperclip"
                        tint: "textSecondary"
                        size: 11
                    }
                }
            }
            ColumnLayout {
                Layout.rightMargin: 14
                spacing: 2
                RowLayout {
                    visible: row.previous !== ""
                    Layout.alignment: Qt.AlignRight
                    spacing: 6
                    Text {
                        objectName: "activityPrevious"
                        text: row.previous
                        font.pixelSize: 12
                        font.strikeout: true
                        color: "#8E8E93"
                    }
                    Text {
                        objectName: "activityEdited"
                        leftPadding: 4
                        rightPadding: 4
                        topPadding: 1
                        bottomPadding: 1
                        text: "EDITED"
                        font.pixelSize: 9
                        font.weight: Font.Bold
                        color: "#8E8E93"
                        Rectangle {
                            anchors.fill: parent
                            z: -1
                            radius: 4
                            color: "#F4F4F6"
                        }
                    }
                }
                Text {
                    objectName: "activityAmount"
                    Layout.alignment: Qt.AlignRight
                    text: row.amount
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                }
            }
        }
    }
}
