import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// One row of a list of amounts: the name on the left, the amount on the right (figures of equal
// width), and a divider under it unless it is the last.
ColumnLayout {
    id: row
    property string name
    property string amount
    property bool last: false
    property bool strong: false
    property real padding: 12
    Layout.fillWidth: true
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: row.padding
        Layout.bottomMargin: row.padding
        Text {
            objectName: "amountRowName"
            Layout.fillWidth: true
            text: row.name
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: row.strong ? Font.DemiBold : Font.Medium
            color: "black"
        }
        Text {
            objectName: "amountRowAmount"
            text: row.amount
            font.pixelSize: 15
            font.weight: Font.DemiBold
            font.family: Theme.fontMonospacedNumber.family
            color: "black"
        }
    }
    Rectangle {
        visible: !row.last
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#EBEBEF"
    }
}
