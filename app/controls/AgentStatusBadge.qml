import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A grey pill with a small thinking orb of `orbState` and a status text: the state's own label
// unless the host gives a `text` (an empty one included, with `hasText`).
Rectangle {
    id: badge
    property string orbState: "working"
    property real size: 16
    property string text
    property bool hasText: false
    property bool paused: false

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.surfaceSecondary

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        ThinkingOrbView {
            id: orb
            anchors.verticalCenter: parent.verticalCenter
            orbState: badge.orbState
            size: badge.size
            paused: badge.paused
        }
        Text {
            objectName: "agentStatusText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.hasText ? badge.text : orb.label
            font: Theme.fontCaptionMedium
            color: Theme.textPrimary
        }
    }
}
