import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The day of the month for a monthly entry: "−" and "+" step it between 1 and 31; each button
// stops at its end (disabled there) so the day never leaves the month's range. Other counts (the
// minutes of an appointment) set their own range, step and button names.
RowLayout {
    id: stepper
    property int day: 1
    property int first: 1
    property int last: 31
    property int step: 1
    property string downName: "dayDown"
    property string upName: "dayUp"
    property string downText: "One day earlier"
    property string upText: "One day later"
    signal stepped(int day)
    spacing: 0

    component StepButton: PressButton {
        id: step
        property string glyph
        implicitWidth: 40
        implicitHeight: 30
        focusRadius: 10
        contentItem: Text {
            text: step.glyph
            font.pixelSize: 18
            font.weight: Font.Medium
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: "#F4F4F6"
        }
    }

    StepButton {
        objectName: stepper.downName
        glyph: "\u2212"
        Accessible.name: stepper.downText
        enabled: stepper.day > stepper.first
        onClicked: stepper.stepped(Math.max(stepper.first, stepper.day - stepper.step))
    }
    Item { implicitWidth: 6 }
    StepButton {
        objectName: stepper.upName
        glyph: "+"
        Accessible.name: stepper.upText
        enabled: stepper.day < stepper.last
        onClicked: stepper.stepped(Math.min(stepper.last, stepper.day + stepper.step))
    }
}
