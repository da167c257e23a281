import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The time of a start: the time in the person's form between "−" and "+", which move it a
// quarter of an hour earlier or later (into the next or last day when they get there).
RowLayout {
    id: stepper
    property string time
    property int step: 15
    signal moved(int minutes)
    spacing: 6

    component StepButton: PressButton {
        id: stepButton
        property string glyph
        implicitWidth: 34
        implicitHeight: 30
        focusRadius: 10
        contentItem: Text {
            text: stepButton.glyph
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
        objectName: "timeEarlier"
        glyph: "\u2212"
        Accessible.name: "A quarter of an hour earlier"
        onClicked: stepper.moved(-stepper.step)
    }
    Text {
        objectName: "timeText"
        Layout.minimumWidth: 72
        horizontalAlignment: Text.AlignHCenter
        text: stepper.time
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: "black"
    }
    StepButton {
        objectName: "timeLater"
        glyph: "+"
        Accessible.name: "A quarter of an hour later"
        onClicked: stepper.moved(stepper.step)
    }
}
