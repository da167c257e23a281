pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Books
import Vorstel.Compact

// The "For You" sheet of the compact home: the books' For You cards, each with its kind in
// capitals, headline, explanation and, when it has one, its action under a divider. An action
// closes the sheet and then hands its label over (`actionChosen`); "Done" and Escape only close.
BookSheet {
    id: sheet
    required property ScreenServices services
    readonly property alias rules: rules
    signal actionChosen(string label)
    cardName: "forYouSheet"
    sheetWidth: 380
    firstFocus: doneButton

    ForYouSheetModel {
        id: rules
        objectName: "forYouRules"
        services: sheet.services
        onCloseRequested: sheet.close()
        onActionChosen: label => sheet.actionChosen(label)
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "For You"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        PressButton {
            id: doneButton
            objectName: "forYouDone"
            Accessible.name: "Done"
            onClicked: rules.done()
            contentItem: Text {
                text: "Done"
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
        }
    }

    Repeater {
        model: rules.cards
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "forYouCard_" + index
            Layout.fillWidth: true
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
                    text: card.modelData.category
                    font.pixelSize: 10
                    font.bold: true
                    font.letterSpacing: 0.5
                    color: "#8E8E93"
                }
                Text {
                    objectName: "forYouHeadline"
                    Layout.fillWidth: true
                    text: card.modelData.headline
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    lineHeight: 1.15
                    color: "black"
                    wrapMode: Text.WordWrap
                }
                Text {
                    Layout.fillWidth: true
                    text: card.modelData.explanation
                    font.pixelSize: 13
                    color: "#8E8E93"
                    wrapMode: Text.WordWrap
                }
                Rectangle {
                    objectName: "forYouDivider"
                    visible: card.modelData.actionLabel !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    implicitHeight: 1
                    color: "#EBEBEF"
                }
                PressButton {
                    objectName: "forYouAction"
                    visible: card.modelData.actionLabel !== ""
                    Accessible.name: card.modelData.actionLabel
                    onClicked: rules.chooseAction(card.modelData.actionLabel)
                    contentItem: Text {
                        text: card.modelData.actionLabel
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }
            }
        }
    }
}
