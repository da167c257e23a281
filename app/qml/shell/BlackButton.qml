import QtQuick
import Vorstel.Design

// The filled black button of the frame's screens: white text, 48 tall, pill corners.
Rectangle {
    id: button
    property string text
    property string symbol
    signal clicked()
    implicitHeight: 48
    implicitWidth: label.implicitWidth + 40
    radius: 24
    color: area.pressed ? "#333333" : Theme.textPrimary

    Row {
        anchors.centerIn: parent
        spacing: 8
        SymbolIcon {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.symbol
            tint: "textInverted"
            size: 16
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: Theme.textInverted
            font: Theme.fontBodyBold
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
