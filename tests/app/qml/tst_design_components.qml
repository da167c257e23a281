import QtQuick
import QtQuick.Layouts
import QtTest
import Vorstel.Design
import Vorstel.Controls

// The design components placed by the design gallery, driven as a host drives them: the host owns
// every value, so the tests bind them and watch what the components report.
Item {
    id: root
    width: 900
    height: 700

    Component {
        id: segmentsPage
        SegmentedControl {
            id: control
            property var reported: []
            width: 400
            options: ["Week", "Month", "Year"]
            selectedIndex: 1
            onSelected: index => reported.push(index)
        }
    }
    Component {
        id: composerPage
        AskComposer {
            property var asked: []
            property var edits: []
            width: 500
            onEdited: text => edits.push(text)
            onSubmitted: question => asked.push(question)
        }
    }
    Component {
        id: searchPage
        SearchInputField {
            width: 300
            onEdited: t => text = t
        }
    }
    Component {
        id: currencyPage
        CurrencyInputField {
            onEdited: t => text = t
        }
    }

    TestCase {
        name: "DesignComponents"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function highlighted(control) {
            const on = []
            for (let i = 0; i < control.options.length; ++i) {
                const segment = findNamed(control, "segment_" + i)
                if (segment && segment.current)
                    on.push(i)
            }
            return on
        }

        function test_statusRawValues_data() {
            return [
                { tag: "Overdue", status: "Overdue", known: true },
                { tag: "Draft", status: "Draft", known: true },
                { tag: "lower case", status: "overdue", known: false },
                { tag: "Cancelled", status: "Cancelled", known: false },
                { tag: "empty", status: "", known: false }
            ]
        }
        function test_statusRawValues(data) {
            const badge = createTemporaryQmlObject('import Vorstel.Controls; StatusBadge {}', root)
            badge.status = data.status
            compare(badge.known, data.known)
            compare(badge.visible, data.known)
            if (data.known)
                compare(findNamed(badge, "statusBadgeText").text, data.status)
        }

        function test_emptyStateButtonNeedsBothParts_data() {
            return [
                { tag: "both", title: "Add", has: true, shows: true },
                { tag: "title only", title: "Add", has: false, shows: false },
                { tag: "action only", title: "", has: true, shows: false }
            ]
        }
        function test_emptyStateButtonNeedsBothParts(data) {
            const view = createTemporaryQmlObject(
                'import Vorstel.Controls; EmptyStateView { title: "Nothing"; message: "Yet" }', root)
            view.actionTitle = data.title
            view.hasAction = data.has
            compare(findNamed(view, "emptyStateAction").visible, data.shows)
            compare(view.icon, "tray")
        }

        function test_figures_data() {
            return [
                { tag: "1234.5 half to even", got: DesignText.dollars(1234.5), want: "$1,234" },
                { tag: "80", got: DesignText.dollars(80), want: "$80" },
                { tag: "1154.5", got: DesignText.dollars(1154.5), want: "$1,154" },
                { tag: "minus 250", got: DesignText.dollars(-250), want: "$-250" },
                { tag: "zero", got: DesignText.dollars(0), want: "$0" },
                { tag: "income 1250.4", got: DesignText.signedDollars(1250.4, true), want: "+$1,250" },
                { tag: "expense 7", got: DesignText.signedDollars(7, false), want: "-$7" },
                { tag: "2.5", got: DesignText.signedDollars(2.5, true), want: "+$2" },
                { tag: "3.5", got: DesignText.signedDollars(3.5, false), want: "-$4" },
                { tag: "émile", got: DesignText.initial("émile"), want: "É" },
                { tag: "sharp s", got: DesignText.initial("\u00DFtrand"), want: "SS" },
                { tag: "empty name", got: DesignText.initial(""), want: "" },
                { tag: "combining mark stays whole", got: DesignText.initial("e\u0301mile"), want: "E\u0301" }
            ]
        }
        function test_figures(data) {
            compare(data.got, data.want)
        }

        function test_summaryCardShowsItsFigures() {
            const card = createTemporaryQmlObject(
                'import Vorstel.Controls; SummaryCard { income: 1234.5; expenses: 80; net: -250 }', root)
            const texts = []
            const walk = item => {
                if (item.objectName === "summaryFigure")
                    texts.push(item.text)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(card)
            compare(texts, ["$1,234", "$80", "$-250"])
        }

        function test_segmentsReportAndWaitForTheHost() {
            const control = createTemporaryObject(segmentsPage, root)
            waitForRendering(control)
            compare(highlighted(control), [1])
            mouseClick(findNamed(control, "segment_0"))
            compare(control.reported, [0])
            compare(highlighted(control), [1], "the highlight waits for the host")
            mouseClick(findNamed(control, "segment_1"))
            compare(control.reported, [0, 1])
            control.selectedIndex = 0
            compare(highlighted(control), [0])
            control.selectedIndex = -1
            compare(highlighted(control), [])
            control.selectedIndex = 3
            compare(highlighted(control), [])
            control.options = ["Same", "Same"]
            mouseClick(findNamed(control, "segment_1"))
            compare(control.reported, [0, 1, 1])
        }

        function test_composerTrimsWhatItSubmitsAndKeepsTheField() {
            const composer = createTemporaryObject(composerPage, root)
            const send = findNamed(composer, "composerSend")
            const circle = findNamed(composer, "composerSendCircle")
            composer.text = "  \n \t"
            verify(!send.enabled)
            compare(circle.color, Qt.color("#C7C7CC"))
            findNamed(composer, "composerInput").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(composer.asked, [], "Return asks nothing for blank text")
            composer.text = "  word \n"
            verify(send.enabled)
            mouseClick(send)
            compare(composer.asked, ["word"])
            compare(composer.text, "  word \n", "the field keeps what was typed")
        }

        function test_composerChipSubmitsItsTextUntrimmed() {
            const composer = createTemporaryObject(composerPage, root, { suggestions: [" spaced ", "Upcoming bills"] })
            composer.text = "something else"
            const chips = []
            const walk = item => {
                if (item.objectName === "composerChip")
                    chips.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(composer)
            compare(chips.length, 2)
            mouseClick(chips[0])
            compare(composer.asked, [" spaced "])
            compare(composer.edits, [" spaced "])
            composer.suggestions = []
            compare(composer.children[1].visible, false, "no suggestion row when there are none")
        }

        function test_avatarInitialSizeAndBrokenPicture_data() {
            return [
                { tag: "40", size: 40, pixels: 16.8 },
                { tag: "100", size: 100, pixels: 42 }
            ]
        }
        function test_avatarInitialSizeAndBrokenPicture(data) {
            const avatar = createTemporaryQmlObject(
                'import Vorstel.Controls; AvatarImageView { fallbackText: "dana"; pictureData: "no picture at all" }', root)
            avatar.size = data.size
            const initial = findNamed(avatar, "avatarInitial")
            compare(initial.text, "D")
            fuzzyCompare(initial.font.pixelSize * initial.scale, data.pixels, 0.001)
            verify(initial.visible, "bytes that are no picture show the initial")
            verify(!findNamed(avatar, "avatarPicture").hasPicture)
        }

        function test_menuRowBadgeHidesTheDetail() {
            const row = createTemporaryQmlObject(
                'import Vorstel.Controls; BusinessMenuRow { title: "Tax"; detail: "Australia"; badgeText: "Set up"; width: 400 }', root)
            verify(findNamed(row, "menuRowBadge").visible)
            verify(!findNamed(row, "menuRowDetail").visible)
            compare(findNamed(row, "menuRowBadgeText").color, Qt.color("#6C6C70"))
            row.badgeText = ""
            verify(findNamed(row, "menuRowDetail").visible)
        }

        function test_styledButtonsShrinkTo98WhilePressed_data() {
            return [ { tag: "glow", style: "glow" }, { tag: "secondary", style: "secondary" } ]
        }
        function test_styledButtonsShrinkTo98WhilePressed(data) {
            const button = createTemporaryQmlObject(
                'import Vorstel.Controls; StyledButton { width: 300; text: "Go" }', root)
            button.buttonStyle = data.style
            waitForRendering(button)
            mousePress(button)
            tryCompare(button, "scale", 0.98)
            compare(button.opacity, 1)
            mouseRelease(button)
            tryCompare(button, "scale", 1)
        }

        function test_currencySignGreyUntilTheFirstCharacter() {
            const field = createTemporaryObject(currencyPage, root)
            const sign = findNamed(field, "currencySign")
            compare(sign.color, Theme.textTertiary)
            compare(Theme.textTertiary, Qt.color("#AEAEB2"))
            findNamed(field, "currencyInput").forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(field.text, "a", "letters are taken as typed")
            compare(sign.color, Theme.textPrimary)
        }

        // Every visible text of `item`, mapped into it.
        function textRects(item) {
            const rects = []
            const walk = at => {
                if (!at.visible)
                    return
                if (at.text !== undefined && at.elide !== undefined && at.text !== "") {
                    const r = at.mapToItem(item, 0, 0)
                    rects.push({ text: at.text, x: r.x, y: r.y, w: at.width, h: at.height })
                }
                for (let i = 0; i < at.children.length; ++i)
                    walk(at.children[i])
            }
            walk(item)
            return rects
        }

        function test_longEmptyAndRightToLeftTextsStayApart_data() {
            const longText = "Quarterly reconciliation of the equipment lease and the maintenance contract for the warehouse"
            const rtl = "תשלום לספק עבור ציוד משרדי ושירותים"
            const rows = []
            for (const [tag, text] of [["long", longText], ["right to left", rtl], ["empty", ""]]) {
                rows.push({ tag: "transaction " + tag, qml: 'TransactionRow { amount: 1250000.4; income: true }', props: { title: text, subtitle: text } })
                rows.push({ tag: "person " + tag, qml: 'PersonRow {}', props: { name: text, businessName: text, roleDescription: text } })
                rows.push({ tag: "selection " + tag, qml: 'SelectionRow { symbol: "person.2" }', props: { title: text, detail: text } })
                rows.push({ tag: "menu row " + tag, qml: 'BusinessMenuRow { icon: "globe" }', props: { title: text, detail: text } })
                rows.push({ tag: "summary " + tag, qml: 'SummaryCard { income: 123456789; expenses: 80; net: -250 }', props: { labelIn: text, labelOut: text, labelNet: text } })
                rows.push({ tag: "section header " + tag, qml: 'SectionHeader { actionTitle: "See all"; hasAction: true }', props: { title: text } })
            }
            return rows
        }
        // The first text found outside the row or over another, as a sentence; "" when none is.
        function layoutProblem(item) {
            const rects = textRects(item)
            for (const r of rects) {
                if (!(r.x >= -0.5 && r.x + r.w <= item.width + 0.5))
                    return "outside the row: " + r.text
                for (const other of rects) {
                    if (other === r)
                        continue
                    const apart = r.x + r.w <= other.x + 0.5 || other.x + other.w <= r.x + 0.5
                                  || r.y + r.h <= other.y + 0.5 || other.y + other.h <= r.y + 0.5
                    if (!apart)
                        return "\"" + r.text + "\" overlaps \"" + other.text + "\""
                }
            }
            return ""
        }
        function test_longEmptyAndRightToLeftTextsStayApart(data) {
            const item = createTemporaryQmlObject('import Vorstel.Controls; ' + data.qml, root)
            item.width = 360
            for (const key in data.props)
                item[key] = data.props[key]
            waitForRendering(item)
            if (data.tag.indexOf("empty") < 0)
                verify(textRects(item).length >= 2, "the texts are found")
            // Layouts settle over a few polish passes (more of them on a busy machine): the row is
            // judged once it has settled, for at most five seconds.
            for (let i = 0; i < 50 && layoutProblem(item) !== ""; ++i)
                wait(100)
            compare(layoutProblem(item), "")
        }

        function test_chipReportsAClickAndKeepsItsSelectionForTheHost() {
            const chip = createTemporaryQmlObject(
                'import Vorstel.Controls; CategoryChip { property int clicks: 0; title: "Food"; selected: true; onClicked: clicks += 1 }', root)
            waitForRendering(chip)
            mouseClick(chip)
            compare(chip.clicks, 1)
            verify(chip.selected, "stays selected until the host says otherwise")
            chip.selected = false
            mouseClick(chip)
            compare(chip.clicks, 2)
            verify(!chip.selected)
        }

        function test_agentBadgeTextIsTheStatesLabelUnlessGiven() {
            const badge = createTemporaryQmlObject('import Vorstel.Controls; AgentStatusBadge { orbState: "breathing" }', root)
            const text = findNamed(badge, "agentStatusText")
            compare(text.text, "Thinking\u2026")
            badge.hasText = true
            compare(text.text, "", "an empty text given stays empty")
            badge.text = "Reading receipts"
            compare(text.text, "Reading receipts")
        }

        function test_searchClearShowsForOneSpace() {
            const search = createTemporaryObject(searchPage, root)
            const clear = findNamed(search, "searchClear")
            verify(!clear.visible)
            findNamed(search, "searchInputText").forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(search.text, " ")
            verify(clear.visible)
            mouseClick(clear)
            compare(search.text, "")
            verify(!clear.visible)
        }
    }
}
