import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One row of the Settings page: the title in medium weight, the value in the secondary colour on
// one line, and a chevron. A click, Return or Space emits `activated`; Tab reaches it.
TableRow {
    id: row
    property string title
    property string value
    Accessible.name: value === "" ? title : title + ", " + value

    contentItem: RowLayout {
        spacing: 8
        Text {
            text: row.title
            font: Theme.fontBodyMedium
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "settingsRowValue"
            Layout.maximumWidth: row.width * 0.6
            text: row.value
            font: Theme.fontBody
            color: Theme.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Symbol {
            symbol: "chevron.right"
            tint: "textTertiary"
            size: 11
        }
    }
}
