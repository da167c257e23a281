import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorstel.Design

// One item of a Menu: the text in the body font, on a rounded tile while the pointer or the
// keyboard is on it. A `destructive` item (voiding, removing) is written in the design's red.
Basic.MenuItem {
    id: item
    property bool destructive: false

    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    font: Theme.fontBody

    contentItem: Text {
        text: item.text
        font: item.font
        color: !item.enabled ? Theme.textTertiary : (item.destructive ? Theme.destructive : Theme.textPrimary)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 188
        radius: 8
        color: item.highlighted ? Theme.surfaceSecondary : "transparent"
    }
}
