import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The chat's small grey capsule button: an optional symbol, semibold text and an optional symbol
// after it.
PressButton {
    id: chip
    property string symbol: ""
    property string trailingSymbol: ""
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    background: Rectangle {
        radius: 12
        color: "#F4F4F6"
    }
    contentItem: RowLayout {
        spacing: 4
        Symbol {
            visible: chip.symbol !== ""
            symbol: chip.symbol
            size: 11
        }
        Text {
            text: chip.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: "black"
        }
        Symbol {
            visible: chip.trailingSymbol !== ""
            symbol: chip.trailingSymbol
            size: 10
        }
    }
}
