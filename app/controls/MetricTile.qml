import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A small card of a symbol tile, a chevron, a caption and a value; a click emits `clicked`.
PressButton {
    id: tile
    property string symbol
    property string title
    property string detail

    text: title
    padding: 16
    focusRadius: 17
    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Rectangle {
                implicitWidth: 32
                implicitHeight: 32
                radius: 8
                color: Theme.surfaceSecondary
                Symbol {
                    anchors.centerIn: parent
                    symbol: tile.symbol
                    size: 14
                }
            }
            Item { Layout.fillWidth: true }
            Symbol {
                symbol: "chevron.right"
                tint: "textSecondary"
                size: 11
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: tile.title
                font: Theme.fontCaptionMedium
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: tile.detail
                font: Theme.fontBodyBold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
        }
    }
    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
}
