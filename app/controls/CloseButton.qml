import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The close control of drawers and panels: the "xmark.circle" symbol at 18 points with the press
// feedback, tooltip and accessible name "Close".
PressButton {
    id: button
    signal activated()
    focusRadius: width / 2 + 3

    contentItem: Symbol {
        symbol: "xmark.circle"
        tint: "textPrimary"
        size: 18
    }
    onClicked: activated()

    Accessible.name: qsTr("Close")
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.delay: 600
    Basic.ToolTip.text: qsTr("Close")
}
