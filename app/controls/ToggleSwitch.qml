import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// An on/off switch in the design's look: a 36 × 22 capsule, black when on and light grey when off,
// with a white knob that slides across in 0.15 s; its label follows in the body font. A click on the
// switch or its label flips it, and so does Space while it has the keyboard's focus, which the
// focus ring shows (Tab reaches it). Disabled, it is drawn at 0.4 and takes no click or focus.
Basic.Switch {
    id: toggle
    padding: 0
    spacing: 10
    focusPolicy: Qt.TabFocus
    hoverEnabled: enabled
    font: Theme.fontBody
    opacity: enabled ? 1 : 0.4

    indicator: Rectangle {
        objectName: "toggleTrack"
        implicitWidth: 36
        implicitHeight: 22
        x: toggle.leftPadding
        y: toggle.topPadding + (toggle.availableHeight - height) / 2
        radius: height / 2
        color: toggle.checked ? Theme.textPrimary : Theme.fillDisabled
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

        Rectangle {
            objectName: "toggleKnob"
            width: 18
            height: 18
            radius: 9
            y: 2
            x: toggle.checked ? parent.width - width - 2 : 2
            color: Theme.surface
            border.width: toggle.down ? 1 : 0
            border.color: Theme.border
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }
    }
    FocusRing {
        anchors.fill: toggle.indicator
        shown: toggle.visualFocus
        radius: toggle.indicator.height / 2 + 3
    }
    contentItem: Text {
        text: toggle.text
        font: toggle.font
        color: Theme.textPrimary
        verticalAlignment: Text.AlignVCenter
        leftPadding: toggle.indicator.width + toggle.spacing
    }
}
