import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// An icon row of the compact settings page: the icon tile, the title over its subtitle and a
// chevron. A button unless `actionable` is false (a row that only tells something).
PressButton {
    id: row
    property string symbol
    property string title
    property string subtitle
    property bool actionable: true
    Layout.fillWidth: true
    enabled: actionable
    restingOpacity: 1
    pressedScale: 1
    focusRadius: 12
    focusGap: -2
    Accessible.name: title
    contentItem: RowLayout {
        spacing: 14
        Rectangle {
            Layout.leftMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Layout.alignment: Qt.AlignTop
            implicitWidth: 32
            implicitHeight: 32
            radius: 8
            color: "#F4F4F6"
            Symbol {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 14
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "black"
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                text: row.subtitle
                font.pixelSize: 12
                color: "#6E6E73"
                wrapMode: Text.WordWrap
            }
        }
        Symbol {
            Layout.rightMargin: 16
            symbol: "chevron.right"
            tint: "textTertiary"
            size: 12
        }
    }
}
