pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design

// A soft shadow behind a rounded shape, drawn with plain translucent rounded rectangles that
// widen step by step (no shader effects). Fill the shape's frame with it and put it below the shape.
Item {
    id: shadow
    property real radius: 12
    property real blur: 14
    property real offsetX: 0
    property real offsetY: 6
    property color color: Theme.shadowPopover
    // Layers of equal strength; together they carry about the colour's opacity near the shape.
    readonly property int layers: 6

    Repeater {
        model: shadow.layers
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / shadow.layers
            x: shadow.offsetX - spread / 2
            y: shadow.offsetY - spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / shadow.layers * 1.6)
            antialiasing: true
        }
    }
}
