import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// The frame the customers page's trailing panels share: the surface with a line down its leading
// edge and a shadow, a header of the title (and an optional tag) with the close button, a divider,
// and the scrolling body inset by 20 points.
Item {
    id: panel
    property string title
    property string tag
    default property alias content: body.data
    readonly property real bodyWidth: scroller.width - 40
    signal close()

    Shadow {
        anchors.fill: parent
        radius: 0
        blur: 18
        offsetX: -4
        offsetY: 0
        color: Theme.shadowDrawer
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 1
        color: Theme.border
        z: 2
    }
    // Clicks on the panel stay on it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    RowLayout {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: Math.max(implicitHeight, 28) + 32
        spacing: 8
        Text {
            objectName: "panelTitle"
            Layout.fillWidth: !tagText.visible
            Layout.minimumWidth: 0
            text: panel.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        Text {
            id: tagText
            objectName: "panelTag"
            visible: panel.tag !== ""
            text: panel.tag
            font: Theme.fontCaption
            color: Theme.textSecondary
        }
        Item { Layout.fillWidth: tagText.visible }
        CloseButton {
            objectName: "panelClose"
            onActivated: panel.close()
        }
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 1
        color: Theme.border
    }
    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: body.childrenRect.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        FocusInView { flickable: scroller }
        Item {
            id: body
            x: 20
            y: 20
            width: scroller.width - 40
        }
    }
}
