import QtQuick
import QtQuick.Layouts

// A row of the detail sheet: the title in grey at the leading edge, the value in medium black at
// the trailing edge, both as they stand; a divider under it unless `divider` is false. A long value
// (a note) wraps in the room the title leaves; the row's height follows the wrapped value at its
// width, so a row shown late or narrowed later never keeps an earlier, taller layout.
ColumnLayout {
    id: detailRow
    property string title
    property string value
    property bool divider: true
    Layout.fillWidth: true
    spacing: 0
    Item {
        objectName: "detailLine"
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        implicitHeight: Math.max(titleText.implicitHeight, valueText.implicitHeight)
        Text {
            id: titleText
            text: detailRow.title
            font.pixelSize: 14
            color: "#8E8E93"
        }
        Text {
            id: valueText
            objectName: "detailValue"
            anchors.right: parent.right
            width: Math.max(0, parent.width - titleText.implicitWidth - 12)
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
