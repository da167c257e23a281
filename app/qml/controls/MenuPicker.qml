import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// A compact box (40 points tall, as wide as its label) that opens a menu of the options: an
// optional symbol, the title of `selection` and a chevron. Choosing an item emits `chosen`; the
// menu marks no item as current. Controlled: the host sets `selection` from `chosen`.
Item {
    id: picker
    property var options: []
    property var selection
    property var title: option => String(option)
    // A symbol name drawn before the value; none when empty.
    property string icon: ""
    readonly property alias menu: menu
    signal chosen(var option)

    implicitWidth: box.implicitWidth
    implicitHeight: 40
    width: implicitWidth
    height: implicitHeight

    PressButton {
        id: box
        anchors.fill: parent
        leftPadding: 12
        rightPadding: 12
        onClicked: menu.open()

        contentItem: Row {
            spacing: 8
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: picker.icon !== ""
                symbol: picker.icon
                size: 14
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: picker.title(picker.selection)
                color: Theme.textPrimary
                font: Theme.fontBody
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                tint: "textSecondary"
                size: 11
            }
        }
        background: Rectangle {
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }

    Menu {
        id: menu
        y: picker.height + 4
        Repeater {
            model: picker.options
            MenuItem {
                required property var modelData
                text: picker.title(modelData)
                onTriggered: picker.chosen(modelData)
            }
        }
    }
}
