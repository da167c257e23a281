import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// What a list shows while it has nothing to list: a symbol on a 48-point tile, a bold title and,
// under it, what to do, all centred; then the host's action buttons side by side. Padded 40 above
// and below and 24 at the sides. Give the buttons as children.
ColumnLayout {
    id: empty
    property string icon
    property string title
    property string message
    default property alias actions: actionRow.data

    spacing: 12

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 40
        visible: empty.icon !== ""
        implicitWidth: 48
        implicitHeight: 48
        radius: 12
        color: Theme.surfaceSecondary
        Symbol {
            anchors.centerIn: parent
            symbol: empty.icon
            size: 20
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 4
        Text {
            objectName: "emptyStateTitle"
            Layout.fillWidth: true
            text: empty.title
            font: Theme.fontBodyBold
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "emptyStateMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: empty.message
            font: Theme.fontCaption
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
    Row {
        id: actionRow
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 4
        Layout.bottomMargin: 40
        visible: children.length > 0
        spacing: 8
    }
}
