pragma ComponentBehavior: Bound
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
    // The text shown for each option, in the order of `options`; an option without one shows as
    // it is.
    property var titles: []
    // A symbol name drawn before the value; none when empty.
    property string icon: ""
    readonly property alias menu: menu
    signal chosen(var option)

    function titleOf(option) {
        const at = picker.options.indexOf(option)
        return at >= 0 && at < picker.titles.length ? picker.titles[at] : String(option)
    }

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
                objectName: "value"
                anchors.verticalCenter: parent.verticalCenter
                text: picker.titleOf(picker.selection)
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
                id: item
                required property var modelData
                text: picker.titleOf(modelData)
                onTriggered: picker.chosen(item.modelData)
            }
        }
    }
}
