import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// One card of the "For You" sheet: its kind (already in capitals), headline and explanation, and,
// only when it has an action, a divider and the action's button, which emits `actionChosen` with
// the label as shown.
Rectangle {
    id: card
    property string category
    property string headline
    property string explanation
    property string actionLabel
    signal actionChosen(string label)

    implicitHeight: cardColumn.implicitHeight + 32
    radius: 12
    color: "white"
    border.width: 1
    border.color: "#EBEBEF"

    ColumnLayout {
        id: cardColumn
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8
        Text {
            objectName: "forYouCategory"
            text: card.category
            font.pixelSize: 10
            font.bold: true
            font.letterSpacing: 0.5
            color: "#8E8E93"
        }
        Text {
            objectName: "forYouHeadline"
            Layout.fillWidth: true
            text: card.headline
            font.pixelSize: 16
            font.weight: Font.DemiBold
            lineHeight: 1.15
            color: "black"
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            text: card.explanation
            font.pixelSize: 13
            color: "#8E8E93"
            wrapMode: Text.WordWrap
        }
        Rectangle {
            objectName: "forYouDivider"
            visible: card.actionLabel !== ""
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: 1
            color: "#EBEBEF"
        }
        PressButton {
            objectName: "forYouAction"
            visible: card.actionLabel !== ""
            Accessible.name: card.actionLabel
            onClicked: card.actionChosen(card.actionLabel)
            contentItem: Text {
                text: card.actionLabel
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "black"
            }
        }
    }
}
