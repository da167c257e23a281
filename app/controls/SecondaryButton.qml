import QtQuick
import Vorstel.Design

// The quiet alternative beside a primary button: primary-coloured medium text in a white box with a
// thin outline, grey while pressed. Disabled: tertiary-coloured text on the grey fill, so it reads
// as out of reach beside an enabled one. Keyboard and focus ring as PressButton.
PressButton {
    id: button
    property real cornerRadius: 12

    leftPadding: 14
    rightPadding: 14
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: 14
    font.weight: Font.Medium
    opacity: 1
    focusRadius: 15

    // For a host that gives its own label.
    readonly property color textColor: enabled ? Theme.textPrimary : Theme.textTertiary

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: button.cornerRadius
        color: button.pressed || !button.enabled ? Theme.surfaceSecondary : Theme.surface
        border.width: 1
        border.color: Theme.border
    }
}
