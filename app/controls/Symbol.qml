import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A symbol of the bundled icon set, pre-coloured in one of the theme's tints (the names of the
// theme's text colour tokens: "textPrimary", "textSecondary", "textTertiary", "textInverted",
// "destructive", "warning"; and the statement import's "success", "error" and "assistant"). Never
// tinted at draw time. Two symbols the set has no drawing for
// ("sparkles", "banknote") are written as a bold glyph of the text font in the same tint; any other
// unknown name shows the set's fallback drawing.
//
// `size` is in typographic points, like the font sizes of the text beside it, so a 15-point symbol
// next to 15-point text matches it on every screen.
Image {
    id: symbolImage
    property string symbol
    property string tint: "textPrimary"
    property real size: 14
    readonly property real pixels: Math.round(size * Icons.pixelsPerPoint)
    readonly property var glyphs: ({ "sparkles": "\u2726", "banknote": "$" })
    readonly property bool drawn: symbol !== "" && (Icons.has(symbol) || glyphs[symbol] === undefined)

    width: pixels
    height: pixels
    source: drawn ? Icons.source(symbol, tint) : ""
    sourceSize.width: pixels * 2
    sourceSize.height: pixels * 2
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true

    Text {
        anchors.centerIn: parent
        visible: !symbolImage.drawn && symbolImage.symbol !== ""
        text: symbolImage.glyphs[symbolImage.symbol] !== undefined ? symbolImage.glyphs[symbolImage.symbol] : ""
        font.pixelSize: symbolImage.pixels
        font.bold: true
        color: Theme[symbolImage.tint] !== undefined ? Theme[symbolImage.tint] : Theme.textPrimary
    }
}
