import QtQuick
import Vorstel.Controls

// A small capsule title bar: a leading symbol, the title and an optional trailing symbol, black on
// light grey with a thin outline.
Rectangle {
    id: capsule
    property string title
    property string leadingIcon
    property string trailingIcon

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: "#F2F2F7"
    border.width: 1
    border.color: "#E5E5EA"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: capsule.leadingIcon
            size: 11
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.title
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "black"
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: capsule.trailingIcon !== ""
            symbol: capsule.trailingIcon
            size: 10
        }
    }
}
