import QtQuick
import Vorstel.Design

// The keyboard focus ring of the desktop controls: a 2-point rounded outline in the primary text
// colour at opacity 0.6, just outside the control's frame, over everything in it and never taking
// clicks. Put it inside the control and set `shown` while the control has the keyboard's focus.
Rectangle {
    property bool shown: false
    // How far outside the control's frame the ring runs.
    property real gap: 3
    anchors.fill: parent
    anchors.margins: -gap
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.6)
    visible: shown
    z: 100
}
