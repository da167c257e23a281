import QtQuick
import QtTest
import Vorstel.Assistant

// The assistant's orb breathes only while it is on screen and not paused: hidden (a closed drawer,
// the chat's indicator while nothing is asked) it keeps the window from drawing.
Item {
    id: root
    width: 200
    height: 200

    Item {
        id: holder
        ChatOrb {
            id: orb
        }
    }

    TestCase {
        name: "AssistantOrb"
        when: windowShown

        function init() {
            holder.visible = true
            orb.visible = true
            orb.paused = false
        }
        function test_breathesOnlyWhileShownAndNotPaused() {
            verify(orb.breathing)
            holder.visible = false
            verify(!orb.breathing, "hidden with its holder")
            holder.visible = true
            verify(orb.breathing)
            orb.visible = false
            verify(!orb.breathing, "hidden itself")
            orb.visible = true
            orb.paused = true
            verify(!orb.breathing, "paused")
        }
    }
}
