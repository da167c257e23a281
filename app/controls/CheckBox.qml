import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// The tick box of the desktop lists: an 18-point box of corner radius 5 with a thin grey outline,
// black with a white tick when on. Space toggles it when it has the keyboard's focus, which the focus
// ring shows. Disabled, it is drawn at 0.4 and takes no click or focus. Give it an accessible name:
// it has no visible label.
Basic.CheckBox {
    id: box
    padding: 0
    spacing: 0
    opacity: enabled ? 1 : 0.4
    hoverEnabled: enabled
    // The box is the whole control: there is no label beside it.
    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2
        radius: 5
        color: box.checked ? Theme.textPrimary : Theme.surface
        border.width: box.checked ? 0 : 1.5
        border.color: box.down ? Theme.textSecondary : Theme.fillDisabled
        Symbol {
            anchors.centerIn: parent
            visible: box.checked
            symbol: "checkmark"
            tint: "textInverted"
            size: 11
        }
    }
    contentItem: Item {}

    FocusRing {
        shown: box.visualFocus
        radius: 8
    }
}
