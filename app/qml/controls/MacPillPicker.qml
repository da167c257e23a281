import QtQuick
import Vorstel.Design

// A segmented row of pills on a grey capsule, the chosen one black with white text. Sized to its
// content: captions are never cut. Pressing a pill emits `chosen`; the host sets `selection`, and
// the fill moves over 0.15 s. Controlled: the picker never writes `selection` itself.
Rectangle {
    id: picker
    property var options: []
    property var selection
    property var title: option => String(option)
    property var equals: (a, b) => a === b
    signal chosen(var option)

    implicitWidth: pills.implicitWidth + 8
    implicitHeight: pills.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Theme.surfaceSecondary

    Row {
        id: pills
        x: 4
        y: 4
        spacing: 2
        Repeater {
            model: picker.options
            MacPressButton {
                id: pill
                required property var modelData
                readonly property bool current: picker.equals(modelData, picker.selection)
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                bottomPadding: 8
                onClicked: picker.chosen(modelData)
                contentItem: Text {
                    text: picker.title(pill.modelData)
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: pill.current ? Theme.textInverted : Theme.textPrimary
                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
                }
                background: Rectangle {
                    radius: height / 2
                    color: pill.current ? Theme.textPrimary : "transparent"
                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
                }
            }
        }
    }
}
