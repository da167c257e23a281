import QtQuick
import Vorstel.Design
import Vorstel.Controls

// One sidebar row: the symbol in a 24 × 20 frame and, unless folded, the title (semibold when
// selected). A selected row sits on a rounded tile. `companion` draws the assistant's companion dot
// in place of the symbol.
Item {
    id: row
    property string icon
    property string title
    property bool collapsed: false
    property bool selected: false
    property bool companion: false
    signal clicked()
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        radius: 10
        color: row.selected ? Theme.surfaceTertiary : (area.containsMouse ? Qt.rgba(0, 0, 0, 0.03) : "transparent")

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 10
            spacing: 12
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 20
                Symbol {
                    anchors.centerIn: parent
                    visible: !row.companion
                    symbol: row.icon
                    size: 18
                }
                Rectangle {
                    visible: row.companion
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    radius: 9
                    color: Theme.textPrimary
                    Rectangle {
                        anchors.centerIn: parent
                        width: 6
                        height: 6
                        radius: 3
                        color: Theme.textInverted
                    }
                }
            }
            Text {
                visible: !row.collapsed
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                font.pixelSize: Theme.fontBody.pixelSize
                font.weight: row.selected ? Font.DemiBold : Font.Normal
                color: Theme.textPrimary
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
