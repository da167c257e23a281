import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// One appointment of the list, a part of its group's white card: the group's heading above the
// first row, the start and length, a bar (green once done), the service (struck through and grey
// once done) over the client, and the price over "Done". A divider under every row but the last
// of its group. A click, Space or Return opens it.
ColumnLayout {
    id: row
    required property string key
    required property string time
    required property string duration
    required property string title
    required property string client
    required property string price
    required property bool done
    required property string group
    required property bool groupStart
    required property bool groupEnd
    signal opened(string key)
    spacing: 10

    Text {
        objectName: "appointmentGroup"
        visible: row.groupStart
        Layout.leftMargin: 4
        text: row.group
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: "#6E6E73"
    }
    Item {
        Layout.fillWidth: true
        Layout.bottomMargin: row.groupEnd ? 24 : 0
        implicitHeight: button.implicitHeight
        clip: true

        // The card's outline runs past the clip where the card goes on above or below this row.
        Rectangle {
            x: 0
            y: row.groupStart ? 0 : -24
            width: parent.width
            height: parent.height + (row.groupStart ? 0 : 24) + (row.groupEnd ? 0 : 24)
            radius: 18
            color: "white"
            border.width: 1
            border.color: "#EBEBEF"
        }
        Rectangle {
            visible: !row.groupEnd
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            height: 1
            color: "#EBEBEF"
        }
        PressButton {
            id: button
            objectName: "appointmentRow"
            width: parent.width
            focusGap: -3
            focusRadius: 14
            onClicked: row.opened(row.key)
            leftPadding: 16
            rightPadding: 16
            topPadding: 14
            bottomPadding: 14
            contentItem: RowLayout {
                spacing: 14
                ColumnLayout {
                    Layout.preferredWidth: 54
                    spacing: 2
                    Text {
                        objectName: "appointmentTime"
                        Layout.alignment: Qt.AlignHCenter
                        text: row.time
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: row.duration
                        font.pixelSize: 11
                        color: "#6E6E73"
                    }
                }
                Rectangle {
                    objectName: "appointmentBar"
                    implicitWidth: 2
                    implicitHeight: 44
                    radius: 1
                    color: row.done ? "#34C759" : "black"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "appointmentTitle"
                        Layout.fillWidth: true
                        text: row.title
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        font.strikeout: row.done
                        color: row.done ? "#6E6E73" : "black"
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "appointmentClient"
                        Layout.fillWidth: true
                        text: row.client
                        font.pixelSize: 13
                        color: "#6E6E73"
                        elide: Text.ElideRight
                    }
                }
                ColumnLayout {
                    spacing: 3
                    Text {
                        objectName: "appointmentPrice"
                        Layout.alignment: Qt.AlignRight
                        text: row.price
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        color: "black"
                    }
                    Text {
                        visible: row.done
                        Layout.alignment: Qt.AlignRight
                        text: "Done"
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: "#34C759"
                    }
                }
            }
        }
    }
}
