import QtQuick

// One tile: a white rounded square that opens its link when clicked, or with Return or Space
// while it has the keyboard focus (shown as a ring).
FocusScope {
    id: tile

    required property string kind
    required property string displayName
    required property string link
    signal activated(string link)
    signal menuRequested()
    default property alias content: face.data

    width: 158
    height: 158
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: displayName

    Keys.onReturnPressed: tile.activated(tile.link)
    Keys.onEnterPressed: tile.activated(tile.link)
    Keys.onSpacePressed: tile.activated(tile.link)
    Keys.onMenuPressed: tile.menuRequested()

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 22
        color: "#FFFFFF"
        border.color: "#D1D1D6"
        border.width: 1
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -4
        radius: 26
        color: "transparent"
        border.color: "#007AFF"
        border.width: 3
        visible: tile.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.activated(tile.link)
    }
}
