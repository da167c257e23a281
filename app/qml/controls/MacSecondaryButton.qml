import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The quiet alternative beside a primary button: primary-coloured medium text in a white box with a
// thin outline, grey while pressed. It does not change its look when disabled.
Basic.AbstractButton {
    id: button

    leftPadding: 14
    rightPadding: 14
    topPadding: 11
    bottomPadding: 11
    hoverEnabled: true
    font.pixelSize: 14
    font.weight: Font.Medium
    scale: pressed ? 0.96 : 1
    Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }

    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 12
        color: button.pressed ? Theme.surfaceSecondary : Theme.surface
        border.width: 1
        border.color: Theme.border
    }
}
