pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Assistant

// One message of the chat: the person's grey bubble at the right, or the assistant's answer at the
// left with its calculation, its records and link buttons and its card.
Item {
    id: row
    required property AskVorstelModel chat
    required property string key
    required property bool isUser
    required property string text
    required property bool showsText
    required property var hasCalculation
    required property var expanded
    required property var calcLines
    required property var calcText
    required property var workedOut
    required property var recordsLabel
    required property var actionLabel
    required property var hasCard
    required property var cardTitle
    required property var cardDestructive
    required property var cardRows
    required property var cardConfirm
    required property var cardOutcome
    required property var cardLine
    required property var cardTip
    required property var cardEnabled
    implicitHeight: isUser ? bubble.height : answer.implicitHeight

    Rectangle {
        id: bubble
        objectName: "userBubble"
        visible: row.isUser
        anchors.right: parent.right
        width: Math.min(bubbleText.implicitWidth + 28, row.width)
        height: bubbleText.implicitHeight + 16
        radius: 16
        color: "#F2F2F7"
        TextEdit {
            id: bubbleText
            x: 14
            y: 8
            width: parent.width - 28
            text: row.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 15
            color: "#1C1C1E"
        }
    }

    ColumnLayout {
        id: answer
        visible: !row.isUser
        width: parent.width
        spacing: 10

        TextEdit {
            objectName: "answerText"
            visible: row.showsText
            Layout.fillWidth: true
            text: row.text
            textFormat: TextEdit.RichText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 15
            color: "black"
            onLinkActivated: link => row.chat.openTextLink(link)
        }
        ColumnLayout {
            visible: row.hasCalculation === true
            Layout.fillWidth: true
            spacing: 8
            ChatChip {
                objectName: "viewCalculation"
                text: "View calculation"
                trailingSymbol: row.expanded === true ? "chevron.up" : "chevron.down"
                onClicked: row.chat.toggleCalculation(row.key)
            }
            Rectangle {
                objectName: "calculationCard"
                visible: row.expanded === true && (row.calcLines ?? []).length > 0
                Layout.fillWidth: true
                implicitHeight: lines.implicitHeight + 24
                radius: 12
                color: "#F9F9FB"
                ColumnLayout {
                    id: lines
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Repeater {
                        // Lists inside a row's roles reach QML as plain arrays only through Array.from.
                        model: row.calcLines ? Array.from(row.calcLines) : []
                        delegate: RowLayout {
                            id: line
                            objectName: "calculationLine"
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                text: line.modelData.label
                                font.pixelSize: 13
                                color: "black"
                                wrapMode: Text.WordWrap
                            }
                            ColumnLayout {
                                spacing: 1
                                Text {
                                    Layout.alignment: Qt.AlignRight
                                    text: line.modelData.value
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: line.modelData.notSet ? "#6E6E73" : "black"
                                }
                                Text {
                                    Layout.alignment: Qt.AlignRight
                                    text: line.modelData.provenance
                                    font.pixelSize: 10
                                    color: "#6E6E73"
                                }
                            }
                        }
                    }
                    Text {
                        Layout.topMargin: 2
                        text: row.workedOut ?? ""
                        font.pixelSize: 10
                        color: "#6E6E73"
                    }
                }
            }
            Text {
                visible: row.expanded === true && (row.calcText ?? "") !== ""
                Layout.fillWidth: true
                text: row.calcText ?? ""
                textFormat: Text.RichText
                font.pixelSize: 13
                color: "#6E6E73"
                wrapMode: Text.WordWrap
            }
        }
        RowLayout {
            visible: (row.recordsLabel ?? "") !== "" || (row.actionLabel ?? "") !== ""
            spacing: 12
            ChatChip {
                objectName: "seeRecords"
                visible: (row.recordsLabel ?? "") !== ""
                symbol: "doc.text.magnifyingglass"
                text: row.recordsLabel ?? ""
                onClicked: row.chat.openEvidence(row.key)
            }
            PressButton {
                objectName: "answerLink"
                visible: (row.actionLabel ?? "") !== ""
                topPadding: 6
                bottomPadding: 6
                leftPadding: 4
                rightPadding: 4
                onClicked: row.chat.followLink(row.key)
                contentItem: RowLayout {
                    spacing: 4
                    Text {
                        text: row.actionLabel ?? ""
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Symbol {
                        symbol: "arrow.right"
                        size: 11
                    }
                }
            }
        }
        ProposalCard {
            objectName: "proposalCard"
            visible: row.hasCard === true
            Layout.fillWidth: true
            enabled: row.cardEnabled === true
            title: row.cardTitle ?? ""
            destructive: row.cardDestructive === true
            rows: row.cardRows ? Array.from(row.cardRows) : []
            confirmText: row.cardConfirm ?? ""
            outcome: row.cardOutcome ?? "pending"
            line: row.cardLine ?? ""
            tip: row.cardTip === true
            tips: row.chat.services ? row.chat.services.tips : null
            onConfirmed: row.chat.confirmCard(row.key)
            onDismissed: row.chat.dismissCard(row.key)
        }
    }
}
