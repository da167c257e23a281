import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// One of the newest transactions: date, icon and title, category, and the signed amount (green
// for money in). Only the hover highlight reacts to the pointer.
Rectangle {
    id: row
    required property string date
    required property string title
    required property string category
    required property string icon
    required property bool income
    required property string amount
    implicitHeight: 44
    color: hover.containsMouse ? Theme.surfaceSecondary : "transparent"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        Text {
            Layout.preferredWidth: 70
            text: row.date
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Row {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 8
                color: Theme.surfaceSecondary
                Symbol {
                    anchors.centerIn: parent
                    symbol: row.icon
                    size: 15
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.textPrimary
            }
        }
        Text {
            Layout.preferredWidth: 140
            text: row.category
            font.pixelSize: 13
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Text {
            objectName: "recentAmount"
            Layout.preferredWidth: 100
            horizontalAlignment: Text.AlignRight
            text: row.amount
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: row.income ? "#34C759" : Theme.textPrimary
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
