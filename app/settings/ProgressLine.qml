import QtQuick
import Vorstel.Design

// A thin progress bar: `value` from 0 to 1, filled in the text colour over a light track.
Rectangle {
    id: bar
    property real value: 0
    implicitHeight: 4
    radius: 2
    color: Theme.fillDisabled
    Accessible.role: Accessible.ProgressBar

    Rectangle {
        objectName: "progressFill"
        width: parent.width * Math.max(0, Math.min(1, bar.value))
        height: parent.height
        radius: parent.radius
        color: Theme.textPrimary
    }
}
