import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtTest
import Vorstel.Design
import Vorstel.Controls

Item {
    id: root
    width: 640
    height: 520

    Component {
        id: rowPage
        Column {
            property alias first: first
            property alias second: second
            property alias reveal: reveal
            property alias alsoReveal: alsoReveal
            property int activations: 0
            property int secondActivations: 0
            width: 600
            TableRow {
                id: first
                width: parent.width
                onActivated: activations += 1
                contentItem: RowLayout {
                    spacing: 40
                    Label { text: "Coffee" }
                    Item { Layout.fillWidth: true }
                    RevealOnRow {
                        id: reveal
                        contentItem: Button { text: "Edit" }
                    }
                }
            }
            TableRow {
                id: second
                width: parent.width
                onActivated: secondActivations += 1
                contentItem: RowLayout {
                    Label { text: "Rent" }
                    Item { Layout.fillWidth: true }
                    RevealOnRow {
                        id: alsoReveal
                        also: true
                        contentItem: Button { text: "Delete" }
                    }
                }
            }
        }
    }

    Component {
        id: primaryPage
        PrimaryButton {
            property int activations: 0
            text: "Import"
            onClicked: activations += 1
        }
    }

    Component {
        id: drawerPage
        Drawer {
            property int closes: 0
            height: 500
            title: "Categories"
            subtitle: "Sorted by use"
            onClose: closes += 1
            Rectangle { width: parent.width; height: 40; color: "red" }
        }
    }

    TestCase {
        name: "TableRow"
        when: windowShown

        function test_clickInTheGapBetweenCellsActivates() {
            const page = createTemporaryObject(rowPage, root)
            mouseClick(page.first, 300, 22)
            compare(page.activations, 1)
            compare(page.secondActivations, 0)
        }

        function test_returnAndSpaceActivateOnlyTheFocusedRow() {
            const page = createTemporaryObject(rowPage, root)
            keyClick(Qt.Key_Return)
            compare(page.activations, 0)
            page.first.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Down)
            compare(page.activations, 2)
            compare(page.secondActivations, 0)
        }

        function test_rowControlsShowOnlyOnAHotRow() {
            const page = createTemporaryObject(rowPage, root)
            mouseMove(root, 5, 400)
            compare(page.reveal.opacity, 0)
            compare(page.alsoReveal.opacity, 1)
            mouseMove(page.first, 100, 20)
            compare(page.reveal.opacity, 1)
            mouseMove(root, 5, 400)
            page.first.selected = true
            compare(page.reveal.opacity, 1)
        }

        function test_selectionWinsOverHover() {
            const page = createTemporaryObject(rowPage, root)
            mouseMove(page.first, 100, 20)
            compare(page.first.background.color, Theme.surfaceSecondary)
            page.first.selected = true
            compare(page.first.background.color, Theme.surfaceTertiary)
        }
    }

    TestCase {
        name: "PrimaryButton"
        when: windowShown

        function test_states_data() {
            return [
                { tag: "ready", enabled: true, symbol: "", fires: true },
                { tag: "ready with a symbol", enabled: true, symbol: "arrow.down.doc", fires: true },
                { tag: "disabled", enabled: false, symbol: "", fires: false },
                { tag: "disabled with a symbol", enabled: false, symbol: "arrow.down.doc", fires: false },
            ]
        }
        function test_states(data) {
            const plain = createTemporaryObject(primaryPage, root)
            const button = createTemporaryObject(primaryPage, root, { enabled: data.enabled, symbol: data.symbol })
            // A symbol widens the button by itself and its gap, never changing the height.
            compare(button.height, plain.height)
            compare(button.width > plain.width, data.symbol !== "")
            mouseClick(button)
            compare(button.activations, data.fires ? 1 : 0)
        }
    }

    Component {
        id: savePage
        PrimaryButton { text: "Save" }
    }

    Component {
        id: badgePage
        Badge {}
    }

    TestCase {
        name: "ButtonsAndBadges"
        when: windowShown

        function test_primaryFill_data() {
            return [
                { tag: "enabled", enabled: true, resting: 1, pressed: 0.8 },
                { tag: "disabled", enabled: false, resting: 0.3, pressed: 0.3 },
            ]
        }
        function test_primaryFill(data) {
            const button = createTemporaryObject(savePage, root, { enabled: data.enabled })
            compare(button.fillOpacity, data.resting)
            mousePress(button)
            compare(button.fillOpacity, data.pressed)
            mouseRelease(button)
            compare(button.fillOpacity, data.resting)
        }

        function test_emptyBadgeKeepsItsPadding() {
            const badge = createTemporaryObject(badgePage, root, { text: "" })
            compare(badge.implicitWidth, 16)
            compare(badge.implicitHeight, 8)
        }
    }

    TestCase {
        name: "Drawer"
        when: windowShown

        function test_escapeClosesOnce() {
            const drawer = createTemporaryObject(drawerPage, root)
            compare(drawer.width, 440)
            keyClick(Qt.Key_Escape)
            compare(drawer.closes, 1)
        }

        function test_withTwoDrawersEachEscapeClosesOne() {
            const first = createTemporaryObject(drawerPage, root)
            const second = createTemporaryObject(drawerPage, root)
            const resting = createTemporaryObject(drawerPage, root, { escapeCloses: false })
            keyClick(Qt.Key_Escape)
            compare(first.closes + second.closes, 1)
            keyClick(Qt.Key_Escape)
            compare(first.closes + second.closes, 2)
            compare(resting.closes, 0)
        }

        function test_bodyIsInsetOnlyWhenItScrolls() {
            const scrolling = createTemporaryObject(drawerPage, root)
            const plain = createTemporaryObject(drawerPage, root, { scrolls: false })
            const inset = scrolling.content[0].mapToItem(scrolling, 0, 0)
            const flush = plain.content[0].mapToItem(plain, 0, 0)
            compare(inset.x, 20)
            compare(flush.x, 0)
            compare(inset.y - flush.y, 20)
        }
    }
}
