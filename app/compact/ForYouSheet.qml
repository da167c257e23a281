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
        delegate: ForYouSheetCard {
            required property var modelData
            required property int index
            objectName: "forYouCard_" + index
            Layout.fillWidth: true
            category: modelData.category
            headline: modelData.headline
            explanation: modelData.explanation
            actionLabel: modelData.actionLabel
            onActionChosen: label => rules.chooseAction(label)
        }
    }
}
