import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One row of a settings-style menu: an optional icon tile, the title, then a badge when
// `badgeText` is set (its text in `badgeTint` only with a `badgeIcon`, else grey), otherwise the
// `detail` when set, and always a chevron.
RowLayout {
    id: row
    property string icon
    property string title
    property string detail
    property string badgeText
    property string badgeIcon
    property color badgeTint: "black"

    spacing: 14

    Rectangle {
        visible: row.icon !== ""
        Layout.leftMargin: 16
        implicitWidth: 36
        implicitHeight: 36
        radius: 10
        color: "#F4F4F6"
        Symbol {
            anchors.centerIn: parent
            symbol: row.icon
            size: 15
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: row.icon === "" ? 16 : 0
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        text: row.title
        font.pixelSize: 15
        font.weight: Font.Medium
        color: "black"
        elide: Text.ElideRight
    }
    Rectangle {
        objectName: "menuRowBadge"
        visible: row.badgeText !== ""
        implicitWidth: badgeRow.implicitWidth + 20
        implicitHeight: badgeRow.implicitHeight + 10
        radius: 12
        color: "#F4F4F6"
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4
            Text {
                visible: row.badgeIcon !== ""
                text: "\u25CF"
                font.pixelSize: 11
                color: row.badgeTint
            }
            Text {
                objectName: "menuRowBadgeText"
                text: row.badgeText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: row.badgeIcon !== "" ? row.badgeTint : "#6C6C70"
            }
        }
    }
    Text {
        objectName: "menuRowDetail"
        visible: row.badgeText === "" && row.detail !== ""
        Layout.maximumWidth: 200
        text: row.detail
        font.pixelSize: 14
        color: "#8E8E93"
        elide: Text.ElideRight
    }
    Symbol {
        Layout.rightMargin: 16
        symbol: "chevron.right"
        tint: "textTertiary"
        size: 12
    }
}
