import QtQuick
import QtQuick.Layouts

// A row of the detail sheet: the title in grey at the leading edge, the value in medium black at
// the trailing edge, both as they stand; a divider under it unless `divider` is false.
ColumnLayout {
    id: detailRow
    property string title
    property string value
    property bool divider: true
    Layout.fillWidth: true
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 12
        Text {
            text: detailRow.title
            font.pixelSize: 14
            color: "#8E8E93"
        }
        Text {
            objectName: "detailValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: detailRow.value
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "black"
            wrapMode: Text.WordWrap
        }
    }
    Rectangle {
        visible: detailRow.divider
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: "#EBEBEF"
    }
}
