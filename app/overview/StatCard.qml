import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// One figure of the overview: a caption with its symbol and the amount. Not interactive.
Rectangle {
    id: card
    required property string title
    required property string icon
    required property string value
    implicitHeight: content.implicitHeight + 40
    radius: 18
    color: Theme.surface
    border.color: Theme.border
    border.width: 1

    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12
        Row {
            spacing: 6
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: card.icon
                tint: "textSecondary"
                size: 15
            }
            Text {
                objectName: "statTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
        }
        Text {
            objectName: "statValue"
            text: card.value
            font.pixelSize: 28
            font.bold: true
            color: Theme.textPrimary
        }
    }
}
