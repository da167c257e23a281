import QtQuick
import Vorstel.Design
import Vorstel.ControlRules

// A symbol from the bundled icon set in one of the theme's tints. The few symbols the set has no
// drawing for are written as a glyph of the text font instead.
Item {
    id: icon
    property string symbol
    property string tint: "textPrimary"
    property int size: 18
    readonly property var glyphs: ({ "sparkles": "\u2726", "banknote": "$" })
    readonly property bool drawn: symbol !== "" && Icons.has(symbol)
    width: size
    height: size

    Image {
        anchors.fill: parent
        visible: icon.drawn
        sourceSize.width: icon.size * 2
        sourceSize.height: icon.size * 2
        fillMode: Image.PreserveAspectFit
        source: icon.drawn ? Icons.source(icon.symbol, icon.tint) : ""
    }
    Text {
        anchors.centerIn: parent
        visible: !icon.drawn && icon.symbol !== ""
        text: icon.glyphs[icon.symbol] !== undefined ? icon.glyphs[icon.symbol] : ""
        font.pixelSize: icon.size
        font.bold: true
        color: Theme[icon.tint] !== undefined ? Theme[icon.tint] : Theme.textPrimary
    }
}
