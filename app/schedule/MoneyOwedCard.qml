import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Design

// One invoice on the money owed list: the client and, under it, what it is for and when it is due
// (grey once paid); the total at the trailing edge over "Mark Paid", or over "Paid", "Void" or
// "Settled" when nothing is left to do. A refused payment is said under the card's text.
Rectangle {
    id: card
    required property string key
    required property string client
    required property string item
    required property string due
    required property bool dueFaded
    required property string amount
    required property string standing
    required property string problem
    signal markPaid(string key)

    objectName: "moneyOwedCard"
    implicitHeight: row.implicitHeight + 28
    radius: 12
    color: "white"
    border.width: 1
    border.color: "#E5E5EA"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "moneyOwedClient"
                Layout.fillWidth: true
                text: card.client
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "black"
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "moneyOwedItem"
                    visible: card.item !== ""
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: card.item
                    font.pixelSize: 13
                    color: "#6E6E73"
                    elide: Text.ElideRight
                }
                Text {
                    visible: card.item !== ""
                    text: "\u00B7"
                    font.pixelSize: 13
                    color: "#6E6E73"
                }
                Text {
                    objectName: "moneyOwedDue"
                    text: card.due
                    font.pixelSize: 13
                    color: card.dueFaded ? "#6E6E73" : "black"
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                objectName: "moneyOwedProblem"
                visible: card.problem !== ""
                Layout.fillWidth: true
                text: card.problem
                font.pixelSize: 12
                color: Theme.destructive
                wrapMode: Text.WordWrap
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                objectName: "moneyOwedAmount"
                Layout.alignment: Qt.AlignRight
                text: card.amount
                font.pixelSize: 16
                font.weight: Font.Bold
                color: "black"
            }
            Text {
                objectName: "moneyOwedState"
                visible: card.standing !== "open"
                Layout.alignment: Qt.AlignRight
                text: card.standing === "paid" ? "Paid" : card.standing === "void" ? "Void" : "Settled"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: "#6E6E73"
            }
            PressButton {
                objectName: "markPaid"
                visible: card.standing === "open"
                Layout.alignment: Qt.AlignRight
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                focusRadius: 9
                onClicked: card.markPaid(card.key)
                contentItem: Text {
                    text: "Mark Paid"
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: "black"
                }
                background: Rectangle {
                    radius: 6
                    color: "#F2F2F7"
                }
            }
        }
    }
}
