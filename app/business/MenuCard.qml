import QtQuick
import QtQuick.Layouts

// A white card of menu rows (or fields): corner radius 18, a 1-point "EBEBEF" border; its rows
// stack without spacing, separated by the host's MenuDivider.
Rectangle {
    id: card
    default property alias content: column.data
    property real padding: 0
    property real spacing: 0
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 18
    color: "white"
    border.width: 1
    border.color: "#EBEBEF"
    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: card.spacing
    }
}
