import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorstel.Controls

Item {
    id: root
    width: 640
    height: 200

    Component {
        id: pagerPage
        Pager {
            property var requests: []
            width: 600
            leading: Label { text: "42 rows" }
            onPageRequested: page => requests.push(page)
        }
    }

    TestCase {
        name: "Pager"
        when: windowShown

        function test_buttons_data() {
            return [
                { tag: "no pages", page: 0, count: 0, shown: 0, previous: false, next: false },
                { tag: "one page", page: 0, count: 1, shown: 0, previous: false, next: false },
                { tag: "first of three", page: 0, count: 3, shown: 0, previous: false, next: true },
                { tag: "beyond the end", page: 5, count: 3, shown: 2, previous: true, next: false },
            ]
        }
        function test_buttons(data) {
            const pager = createTemporaryObject(pagerPage, root, { page: data.page, pageCount: data.count })
            compare(pager.rules.shownPage, data.shown)
            const previous = findChild(pager, "previous")
            const next = findChild(pager, "next")
            compare(previous.enabled, data.previous)
            compare(next.enabled, data.next)
            compare(previous.opacity, data.previous ? 1 : 0.4)
            // A disabled button ignores clicks.
            mouseClick(previous)
            mouseClick(next)
            const expected = []
            if (data.previous) expected.push(data.shown - 1)
            if (data.next) expected.push(data.shown + 1)
            compare(pager.requests, expected)
            // The pager never writes the host's page back.
            compare(pager.page, data.page)
        }

        function test_leadingTextTakesThePagersFontAndColour() {
            const pager = createTemporaryObject(pagerPage, root, { page: 0, pageCount: 2 })
            const label = pager.leading[0]
            compare(label.font.pixelSize, 13)
            compare(label.color, "#8e8e93")
        }
    }
}
