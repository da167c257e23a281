import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Controls

// A row of the business screens' menu cards: an optional symbol on a rounded "F4F4F6" tile, the
// title (15 medium, black), then a badge (its symbol and text on "F4F4F6") or the detail (14,
// "8E8E93"), and a chevron. The whole row takes the click; Tab reaches it and Return presses it.
PressButton {
    id: row
    property string symbol
    property string title
    property string detail
    property string badgeText
    property string badgeSymbol
    property string badgeTint: "textPrimary"
    property color badgeColor: "black"

    Layout.fillWidth: true
    implicitHeight: 54
    focusGap: -2
    Accessible.name: title

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            visible: row.symbol !== ""
            Layout.leftMargin: 14
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: "#F4F4F6"
            Symbol {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 15
            }
        }
        Text {
            objectName: "menuRowTitle"
            Layout.leftMargin: row.symbol === "" ? 16 : 0
            text: row.title
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "black"
        }
        Item { Layout.fillWidth: true }
        Basic.Control {
            objectName: "menuRowBadge"
            visible: row.badgeText !== ""
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: 8
                color: "#F4F4F6"
            }
            contentItem: RowLayout {
                spacing: 4
                Symbol {
                    visible: row.badgeSymbol !== ""
                    symbol: row.badgeSymbol
                    tint: row.badgeTint
                    size: 11
                }
                Text {
                    objectName: "menuRowBadgeText"
                    text: row.badgeText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: row.badgeSymbol !== "" ? row.badgeColor : "#6C6C70"
                }
            }
        }
        Text {
            objectName: "menuRowDetail"
            visible: row.badgeText === "" && row.detail !== ""
            Layout.maximumWidth: 260
            text: row.detail
            elide: Text.ElideRight
            font.pixelSize: 14
            color: "#8E8E93"
        }
        Symbol {
            Layout.rightMargin: 16
            symbol: "chevron.right"
            tint: "textTertiary"
            size: 12
        }
    }
}
