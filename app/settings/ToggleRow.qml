import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A settings switch row: the title, a space and the switch, in the table-row look, never selected.
// The switch takes the keys (Tab, Space); `toggled` carries its new state for the host to store.
TableRow {
    id: row
    property string title
    property bool checked: false
    signal toggled(bool on)
    actionable: false

    contentItem: RowLayout {
        Text {
            Layout.fillWidth: true
            text: row.title
            font: Theme.fontBody
            color: Theme.textPrimary
            wrapMode: Text.WordWrap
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
}
