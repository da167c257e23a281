pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Shell
import Vorstel.Insights

// "Patterns": one card per observation, divided by lines. The rules live in PatternsModel.
ColumnLayout {
    id: view
    required property ScreenServices services
    objectName: "patternsView"
    spacing: 0

    PatternsModel {
        id: rules
        objectName: "patternsModel"
        services: view.services
    }

    Repeater {
        model: rules.cards
        delegate: ColumnLayout {
            id: card
            required property var modelData
            required property int index
            objectName: "patternCard"
            Layout.fillWidth: true
            spacing: 0
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                spacing: 4
                Text {
                    objectName: "patternTitle"
                    Layout.fillWidth: true
                    text: card.modelData.title
                    wrapMode: Text.WordWrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                }
                Text {
                    objectName: "patternDetail"
                    Layout.fillWidth: true
                    text: card.modelData.detail
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: "#8E8E93"
                }
            }
            Rectangle {
                objectName: "patternDivider"
                visible: card.index < rules.cards.length - 1
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#EBEBEF"
            }
        }
    }
}
