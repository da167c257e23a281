import QtQuick
import Vorstel.ControlRules

// A symbol of the bundled icon set, pre-coloured in one of the theme's tints (the names of the
// theme's text colour tokens: "textPrimary", "textSecondary", "textTertiary", "textInverted",
// "destructive", "warning"). Never tinted at draw time.
//
// `size` is in typographic points, like the font sizes of the text beside it, so a 15-point symbol
// next to 15-point text matches it on every screen.
Image {
    id: symbolImage
    property string symbol
    property string tint: "textPrimary"
    property real size: 14
    readonly property real pixels: Math.round(size * Icons.pixelsPerPoint)

    width: pixels
    height: pixels
    source: symbol === "" ? "" : Icons.source(symbol, tint)
    sourceSize.width: pixels * 2
    sourceSize.height: pixels * 2
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
}
