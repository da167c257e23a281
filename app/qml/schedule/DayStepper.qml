import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The day of the month for a monthly entry: "−" and "+" step it between 1 and 31; each button
// stops at its end (disabled there) so the day never leaves the month's range.
RowLayout {
    id: stepper
    property int day: 1
    property int first: 1
    property int last: 31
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
        objectName: "dayDown"
        glyph: "\u2212"
        Accessible.name: "One day earlier"
        enabled: stepper.day > stepper.first
        onClicked: stepper.stepped(stepper.day - 1)
    }
    Item { implicitWidth: 6 }
    StepButton {
        objectName: "dayUp"
        glyph: "+"
        Accessible.name: "One day later"
        enabled: stepper.day < stepper.last
        onClicked: stepper.stepped(stepper.day + 1)
    }
}
