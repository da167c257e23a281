import QtQuick
import Vorstel.Design
import Vorstel.Controls

// One row of the window's own file dialog: a folder or a file, by its symbol and name. Grey while
// hovered, darker while picked or the list's current row. A click emits `picked` with the keys held,
// a double click `opened`.
Rectangle {
    id: row
    required property int index
    required property string name
    required property url url
    required property bool isFolder
    required property bool selected
    property bool current: false
    signal picked(int modifiers)
    signal opened()

    implicitHeight: 34
    color: selected || current ? Theme.surfaceTertiary : (area.containsMouse ? Theme.surfaceSecondary : "transparent")

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.isFolder ? "folder" : "doc.text"
            tint: row.isFolder ? "textPrimary" : "textSecondary"
            size: 15
        }
        Text {
            objectName: "fileName"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 15 * Icons.pixelsPerPoint - parent.spacing
            text: row.name
            font: Theme.fontBody
            color: Theme.textPrimary
            elide: Text.ElideMiddle
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: mouse => row.picked(mouse.modifiers)
        onDoubleClicked: row.opened()
    }
}
