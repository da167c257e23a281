import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// A titled switch of the compact settings page: the title over its subtitle, and the switch, which
// Tab reaches and Space flips. `toggled` carries the new state for the page to store.
RowLayout {
    id: row
    property string title
    property string subtitle
    property bool checked: false
    signal toggled(bool on)
    Layout.fillWidth: true
    Layout.margins: 16
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "black"
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            visible: row.subtitle !== ""
            text: row.subtitle
            font.pixelSize: 12
            color: "#6E6E73"
            wrapMode: Text.WordWrap
        }
    }
    ToggleSwitch {
        objectName: row.objectName === "" ? "" : row.objectName + "Switch"
        checked: row.checked
        Accessible.name: row.title
        onToggled: {
            row.toggled(checked)
            checked = Qt.binding(() => row.checked)
        }
    }
}
