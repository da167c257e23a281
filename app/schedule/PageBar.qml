import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The top of a pushed page: "Done" at the leading edge (it leaves the page and saves nothing), the
// page's title in the middle and the page's own buttons at the trailing edge.
Item {
    id: bar
    property string title
    property string doneName
    default property alias trailing: trailingRow.data
    signal done()
    Layout.fillWidth: true
    implicitHeight: 52

    PressButton {
        objectName: bar.doneName
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        onClicked: bar.done()
        contentItem: Text {
            text: "Done"
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "black"
        }
    }
    Text {
        objectName: bar.doneName + "Title"
        anchors.centerIn: parent
        text: bar.title
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: "black"
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
    }
}
