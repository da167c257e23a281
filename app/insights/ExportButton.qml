import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// An export button of the report screens: a symbol and a title, black on light grey, or white on
// black when `primary`; a wide one puts the second symbol at its far end.
PressButton {
    id: button
    property string symbol
    property string trailingSymbol: ""
    property bool primary: false
    Layout.fillWidth: true
    // Buttons side by side share the row equally.
    Layout.preferredWidth: 1
    implicitHeight: primary ? 48 : 40
    focusRadius: 16
    Accessible.name: text
    background: Rectangle {
        radius: 14
        color: button.primary ? "black" : "#F2F2F7"
    }
    contentItem: RowLayout {
        spacing: 6
        Item {
            visible: !button.primary
            Layout.fillWidth: true
        }
        Symbol {
            Layout.leftMargin: button.primary ? 16 : 0
            symbol: button.symbol
            size: button.primary ? 14 : 13
            tint: button.primary ? "textInverted" : "textPrimary"
        }
        Text {
            text: button.text
            font.pixelSize: button.primary ? 14 : 13
            font.bold: true
            color: button.primary ? "white" : "black"
        }
        Item { Layout.fillWidth: true }
        Symbol {
            visible: button.trailingSymbol !== ""
            Layout.rightMargin: 16
            symbol: button.trailingSymbol
            size: 13
            tint: button.primary ? "textInverted" : "textPrimary"
        }
    }
}
