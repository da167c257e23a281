import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorstel.Controls

Item {
    id: root
    width: 640
    height: 520

    Component {
        id: selectPage
        Item {
            property alias select: select
            property alias other: other
            property alias button: button
            property var picked: []
            property int presses: 0
            anchors.fill: parent
            Select {
                id: select
                x: 10; y: 10; width: 300
                options: ["Cash", "Card", "Bank"]
                selection: "Card"
                onChosen: option => picked.push(option)
            }
            Select {
                id: other
                x: 330; y: 10; width: 280
                options: ["GST", "No GST"]
                selection: "GST"
            }
            Button {
                id: button
                x: 400; y: 400
                text: "Elsewhere"
                onClicked: presses += 1
            }
        }
    }

    TestCase {
        name: "Select"
        when: windowShown

        function listOf(select) { return findChild(select, "list") }

        function openPage(options) {
            const page = createTemporaryObject(selectPage, root)
            if (options !== undefined) page.select.options = options
            mouseClick(page.select, 100, 21)
            verify(page.select.open)
            return page
        }

        function test_listHeight_data() {
            return [
                { tag: "none", count: 0, height: 0 },
                { tag: "six", count: 6, height: 216 },
                { tag: "seven", count: 7, height: 230 },
                { tag: "thirty", count: 30, height: 230 },
            ]
        }
        function test_listHeight(data) {
            const options = []
            for (let i = 0; i < data.count; ++i) options.push("Option " + i)
            const page = openPage(options)
            const list = listOf(page.select)
            compare(list.height, data.height)
            // Opens 48 points below the box's top, over what follows.
            compare(list.y, 48)
            compare(page.select.z, 10)
        }

        function test_choosingARowEmitsTheOptionAndCloses() {
            const page = openPage()
            // Row 3 ("Bank") spans 72–108 below the list's top.
            mouseClick(listOf(page.select), 100, 90)
            compare(page.picked, ["Bank"])
            verify(!page.select.open)
            // Controlled: the select did not write its own selection.
            compare(page.select.selection, "Card")
        }

        function test_choosingTheSelectedOptionWritesItAgain() {
            const page = openPage()
            mouseClick(listOf(page.select), 100, 54)
            compare(page.picked, ["Card"])
            verify(!page.select.open)
        }

        function test_outsideLeftClickClosesAndStillPressesWhatIsUnderIt() {
            const page = openPage()
            mouseClick(page.button)
            verify(!page.select.open)
            compare(page.presses, 1)
            compare(page.picked, [])
        }

        function test_rightClickAndEscapeDoNotClose() {
            const page = openPage()
            mouseClick(page.button, 5, 5, Qt.RightButton)
            verify(page.select.open)
            keyClick(Qt.Key_Escape)
            verify(page.select.open)
        }

        function test_secondClickOnTheBoxCloses() {
            const page = openPage()
            mouseClick(page.select, 280, 30)
            verify(!page.select.open)
            compare(page.picked, [])
        }

        function test_openingASecondSelectClosesTheFirst() {
            const page = openPage()
            mouseClick(page.other, 50, 21)
            verify(page.other.open)
            verify(!page.select.open)
        }

        function test_shownValue_data() {
            return [
                { tag: "an option", selection: "Card", text: "Card", colour: "#000000", checked: 1 },
                { tag: "the placeholder", selection: "Choose…", text: "Choose…", colour: "#aeaeb2", checked: 0 },
                { tag: "not among the options", selection: "Cheque", text: "Cheque", colour: "#000000", checked: 0 },
            ]
        }
        function test_shownValue(data) {
            const page = createTemporaryObject(selectPage, root)
            page.select.placeholder = "Choose…"
            page.select.selection = data.selection
            const value = findChild(page.select, "value")
            compare(value.text, data.text)
            compare(value.color, data.colour)
            mouseClick(page.select, 100, 21)
            let checked = 0
            const view = findChild(listOf(page.select), "rows")
            for (let i = 0; i < view.count; ++i) {
                view.currentIndex = i
                if (findChild(view.currentItem, "check").visible) checked += 1
            }
            compare(checked, data.checked)
        }

        function test_reopenedListStartsAtTheTop() {
            const options = []
            for (let i = 0; i < 20; ++i) options.push("Option " + i)
            const page = openPage(options)
            const view = findChild(listOf(page.select), "rows")
            view.contentY = 200
            mouseClick(page.select, 100, 21)
            mouseClick(page.select, 100, 21)
            compare(findChild(listOf(page.select), "rows").contentY, 0)
        }
    }
}
