pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Assistant

// What the chat shows before its first message: the orb, what the assistant does, and the five
// quick questions, each asked with one click.
ColumnLayout {
    id: starter
    required property AskVorstelModel model
    spacing: 24

    RowLayout {
        Layout.fillWidth: true
        spacing: 14
        ChatOrb {
            Layout.alignment: Qt.AlignTop
            objectName: "starterOrb"
            state: "breathing"
            size: 44
            paused: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: "Vorstel Intelligence"
                font.pixelSize: 20
                font.bold: true
                color: "black"
            }
            Text {
                Layout.fillWidth: true
                text: "Ask questions in plain English. Every number is calculated deterministically and traceable to your actual financial records."
                font.pixelSize: 14
                color: "#8E8E93"
                wrapMode: Text.WordWrap
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 12
        Text {
            text: "QUICK QUESTIONS"
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 1
            color: "#8E8E93"
        }
        Repeater {
            model: starter.model.suggestions
            delegate: PressButton {
                id: question
                required property string modelData
                objectName: "quickQuestion"
                Layout.fillWidth: true
                topPadding: 4
                bottomPadding: 4
                onClicked: starter.model.ask(question.modelData)
                contentItem: RowLayout {
                    spacing: 8
                    Symbol {
                        symbol: "bubble.left"
                        tint: "textSecondary"
                        size: 12
                    }
                    Text {
                        Layout.fillWidth: true
                        text: question.modelData
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: "black"
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
