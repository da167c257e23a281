import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls

// The avatar that picks a photo: the contact's picture (or initial) with a white camera badge on
// its bottom-right edge. Pressing it (click, Space or Return) asks for a file. While a picked file
// is being read (`reading`) it turns faint under a spinner and takes no press.
PressButton {
    id: button
    property string picture
    property string initial
    property real size: 72
    property real badge: 24
    property bool reading: false

    enabled: !reading
    Accessible.name: qsTr("Choose a photo")
    Accessible.description: reading ? qsTr("Reading the picture…") : ""
    focusRadius: size / 2 + 3
    implicitWidth: size
    implicitHeight: size
    contentItem: Item {
        Avatar {
            anchors.fill: parent
            opacity: button.reading ? 0.4 : 1
            size: button.size
            picture: button.picture
            initial: button.initial
            ringed: true
        }
        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: button.badge
            height: button.badge
            radius: width / 2
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Symbol {
                anchors.centerIn: parent
                symbol: "camera.viewfinder"
                size: button.badge > 20 ? 11 : 10
            }
        }
        Basic.BusyIndicator {
            objectName: "photoReading"
            anchors.centerIn: parent
            visible: button.reading
            running: button.reading
            implicitWidth: Math.min(32, button.size * 0.6)
            implicitHeight: implicitWidth
        }
    }
}
