import QtQuick
import QtQuick.Layouts

// A white card with 18-point corners and a 1-point border, its content in a column.
Rectangle {
    id: card
    default property alias content: column.data
    property real padding: 16
    property real spacing: 14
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
