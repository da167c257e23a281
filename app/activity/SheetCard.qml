import QtQuick
import QtQuick.Layouts

// A white card of the transaction sheets: rounded, a thin light outline, its rows stacked inside
// 16 points of padding.
Rectangle {
    id: card
    default property alias rows: column.data
    property real padding: 16
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: "white"
    border.width: 1
    border.color: "#EBEBEF"
    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 0
    }
}
