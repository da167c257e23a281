import QtQuick

// The shared card look behind any content: `backgroundColor` rounded by `cornerRadius`, outlined in
// `borderColor` at 1 point (half of the line outside the edge) over a faint shadow. Give the
// content as children; it is not padded.
Item {
    id: card
    property real cornerRadius: 16
    property color borderColor: "#E5E5EA"
    property color backgroundColor: "#FFFFFF"
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: card.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.03)
    }
    Rectangle {
        anchors.fill: parent
        radius: card.cornerRadius
        color: card.backgroundColor
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: card.cornerRadius + 0.5
        color: "transparent"
        border.width: 1
        border.color: card.borderColor
    }
}
