import QtQuick
import Vorstel.Controls

// The assistant's orb in the chat, the first-run flow and the starter: the thinking orb of `state`
// at `size`. `breathing` tells whether it is animating now: only while it is on screen and not
// paused, so a hidden orb (a closed drawer, an idle chat's indicator) keeps the window idle.
Item {
    id: orb
    property string state: "breathing"
    property real size: 20
    property bool paused: false
    readonly property bool breathing: view.running
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: view.label

    ThinkingOrbView {
        id: view
        objectName: "chatOrbView"
        anchors.centerIn: parent
        orbState: orb.state
        size: orb.size
        paused: orb.paused
    }
}
