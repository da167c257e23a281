pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// A title over a row of chips, one per option, the chosen one black with white text; a value that is
// none of the options shows no chip chosen. Each chip takes the keys (Tab, Space or Return).
ColumnLayout {
    id: row
    property string title
    property var options: []
    property string selection
    // The chips share the width equally, or keep their own width and scroll sideways.
    property bool equalWidths: true
    signal chosen(string option)
    Layout.fillWidth: true
    Layout.margins: 16
    spacing: 8

    Text {
        text: row.title
        font.pixelSize: 14
        font.weight: Font.Medium
        color: "black"
    }
    Flickable {
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight + 8
        contentWidth: row.equalWidths ? width : chips.implicitWidth + 8
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: !row.equalWidths
        RowLayout {
            id: chips
            x: 4
            y: 4
            width: row.equalWidths ? parent.width - 8 : implicitWidth
            spacing: 6
            Repeater {
                model: row.options
                delegate: PressButton {
                    id: chip
                    required property string modelData
                    readonly property bool selected: modelData === row.selection
                    objectName: "chip_" + modelData
                    Layout.fillWidth: row.equalWidths
                    focusRadius: 12
                    Accessible.name: modelData
                    onClicked: row.chosen(modelData)
                    contentItem: Text {
                        text: chip.modelData
                        horizontalAlignment: Text.AlignHCenter
                        leftPadding: row.equalWidths ? 4 : 16
                        rightPadding: leftPadding
                        topPadding: 8
                        bottomPadding: 8
                        font.pixelSize: 13
                        font.weight: chip.selected ? Font.Bold : Font.Medium
                        color: chip.selected ? "white" : "black"
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                    }
                    background: Rectangle {
                        radius: 10
                        color: chip.selected ? "black" : "#EAEAEA"
                    }
                }
            }
        }
    }
}
