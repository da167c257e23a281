pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A rounded grey track of equal-width segments, the one at `selectedIndex` a dark pill with light
// text. A click on segment i emits `selected(i)`, also for the one already highlighted; the
// highlight moves only when the host changes `selectedIndex`. An index below 0 or past the end
// highlights nothing. Equal titles are distinct segments.
Rectangle {
    id: control
    property var options: []
    property int selectedIndex: -1
    signal selected(int index)

    implicitWidth: Math.max(segments.implicitWidth + 8, 8)
    implicitHeight: 44
    radius: 22
    color: Theme.surfaceSecondary

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 4
        spacing: 0
        Repeater {
            model: control.options
            PressButton {
                id: segment
                required property string modelData
                required property int index
                readonly property bool current: index === control.selectedIndex
                objectName: "segment_" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 36
                text: modelData
                focusRadius: 20
                onClicked: control.selected(index)
                contentItem: Text {
                    text: segment.modelData
                    font: Theme.fontCaptionBold
                    color: segment.current ? Theme.textInverted : Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    leftPadding: 10
                    rightPadding: 10
                }
                background: Rectangle {
                    radius: 18
                    color: segment.current ? Theme.textPrimary : "transparent"
                }
            }
        }
    }
}
