import QtQuick
import Vorstel.Design

// The frame of a desktop panel or table: the content on the surface colour inside a rounded
// rectangle of radius 14 with a 1-point border laid over it. No padding: the host pads its content.
// The content is not clipped to the corners (that would need a shader); the border is drawn above
// it, so keep square backgrounds away from the corners.
Item {
    id: card
    default property alias content: holder.data
    // As large as the first content item wants to be.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surface
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
}
