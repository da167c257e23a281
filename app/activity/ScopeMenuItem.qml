import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// A time scope in the activity list's menu, with a checkmark while it is the one in force.
MenuItem {
    id: item
    property bool checkedMark: false
    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: "black"
        }
        Symbol {
            objectName: "activityScopeCheck"
            visible: item.checkedMark
            symbol: "checkmark"
            size: 13
        }
    }
}
