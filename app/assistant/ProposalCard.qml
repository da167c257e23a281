pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// A change the assistant proposes: its title (red when it destroys something), what will be
// written, the tip in the first pending card, "Cancel" and the confirm button. Decided, it shrinks
// to one line: the receipt, "Dismissed · …" or "Not recorded · …".
Item {
    id: card
    property string title
    property bool destructive: false
    property var rows: []
    property string confirmText
    property string outcome: "pending"
    property string line
    property bool tip: false
    // Where the tip's texts come from and where the card closes it.
    property FeatureTips tips: null
    signal confirmed()
    signal dismissed()
    implicitHeight: outcome === "pending" ? pendingCard.implicitHeight : decided.implicitHeight + 8
    implicitWidth: 300

    RowLayout {
        id: decided
        objectName: "cardDecided"
        visible: card.outcome !== "pending"
        y: 4
        width: parent.width
        spacing: 6
        Symbol {
            symbol: card.outcome === "confirmed" ? "checkmark.circle.fill" : "xmark.circle"
            tint: card.outcome === "confirmed" ? "success" : card.outcome === "refused" ? "destructive" : "textSecondary"
            size: 14
        }
        Text {
            Layout.fillWidth: true
            text: card.line
            font.pixelSize: 13
            font.weight: Font.Medium
            color: "black"
            wrapMode: Text.WordWrap
        }
    }

    Card {
        id: pendingCard
        objectName: "cardPending"
        visible: card.outcome === "pending"
        width: parent.width
        implicitHeight: column.implicitHeight + 28
        ColumnLayout {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 13
                font.bold: true
                color: card.destructive ? Theme.destructive : "black"
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: card.rows
                delegate: RowLayout {
                    id: cardRow
                    required property var modelData
                    Layout.fillWidth: true
                    Text {
                        Layout.preferredWidth: 84
                        Layout.alignment: Qt.AlignTop
                        text: cardRow.modelData.label
                        font.pixelSize: 13
                        color: "#6E6E73"
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "cardRowValue"
                        Layout.fillWidth: true
                        text: cardRow.modelData.value
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "black"
                        wrapMode: Text.WordWrap
                    }
                }
            }
            // The confirm tip, made while the card may show it (a Repeater of one: this file's bound
            // components cannot be made by a Loader).
            Repeater {
                model: card.tip && card.tips !== null ? 1 : 0
                delegate: TipCard {
                    objectName: "cardTip"
                    Layout.fillWidth: true
                    tips: card.tips
                    tipId: "confirm"
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "cardCancel"
                    text: "Cancel"
                    onClicked: card.dismissed()
                }
                PrimaryButton {
                    objectName: "cardConfirm"
                    text: card.confirmText
                    onClicked: card.confirmed()
                }
            }
        }
    }
}
