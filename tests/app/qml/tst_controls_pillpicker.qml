import QtQuick
import QtTest
import Vorstel.Controls

// The pill picker is controlled: a click reports the option and leaves the shown selection to
// whoever owns it.
TestCase {
    id: test
    name: "PillPicker"
    width: 400
    height: 100
    visible: true
    when: windowShown

    Component {
        id: pickerComponent
        PillPicker {
            options: ["Week", "Month", "Year"]
            selection: "Month"
        }
    }

    SignalSpy {
        id: picked
        signalName: "chosen"
    }

    function test_clickReportsTheOptionWithoutChangingTheSelection() {
        var picker = createTemporaryObject(pickerComponent, test)
        picked.target = picker
        picked.clear()
        var week = findChild(picker, "pill_Week")
        verify(week !== null)
        mouseClick(week)
        compare(picked.count, 1)
        compare(picked.signalArguments[0][0], "Week")
        compare(picker.selection, "Month")
        verify(findChild(picker, "pill_Month").current)
        verify(!week.current)
    }
}
