import QtQuick
import Vorstel.Design
import Vorstel.Controls

// One sidebar row: the symbol in a 24 × 20 frame and, unless folded, the title (semibold when
// selected). A selected row sits on a rounded tile. `companion` draws the assistant's companion dot
// in place of the symbol. Tab reaches the row; Return or Space then does what a click does.
Item {
    id: row
    property string icon
    property string title
    property bool collapsed: false
    property bool selected: false
    property bool companion: false
    signal clicked()
    implicitHeight: 36
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            // Auto-repeat of a held key is not another press.
            if (!event.isAutoRepeat) row.clicked()
            event.accepted = true
        }
    }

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
                    objectName: "sidebarRowSymbol"
                    anchors.centerIn: parent
                    visible: !row.companion
                    symbol: row.icon
                    size: 18
                }
                Rectangle {
                    objectName: "sidebarRowCompanion"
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
    // Round the tile, not the whole row width.
    FocusRing {
        shown: row.activeFocus
        gap: 0
        anchors.leftMargin: 12
        anchors.rightMargin: 12
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
