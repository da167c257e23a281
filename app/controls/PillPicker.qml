pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design

// A segmented row of pills on a grey capsule, the chosen one black with white text. Sized to its
// content: captions are never cut. Pressing a pill emits `chosen`; the host sets `selection`, and
// the fill moves over 0.15 s. Controlled: the picker never writes `selection` itself. Each pill is
// named "pill_" and its caption. The money screens use the default size; the frame's pages set a
// smaller caption `font`, `pillHeight` 28 and `pillPadding` 14.
Rectangle {
    id: picker
    property var options: []
    property var selection
    // The caption of each option, in the order of `options`; an option without one shows as it is.
    property var titles: []
    property font font: Qt.font({ pixelSize: 14, weight: Font.Medium })
    // The height of a pill; 0 sizes it to its caption.
    property real pillHeight: 0
    property real pillPadding: 16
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
            PressButton {
                id: pill
                required property var modelData
                required property int index
                readonly property bool current: modelData === picker.selection
                readonly property string caption: index < picker.titles.length ? picker.titles[index] : String(modelData)
                objectName: "pill_" + caption
                leftPadding: picker.pillPadding
                rightPadding: picker.pillPadding
                topPadding: picker.pillHeight > 0 ? Math.round((picker.pillHeight - implicitContentHeight) / 2) : 8
                bottomPadding: picker.pillHeight > 0 ? picker.pillHeight - implicitContentHeight - topPadding : 8
                onClicked: picker.chosen(modelData)
                contentItem: Text {
                    text: pill.caption
                    font: picker.font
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
