import QtQuick
import QtQuick.Layouts

// One group of a FormSheet: its caption (13, medium, grey) over what it holds, 8 points apart,
// and a hairline under it unless it is the last group.
ColumnLayout {
    id: section
    property string caption
    property bool divider: true
    default property alias content: body.data
    Layout.fillWidth: true
    spacing: 8

    Text {
        visible: section.caption !== ""
        text: section.caption
        font.pixelSize: 13
        font.weight: Font.Medium
        color: "#6E6E73"
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 8
    }
    Rectangle {
        visible: section.divider
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.preferredHeight: 1
        color: "#E5E5EA"
    }
}
