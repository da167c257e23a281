import QtQuick
import Vorstel.Design
import Vorstel.Controls

// One sidebar row: the symbol in a 24 × 20 frame and, unless folded, the title (semibold when
// selected). A selected row sits on a rounded tile. `companion` draws the assistant's companion dot
// in place of the symbol, or, given a `character`, the living companion in place of the dot and the
// title (it takes the pointer itself, and Return, Space and the Menu key reach it). Tab reaches the
// row; Return or Space then does what a click does.
Item {
    id: row
    property string icon
    property string title
    // What the row shows; the page's title unless the page is named otherwise for this book.
    property string label: title
    property bool collapsed: false
    property bool selected: false
    property bool companion: false
    property Component character: null
    readonly property var characterItem: characterLoader.item
    signal clicked()
    implicitHeight: 36
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: row.label
    Accessible.onPressAction: row.clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            // Auto-repeat of a held key is not another press.
            if (!event.isAutoRepeat) {
                if (row.characterItem) row.characterItem.tap()
                else row.clicked()
            }
            event.accepted = true
        } else if (event.key === Qt.Key_Menu && row.characterItem) {
            row.characterItem.openMenu()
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
                    visible: row.companion && !characterLoader.active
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
                visible: !row.collapsed && !characterLoader.active
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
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
        enabled: !characterLoader.active
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
    Loader {
        id: characterLoader
        objectName: "sidebarRowCharacter"
        anchors.fill: parent
        active: row.companion && row.character !== null
        sourceComponent: row.character
    }
}
