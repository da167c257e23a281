import QtQuick
import QtTest
import Vorstel.Design
import Vorstel.Controls

// Each clickable control, disabled, looks out of reach (its own dimmed text, fill or whole control)
// and gives no feedback: a press neither shrinks nor fades it nor clicks it, the pointer over it
// does not hover it, and Tab passes it by. Enabled, the same control keeps its full look.
Item {
    id: root
    width: 640
    height: 320

    Component {
        id: primaryButton
        PrimaryButton { text: "Create bill" }
    }
    Component {
        id: secondaryButton
        SecondaryButton { text: "Save draft" }
    }
    Component {
        id: bareButton
        PressButton {
            implicitWidth: 80
            implicitHeight: 30
            contentItem: Text { text: "Bare" }
        }
    }
    Component {
        id: closeButton
        CloseButton {}
    }
    Component {
        id: toggleSwitch
        ToggleSwitch { text: "Split across categories" }
    }
    Component {
        id: tickBox
        CheckBox { Accessible.name: "Tick" }
    }

    // A field, the control, another field: what Tab does from the first field.
    Component {
        id: row
        Row {
            property alias before: before
            property alias after: after
            spacing: 20
            TextInput {
                id: before
                width: 60
                height: 30
                activeFocusOnTab: true
            }
            Item {
                id: slot
                width: 240
                height: 60
            }
            TextInput {
                id: after
                width: 60
                height: 30
                activeFocusOnTab: true
            }
            property Item slot: slot
        }
    }

    SignalSpy {
        id: clicks
        signalName: "clicked"
    }

    TestCase {
        name: "DisabledControls"
        when: windowShown

        function init() {
            failOnWarning(/.+/)
        }

        function alpha(c) { return Qt.color(c).a }

        // What tells the control's look apart: each control's own dimming.
        function test_theLook_data() {
            return [
                { tag: "primary", component: primaryButton,
                  look: b => [alpha(b.background.color), alpha(b.contentItem.color)],
                  enabledLook: [1, 1], disabledLook: [0.3, 0.8] },
                { tag: "secondary", component: secondaryButton,
                  look: b => [b.contentItem.color, b.background.color, b.opacity],
                  enabledLook: [Theme.textPrimary, Theme.surface, 1],
                  disabledLook: [Theme.textTertiary, Theme.surfaceSecondary, 1] },
                { tag: "bare", component: bareButton, look: b => [b.opacity], enabledLook: [1], disabledLook: [0.4] },
                { tag: "close", component: closeButton, look: b => [b.opacity], enabledLook: [1], disabledLook: [0.4] },
                { tag: "switch", component: toggleSwitch, look: b => [b.opacity], enabledLook: [1], disabledLook: [0.4] },
                { tag: "tick box", component: tickBox, look: b => [b.opacity], enabledLook: [1], disabledLook: [0.4] },
            ]
        }
        function test_theLook(data) {
            const control = createTemporaryObject(data.component, root)
            waitForRendering(control)
            // The opacity eases over 0.1 s, so the look is waited for.
            const matches = (shown, wanted) => shown.every((part, i) => typeof wanted[i] === "number"
                ? Math.abs(part - wanted[i]) < 0.01 : Qt.colorEqual(part, wanted[i]))
            const expectLook = (wanted, what) => tryVerify(() => matches(data.look(control), wanted), 1000,
                                                           what + ": " + data.look(control) + " is not " + wanted)
            expectLook(data.enabledLook, "enabled")
            control.enabled = false
            expectLook(data.disabledLook, "disabled")
            control.enabled = true
            expectLook(data.enabledLook, "enabled again")
        }

        function test_noFeedback_data() {
            return [
                { tag: "primary", component: primaryButton },
                { tag: "secondary", component: secondaryButton },
                { tag: "bare", component: bareButton },
                { tag: "close", component: closeButton },
                { tag: "switch", component: toggleSwitch },
                { tag: "tick box", component: tickBox },
            ]
        }
        function test_noFeedback(data) {
            const control = createTemporaryObject(data.component, root, { x: 40, y: 40 })
            control.enabled = false
            waitForRendering(control)
            clicks.clear()
            clicks.target = control
            const restingOpacity = control.opacity
            mouseMove(control, control.width / 2, control.height / 2)
            verify(!control.hovered)
            mousePress(control, control.width / 2, control.height / 2)
            verify(!control.pressed)
            compare(control.scale, 1)
            compare(control.opacity, restingOpacity)
            mouseRelease(control, control.width / 2, control.height / 2)
            compare(clicks.count, 0)
            if (control.checked !== undefined) verify(!control.checked)
            mouseMove(root, 1, 1)
        }

        function test_tabPassesADisabledControlBy_data() {
            return test_noFeedback_data()
        }
        function test_tabPassesADisabledControlBy(data) {
            const line = createTemporaryObject(row, root)
            const control = data.component.createObject(line.slot)
            verify(control)
            waitForRendering(line)
            line.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(control.activeFocus, "an enabled control takes the focus")
            line.before.forceActiveFocus()
            control.enabled = false
            keyClick(Qt.Key_Tab)
            verify(!control.activeFocus)
            verify(line.after.activeFocus, "Tab went on to the next field")
            control.destroy()
        }
    }
}
