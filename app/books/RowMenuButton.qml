pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The "…" button at the end of a book row and its menu: one item per text of `items`, "Delete" in
// the design's red. A chosen item emits `chosen` with its text. With no items the button stays in
// its place, disabled, and opens nothing. `name` prefixes the object names ("quoteMenu_Delete").
PressButton {
    id: button
    property var items: []
    property string name
    signal chosen(string item)
    implicitWidth: 28
    implicitHeight: 28
    enabled: items.length > 0
    Accessible.name: "More"
    onClicked: menu.openBeside(button)
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            symbol: "ellipsis"
            size: 16
        }
    }

    Menu {
        id: menu
        objectName: button.name
        Repeater {
            model: button.items
            delegate: MenuItem {
                required property string modelData
                objectName: button.name + "_" + modelData
                text: modelData
                destructive: modelData === "Delete"
                onTriggered: button.chosen(modelData)
            }
        }
    }
}
