import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One on/off setting: a title, a subtitle whenever `hasSubtitle`, and the switch. Only the switch
// responds; it emits `toggled(on)` and the host sets `checked` back.
RowLayout {
    id: row
    property string title
    property string subtitle
    property bool hasSubtitle: subtitle !== ""
    property bool checked: false
    signal toggled(bool on)

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: row.title
            font: Theme.fontBodyMedium
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            visible: row.hasSubtitle
            text: row.subtitle
            font: Theme.fontCaption
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
    ToggleSwitch {
        objectName: "toggleRowSwitch"
        checked: row.checked
        Accessible.name: row.title
        onToggled: row.toggled(checked)
    }
}
