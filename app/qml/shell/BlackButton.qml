import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The filled black button of the frame's screens: white text, 48 tall, pill corners. Tab reaches
// it and Return or Space presses it; the focus ring shows while it has the keyboard's focus.
Rectangle {
    id: button
    property string text
    property string symbol
    signal clicked()
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat) button.clicked()
            event.accepted = true
        }
    }
    implicitHeight: 48
    implicitWidth: label.implicitWidth + 40
    radius: 24
    color: area.pressed ? "#333333" : Theme.textPrimary

    Row {
        anchors.centerIn: parent
        spacing: 8
        Symbol {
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
    FocusRing {
        shown: button.activeFocus
        radius: button.radius + 3
    }
}
