import QtQuick

// The assistant's orb: a soft violet sphere whose tint follows the thinking state ("breathing",
// "searching", "solving", "composing"). While not paused it breathes slowly; paused, it stays still.
// It breathes only while it is on screen: a hidden orb (a closed drawer, an idle chat's indicator)
// would otherwise keep the window drawing frames forever.
Item {
    id: orb
    property string state: "breathing"
    property real size: 20
    property bool paused: false
    readonly property bool breathing: breath.running
    implicitWidth: size
    implicitHeight: size

    readonly property color tint: state === "solving" ? "#AF52DE" : state === "composing" ? "#34C759"
                                   : state === "searching" ? "#007AFF" : "#5856D6"

    Rectangle {
        id: sphere
        anchors.centerIn: parent
        width: orb.size
        height: orb.size
        radius: orb.size / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(orb.tint, 1.6) }
            GradientStop { position: 1.0; color: orb.tint }
        }
        SequentialAnimation on scale {
            id: breath
            running: !orb.paused && orb.visible && orb.Window.visibility !== Window.Minimized
                     && orb.Window.visibility !== Window.Hidden
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.92; duration: 900; easing.type: Easing.InOutSine }
            NumberAnimation { from: 0.92; to: 1; duration: 900; easing.type: Easing.InOutSine }
        }
    }
}
