import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// One navigable choice: a symbol tile, the title, the detail whenever `hasDetail` (an empty one
// too) and a chevron. The whole row is one button.
PressButton {
    id: row
    property string symbol
    property string title
    property string detail
    property bool hasDetail: detail !== ""

    text: title
    leftPadding: 14
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12
    focusGap: -2
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 34
            implicitHeight: 34
            radius: 10
            color: Theme.surfaceSecondary
            Symbol {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 14
            }
        }
        Text {
            Layout.fillWidth: true
            text: row.title
            font: Theme.fontBodyMedium
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Text {
            visible: row.hasDetail
            Layout.maximumWidth: 160
            text: row.detail
            font: Theme.fontCaption
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Symbol {
            symbol: "chevron.right"
            tint: "textSecondary"
            size: 11
        }
    }
}
