import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// One recurring item: its name over "Day 5 · Software & Subscriptions", and at the trailing edge
// its amount a month ("$12/mo"; a one-time item its own amount). With `deletable`, a trash button
// after the amount deletes the row (the schedule's rows).
RowLayout {
    id: row
    required property string key
    required property string name
    required property string line
    required property string amount
    property bool deletable: false
    property string namePrefix: "recurring"
    signal deleted(string key)
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3
        Text {
            objectName: row.namePrefix + "Name"
            Layout.fillWidth: true
            text: row.name
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: "black"
            elide: Text.ElideRight
        }
        Text {
            objectName: row.namePrefix + "Line"
            Layout.fillWidth: true
            text: row.line
            font.pixelSize: 13
            color: "#6E6E73"
            elide: Text.ElideRight
        }
    }
    Text {
        objectName: row.namePrefix + "Amount"
        text: row.amount
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: "black"
    }
    PressButton {
        objectName: row.namePrefix + "Delete"
        visible: row.deletable
        implicitWidth: 28
        implicitHeight: 28
        Accessible.name: "Delete " + row.name
        onClicked: row.deleted(row.key)
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                symbol: "trash"
                tint: "destructive"
                size: 14
            }
        }
    }
}
