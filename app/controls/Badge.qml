import QtQuick
import Vorstel.Design

// A status word in a lozenge of its own colour: the text at 12 medium in `color` on `color` at
// 0.12, padded 8 by 4. The text is shown as given; an empty one still leaves a 16 × 8 lozenge.
Item {
    id: badge
    property string text
    property color color: Theme.textSecondary

    implicitWidth: (text === "" ? 0 : label.implicitWidth) + 16
    implicitHeight: (text === "" ? 0 : label.implicitHeight) + 8

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b, 0.12)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        color: badge.color
        font.pixelSize: 12
        font.weight: Font.Medium
    }
}
