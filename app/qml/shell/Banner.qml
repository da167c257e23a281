import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The red warning line across the top of the shell: a symbol and the store's sentence, no button.
Rectangle {
    id: banner
    property string symbol
    property string text
    color: Theme.destructive
    implicitHeight: visible ? line.implicitHeight + 24 : 0

    Row {
        id: line
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: banner.symbol
            tint: "textInverted"
            size: 16
        }
        Text {
            objectName: "bannerText"
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            text: banner.text
            color: Theme.textInverted
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.WordWrap
        }
    }
}
