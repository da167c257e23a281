pragma ComponentBehavior: Bound
import QtQuick
import Vorstel.Design
import Vorstel.Controls

// One amount of a report table, right-aligned in its width: 13 points with even digits, semibold
// when `bold`. A `clickable` figure (not 0, with lines behind it) underlines and greys while the
// pointer is over it, takes the keyboard (Tab) with a focus ring, and a click, Return or Space
// emits `activated`; any other figure takes nothing.
Item {
    id: figure
    property string text
    property bool bold: false
    property bool clickable: false
    property bool secondary: false
    signal activated()

    implicitHeight: label.implicitHeight
    activeFocusOnTab: clickable
    Accessible.role: clickable ? Accessible.Button : Accessible.StaticText
    Accessible.name: text
    Accessible.onPressAction: if (clickable) activated()

    Keys.onPressed: event => {
        if (!figure.clickable) return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat) figure.activated()
            event.accepted = true
        }
    }

    Text {
        id: label
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: figure.text
        font.pixelSize: 13
        font.weight: figure.bold ? Font.DemiBold : Font.Normal
        font.family: Theme.fontMonospacedNumber.family
        font.underline: figure.clickable && mouse.containsMouse
        color: figure.secondary || (figure.clickable && mouse.containsMouse) ? Theme.textSecondary
                                                                              : Theme.textPrimary
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: figure.clickable
        enabled: figure.clickable
        cursorShape: figure.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: figure.activated()
    }
    FocusRing {
        anchors.fill: label
        shown: figure.activeFocus
    }
}
