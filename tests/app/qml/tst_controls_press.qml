import QtQuick
import QtTest
import Vorstel.Design
import Vorstel.Controls

// A press on a button is held to the button's own box, not to the smaller one its press feedback
// draws: a hand that presses near the edge and moves a pixel while the button shrinks under it
// still clicks; a press dragged off the box still does not.
Item {
    id: root
    width: 640
    height: 240

    Component {
        id: primaryButton
        PrimaryButton {
            width: 480
            large: true
            text: "Import 2 Transactions"
        }
    }
    Component {
        id: secondaryButton
        SecondaryButton {
            width: 200
            text: "Save draft"
        }
    }
    Component {
        id: bareButton
        PressButton {
            implicitWidth: 260
            implicitHeight: 18
            contentItem: Text { text: "Undo last import: 1 from pasted text, now" }
        }
    }

    SignalSpy {
        id: clicks
        signalName: "clicked"
    }

    TestCase {
        name: "PressedButtons"
        when: windowShown

        function init() {
            failOnWarning(/.+/)
        }

        // Presses at `from` (in the button's points at rest), waits until the button has shrunk
        // under the press, moves to `to` and lets go there: places on the window, as a hand's are.
        function pressMoveRelease(control, from, to) {
            const pressAt = control.mapToItem(root, from.x, from.y)
            const moveTo = control.mapToItem(root, to.x, to.y)
            mousePress(root, pressAt.x, pressAt.y)
            verify(control.pressed)
            tryVerify(() => Math.abs(control.scale - control.pressedScale) < 0.001, 1000, "shrunk under the press")
            mouseMove(root, moveTo.x, moveTo.y, -1, Qt.LeftButton)
            mouseRelease(root, moveTo.x, moveTo.y)
        }

        function test_aPressThatMovesNearTheEdgeClicks_data() {
            const places = [
                { tag: "left end", at: c => [Qt.point(2, c.height / 2), Qt.point(3, c.height / 2)] },
                { tag: "right end", at: c => [Qt.point(c.width - 2, c.height / 2), Qt.point(c.width - 3, c.height / 2)] },
            ]
            const buttons = [["primary", primaryButton], ["secondary", secondaryButton], ["bare", bareButton]]
            const cases = []
            for (const [name, component] of buttons)
                for (const place of places)
                    cases.push({ tag: name + ", " + place.tag, component: component, at: place.at })
            return cases
        }
        function test_aPressThatMovesNearTheEdgeClicks(data) {
            const control = createTemporaryObject(data.component, root, { x: 40, y: 40 })
            waitForRendering(control)
            clicks.clear()
            clicks.target = control
            const [from, to] = data.at(control)
            pressMoveRelease(control, from, to)
            compare(clicks.count, 1, "the press moved a pixel inside the box")
        }

        function test_aPressDraggedOffTheButtonDoesNotClick() {
            const control = createTemporaryObject(primaryButton, root, { x: 40, y: 40 })
            waitForRendering(control)
            clicks.clear()
            clicks.target = control
            pressMoveRelease(control, Qt.point(4, control.height / 2), Qt.point(-6, control.height / 2))
            verify(!control.pressed)
            compare(clicks.count, 0)
        }
    }
}
