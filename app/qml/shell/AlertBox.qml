import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// A modal question drawn inside the window: a dimmed backdrop that takes every click, and a card
// with a title, a message and its buttons (the primary one first, "Cancel" last).
Item {
    id: alert
    property bool shown: false
    property string title
    property string message
    property string primaryText
    property string cancelText: "Cancel"
    signal primary()
    signal cancel()
    visible: shown
    z: 100

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(380, alert.width - 32)
        height: content.implicitHeight + 40
        radius: 14
        color: Theme.surface
        border.color: Theme.border

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: alert.title
                font: Theme.fontHeadline
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "alertMessage"
                Layout.fillWidth: true
                text: alert.message
                font: Theme.fontCaption
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            BlackButton {
                objectName: "alertPrimaryButton"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 40
                text: alert.primaryText
                onClicked: alert.primary()
            }
            Rectangle {
                objectName: "alertCancelButton"
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 20
                color: Theme.surface
                border.color: Theme.border
                Text {
                    anchors.centerIn: parent
                    text: alert.cancelText
                    font: Theme.fontBodyMedium
                    color: Theme.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: alert.cancel()
                }
            }
        }
    }
    Keys.onEscapePressed: alert.cancel()
}
