import QtQuick
import QtQuick.Layouts

// The hairline between two rows of a card, "EBEBEF", inset from the leading edge.
Rectangle {
    property real inset: 16
    Layout.fillWidth: true
    Layout.leftMargin: inset
    implicitHeight: 1
    color: "#EBEBEF"
}
