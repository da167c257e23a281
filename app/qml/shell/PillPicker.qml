import QtQuick
import Vorstel.Design

// A row of pills, one per option, the chosen one filled black. Controlled: it shows `selection`
// and reports a click through `picked`; it never changes `selection` itself.
Rectangle {
    id: picker
    property var options: []
    property string selection
    signal picked(string option)
    implicitWidth: pills.implicitWidth + 8
    implicitHeight: 36
    width: implicitWidth
    height: implicitHeight
    radius: 18
    color: Theme.surfaceSecondary

    Row {
        id: pills
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: picker.options
            delegate: Rectangle {
                objectName: "pill_" + modelData
                readonly property bool chosen: modelData === picker.selection
                width: label.implicitWidth + 28
                height: 28
                radius: 14
                color: chosen ? Theme.textPrimary : "transparent"
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: modelData
                    font: Theme.fontCaptionMedium
                    color: parent.chosen ? Theme.textInverted : Theme.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: picker.picked(modelData)
                }
            }
        }
    }
}
