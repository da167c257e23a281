import QtQuick
import QtQuick.Controls.Basic as Basic

// A bare button with the press feedback of the desktop controls: while pressed it fades to 0.6
// and shrinks to 0.96 about its centre, easing out over 0.1 s. The host gives the label as
// `contentItem` and, if it wants one, a `background`; both take part in the effect.
//
// Keyboard: Tab reaches it (a click does not take the focus from a field); Space or Return presses
// it, and the focus ring shows while it has the keyboard's focus. The other desktop buttons are
// made from it.
//
// Disabled, it rests at 0.4, and takes no press, no hover and no keyboard focus: Tab passes it by.
Basic.AbstractButton {
    id: button
    // The opacity at rest; a host with a look of its own for a disabled button sets it.
    property real restingOpacity: enabled ? 1 : 0.4
    // The corner radius of the focus ring, and how far outside the button it runs (below 0: inside,
    // for buttons in a clipped list).
    property real focusRadius: 8
    property real focusGap: 3
    // The press feedback; a shared button style sets its own.
    property real pressedScale: 0.96
    property real pressedOpacity: 0.6
    property int pressDuration: 100
    property int pressEasing: Easing.OutQuad

    padding: 0
    hoverEnabled: enabled
    focusPolicy: Qt.TabFocus
    background: null
    opacity: restingOpacity * (pressed ? pressedOpacity : 1)
    scale: pressed ? pressedScale : 1

    // A press is held to the button's box at rest, not to the smaller one the feedback draws: a hand
    // that presses near the edge and moves a pixel as the button shrinks under it keeps its click.
    // At rest the box is the button's own, and the pointer is measured as for any item.
    containmentMask: scale !== 1 ? restingBox : null
    QtObject {
        id: restingBox
        function contains(point: point): bool {
            const halfWidth = button.width / 2
            const halfHeight = button.height / 2
            return Math.abs(point.x - halfWidth) * button.scale <= halfWidth
                && Math.abs(point.y - halfHeight) * button.scale <= halfHeight
        }
    }

    Behavior on opacity { NumberAnimation { duration: button.pressDuration; easing.type: button.pressEasing } }
    Behavior on scale { NumberAnimation { duration: button.pressDuration; easing.type: button.pressEasing } }

    // Space is the platform's own key for a focused button; Return and Enter press it too.
    Keys.onReturnPressed: event => { if (!event.isAutoRepeat) button.clicked() }
    Keys.onEnterPressed: event => { if (!event.isAutoRepeat) button.clicked() }

    FocusRing {
        shown: button.visualFocus
        radius: button.focusRadius
        gap: button.focusGap
    }
}
