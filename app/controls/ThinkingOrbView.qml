import QtQuick
import Vorstel.Controls

// The thinking orb: an animated figure of grey dots whose motion tells what the assistant is doing
// (`orbState`: "working", "searching", "solving", "listening", "connecting", "weaving",
// "composing", "breathing" or "shaping"). It occupies `size` × `size`; orbs of at most 32 use the
// small figures. It animates only while shown, not paused and with motion allowed; its accessible
// name is the state's label ("Thinking…" for "breathing").
Item {
    id: view
    property string orbState: "working"
    property real size: 64
    property real speed: 1
    property bool paused: false
    // "auto", "dark" (light ink) or "light" (dark ink).
    property string theme: "auto"
    readonly property alias running: canvas.running
    readonly property alias label: canvas.label
    readonly property alias isInline: canvas.isInline

    implicitWidth: Math.max(size, 0)
    implicitHeight: Math.max(size, 0)
    Accessible.role: Accessible.Animation
    Accessible.name: canvas.label

    ThinkingOrbCanvas {
        id: canvas
        objectName: "orbCanvas"
        anchors.centerIn: parent
        width: Math.max(view.size, 0)
        height: Math.max(view.size, 0)
        orbState: view.orbState
        speed: view.speed
        paused: view.paused
        theme: view.theme
    }
}
