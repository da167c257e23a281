import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorstel.Controls

Item {
    id: root
    width: 640
    height: 520

    Component {
        id: datePage
        Item {
            property alias field: field
            property alias button: button
            property var picked: []
            property int presses: 0
            anchors.fill: parent
            DateField {
                id: field
                x: 10; y: 10; width: 300
                timeZoneId: "UTC"
                localeId: "en_US"
                // 10 February 2024, 15:30 UTC.
                selection: new Date(Date.UTC(2024, 1, 10, 15, 30))
                onChosen: date => picked.push(date)
            }
            Button {
                id: button
                x: 400; y: 460
                text: "Elsewhere"
                onClicked: presses += 1
            }
        }
    }

    // A host like the entry form: it takes the chosen day as the new selection, which rebuilds the
    // calendar's cells while the clicked one is still handling its click.
    Component {
        id: controlledPage
        Item {
            property alias field: field
            anchors.fill: parent
            DateField {
                id: field
                x: 10; y: 10; width: 300
                timeZoneId: "UTC"
                localeId: "en_US"
                selection: new Date(Date.UTC(2024, 1, 10))
                onChosen: date => selection = date
            }
        }
    }

    TestCase {
        name: "DateField"
        when: windowShown

        function openPage(firstWeekday) {
            const page = createTemporaryObject(datePage, root)
            if (firstWeekday !== undefined) page.field.firstWeekday = firstWeekday
            mouseClick(page.field, 100, 21)
            verify(page.field.open)
            return page
        }
        function calendarOf(page) { return findChild(page.field, "calendar") }
        function dayButton(page, day) { return findChild(calendarOf(page), "day" + day) }

        function test_boxShowsTheSelectionInTheUsersFormat() {
            const page = createTemporaryObject(datePage, root)
            compare(page.field.model.selectionText, "Feb 10, 2024")
        }

        function test_choosingADayWritesItsStartAndCloses() {
            const page = openPage()
            compare(calendarOf(page).y, 48)
            compare(calendarOf(page).item.width, 292)
            mouseClick(dayButton(page, 10))
            compare(page.picked.length, 1)
            compare(page.picked[0].getTime(), Date.UTC(2024, 1, 10))
            verify(!page.field.open)
        }

        function test_aHostThatTakesTheDayGetsItAndTheCalendarCloses() {
            const page = createTemporaryObject(controlledPage, root)
            mouseClick(page.field, 100, 21)
            verify(page.field.open)
            mouseClick(findChild(findChild(page.field, "calendar"), "day14"))
            compare(page.field.selection.getTime(), Date.UTC(2024, 1, 14))
            compare(page.field.model.selectionText, "Feb 14, 2024")
            verify(!page.field.open)
        }

        function test_februaryOf2024HasTwentyNineDays_data() {
            return [
                { tag: "Sunday first", firstWeekday: 1, first: "S", blanks: 4 },
                { tag: "Monday first", firstWeekday: 2, first: "M", blanks: 3 },
            ]
        }
        function test_februaryOf2024HasTwentyNineDays(data) {
            const page = openPage(data.firstWeekday)
            const model = page.field.model
            compare(model.weekdaySymbols.length, 7)
            compare(model.weekdaySymbols[0], data.first)
            compare(model.cells.length, data.blanks + 29)
            verify(dayButton(page, 29) !== null)
            compare(dayButton(page, 30), null)
        }

        function test_monthsMoveButAnOutsideClickKeepsTheSelection() {
            const page = openPage()
            const calendar = calendarOf(page)
            mouseClick(findChild(calendar, "nextMonth"))
            mouseClick(findChild(calendar, "nextMonth"))
            compare(page.field.model.monthTitle, "April 2024")
            mouseClick(page.button)
            verify(!page.field.open)
            compare(page.presses, 1)
            compare(page.picked.length, 0)
            // Opening again shows the selection's month, not the one last viewed.
            mouseClick(page.field, 100, 21)
            compare(page.field.model.monthTitle, "February 2024")
        }

        function test_secondClickOnTheBoxCloses() {
            const page = openPage()
            mouseClick(page.field, 250, 21)
            verify(!page.field.open)
        }

        function test_rightClickAndEscapeDoNotClose() {
            const page = openPage()
            mouseClick(page.button, 5, 5, Qt.RightButton)
            keyClick(Qt.Key_Escape)
            verify(page.field.open)
        }
    }
}
