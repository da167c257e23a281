import QtQuick
import QtTest
import Vorstel.Compact

// A card of the compact view's "For You" sheet: with an action, a divider and the action's button,
// whose click hands over the label as shown; without one, neither.
Item {
    id: root
    width: 400
    height: 400

    Component {
        id: cardMaker
        ForYouSheetCard {
            width: 360
            category: "RECURRING SUGGESTION"
            headline: "Netflix looks monthly."
            explanation: "Multiple recurring payments detected."
        }
    }

    SignalSpy {
        id: chosen
        signalName: "actionChosen"
    }

    TestCase {
        name: "ForYouSheetCard"
        when: windowShown

        function part(card, name) {
            const found = findChild(card, name)
            verify(found !== null, name)
            return found
        }

        function test_noActionMeansNoDividerAndNoButton() {
            const card = createTemporaryObject(cardMaker, root, { actionLabel: "" })
            verify(card)
            waitForRendering(card)
            compare(part(card, "forYouCategory").text, "RECURRING SUGGESTION")
            verify(!part(card, "forYouDivider").visible)
            verify(!part(card, "forYouAction").visible)
        }

        function test_anActionIsHandedOverAsShown() {
            const card = createTemporaryObject(cardMaker, root, { actionLabel: "Make recurring \u2192" })
            verify(card)
            chosen.clear()
            chosen.target = card
            waitForRendering(card)
            verify(part(card, "forYouDivider").visible)
            const action = part(card, "forYouAction")
            verify(action.visible)
            mouseClick(action)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], "Make recurring \u2192")
        }
    }
}
