import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A page's large title with an optional subtitle, and a round symbol button at the end only when
// the host gives both `trailingIcon` and `hasTrailingAction`; the button emits `trailingAction`.
RowLayout {
    id: header
    property string title
    property string subtitle
    property string trailingIcon
    property bool hasTrailingAction: false
    signal trailingAction()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.alignment: Qt.AlignTop
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: header.title
            font: Theme.fontTitleLarge
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: header.subtitle !== ""
            text: header.subtitle
            font: Theme.fontCaption
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
    PressButton {
        id: button
        objectName: "largeHeaderButton"
        Layout.alignment: Qt.AlignTop
        Layout.rightMargin: 4
        visible: header.trailingIcon !== "" && header.hasTrailingAction
        focusRadius: 21
        Accessible.name: header.trailingIcon
        onClicked: header.trailingAction()
        contentItem: Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            Symbol {
                anchors.centerIn: parent
                symbol: header.trailingIcon
                size: 14
            }
        }
    }
}
