pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One category: the name, the budget figure ("$180 / $200", red "D93025" when over) and the "…"
// menu; under them, while there is a budget, a 4-point bar of this month's spending against it
// (black, or red when over). The menu's items are the model's; "Delete Column" is in red.
ColumnLayout {
    id: row
    property string name
    property string figure
    property bool over: false
    property real progress: 0
    property var menu: []
    readonly property alias menuButton: menuButton
    signal chosen(string item)

    objectName: "categoryRow_" + name
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: row.figure === "" ? 12 : 0
        spacing: 8
        Text {
            objectName: "categoryName"
            Layout.fillWidth: true
            text: row.name
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "black"
        }
        Text {
            objectName: "categoryFigure"
            visible: row.figure !== ""
            text: row.figure
            font.pixelSize: 13
            font.weight: Font.Medium
            color: row.over ? "#D93025" : "#8E8E93"
        }
        PressButton {
            id: menuButton
            objectName: "categoryMenu_" + row.name
            implicitWidth: 32
            implicitHeight: 32
            Accessible.name: "More for " + row.name
            onClicked: menu.openBeside(menuButton)
            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    symbol: "ellipsis"
                    size: 14
                    tint: "textSecondary"
                }
            }
            Menu {
                id: menu
                objectName: "categoryMenu"
                Repeater {
                    model: row.menu
                    delegate: MenuItem {
                        required property string modelData
                        objectName: "categoryMenu_" + modelData
                        text: modelData
                        destructive: modelData === "Delete Column"
                        onTriggered: row.chosen(modelData)
                    }
                }
            }
        }
    }
    Item {
        objectName: "budgetBar"
        visible: row.figure !== ""
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        implicitHeight: 4
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: "#EBEBEF"
        }
        Rectangle {
            objectName: "budgetFill"
            width: parent.width * row.progress
            height: parent.height
            radius: 2
            color: row.over ? "#D93025" : "black"
        }
    }
}
