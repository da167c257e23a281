import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// A section's title in upper case, grey, tracked 1, with a text button at the end only when the
// host gives both `actionTitle` and `hasAction`; the button emits `action`.
RowLayout {
    id: header
    property string title
    property string actionTitle
    property bool hasAction: false
    signal action()

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: button.visible ? 0 : 4
        text: header.title.toUpperCase()
        font: Theme.fontOverline
        color: Theme.textSecondary
        elide: Text.ElideRight
    }
    PressButton {
        id: button
        objectName: "sectionHeaderAction"
        Layout.rightMargin: 4
        visible: header.actionTitle !== "" && header.hasAction
        text: header.actionTitle
        onClicked: header.action()
        contentItem: Text {
            text: button.text
            font: Theme.fontCaptionMedium
            color: Theme.textSecondary
        }
    }
}
