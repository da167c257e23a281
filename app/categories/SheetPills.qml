import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The two buttons at the foot of a category sheet, each half the width and 48 high: the left one
// black on light grey, the right one white on black while it can act, else on "C7C7CC".
RowLayout {
    id: pills
    property string name
    property string leftText: "Cancel"
    property string rightText
    property bool rightEnabled: true
    signal leftClicked()
    signal rightClicked()

    Layout.fillWidth: true
    Layout.topMargin: 8
    spacing: 12

    PressButton {
        id: leftButton
        objectName: pills.name + "Left"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        focusRadius: 27
        text: pills.leftText
        onClicked: pills.leftClicked()
        contentItem: Text {
            text: leftButton.text
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 24
            color: "#F2F2F7"
        }
    }
    PressButton {
        id: rightButton
        objectName: pills.name + "Right"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        focusRadius: 27
        enabled: pills.rightEnabled
        restingOpacity: 1
        text: pills.rightText
        onClicked: pills.rightClicked()
        contentItem: Text {
            text: rightButton.text
            font.pixelSize: 15
            font.bold: true
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            objectName: pills.name + "RightFill"
            radius: 24
            color: rightButton.enabled ? "black" : "#C7C7CC"
        }
    }
}
