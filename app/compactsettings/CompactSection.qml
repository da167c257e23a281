pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// A collapsible card of the compact settings page: the header (icon tile, title, summary, chevron)
// is a button that opens the card, or closes it when it is the open one; the page keeps one card
// open at a time. The chevron turns from pointing right to pointing down in 0.22 s. Its rows show
// under a divider only while it is open. Tab reaches the header; Space or Return toggles it.
Rectangle {
    id: card
    required property string title
    property string icon
    property string summary
    property bool open: false
    default property alias content: rows.data
    signal toggled()

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 16
    color: "white"
    border.width: 1
    border.color: "#EBEBEF"

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        PressButton {
            id: header
            objectName: "section_" + card.title
            Layout.fillWidth: true
            focusRadius: 16
            pressedScale: 1
            Accessible.name: card.title
            onClicked: card.toggled()
            contentItem: RowLayout {
                spacing: 14
                Rectangle {
                    Layout.leftMargin: 16
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 8
                    color: "#F4F4F6"
                    Symbol {
                        anchors.centerIn: parent
                        symbol: card.icon
                        size: 14
                    }
                }
                Text {
                    text: card.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                }
                // The summary takes what the title leaves, cut at its end when short of room.
                Text {
                    objectName: "summary_" + card.title
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    horizontalAlignment: Text.AlignRight
                    text: card.summary
                    font.pixelSize: 12
                    color: "#6E6E73"
                    elide: Text.ElideRight
                }
                Symbol {
                    objectName: "chevron_" + card.title
                    Layout.rightMargin: 16
                    symbol: "chevron.down"
                    tint: "textTertiary"
                    size: 11
                    rotation: card.open ? 0 : -90
                    Behavior on rotation { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E5E5EA"
            visible: card.open
        }
        ColumnLayout {
            id: rows
            objectName: "rows_" + card.title
            Layout.fillWidth: true
            spacing: 0
            visible: card.open
        }
    }
}
