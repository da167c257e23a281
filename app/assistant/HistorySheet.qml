pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Controls
import Vorstel.Assistant

// "Conversations": the open business's saved conversations, newest first. A click opens one; the
// bin beside a row deletes it. "Done" or Escape close the sheet.
Item {
    id: sheet
    required property AskVorstelModel chat
    visible: chat.historyOpen

    Basic.Popup {
        id: popup
        objectName: "historyPopup"
        parent: T.Overlay.overlay
        visible: sheet.chat.historyOpen
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(440, parent.width - 32)
        height: Math.min(560, parent.height - 32)
        modal: true
        dim: true
        padding: 0
        closePolicy: Basic.Popup.CloseOnEscape
        onClosed: sheet.chat.closeHistory()
        background: Rectangle {
            radius: 14
            color: "white"
        }
        ColumnLayout {
            anchors.fill: parent
            objectName: "historySheet"
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                PressButton {
                    objectName: "historyDone"
                    onClicked: popup.close()
                    contentItem: Text {
                        text: "Done"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Conversations"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: "black"
                }
                Item { implicitWidth: 40 }
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: sheet.chat.history
                delegate: Item {
                    id: conversation
                    required property string id
                    required property string title
                    required property string detail
                    required property bool active
                    width: ListView.view.width
                    implicitHeight: lines.implicitHeight + 20
                    PressButton {
                        objectName: "historyRow"
                        anchors.fill: parent
                        onClicked: sheet.chat.openConversation(conversation.id)
                        contentItem: Item {}
                    }
                    ColumnLayout {
                        id: lines
                        x: 20
                        y: 10
                        width: parent.width - 72
                        spacing: 3
                        RowLayout {
                            spacing: 6
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: conversation.title
                                font.pixelSize: 15
                                font.weight: conversation.active ? Font.Bold : Font.Medium
                                color: "black"
                                elide: Text.ElideRight
                            }
                            Text {
                                visible: conversation.active
                                text: "open"
                                font.pixelSize: 10
                                font.bold: true
                                color: "#6E6E73"
                            }
                        }
                        Text {
                            text: conversation.detail
                            font.pixelSize: 12
                            color: "#6E6E73"
                        }
                    }
                    PressButton {
                        objectName: "historyDelete"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: "Delete"
                        onClicked: sheet.chat.deleteConversation(conversation.id)
                        contentItem: Symbol {
                            symbol: "trash"
                            tint: "destructive"
                            size: 14
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 20
                        width: parent.width - 20
                        height: 1
                        color: "#EBEBEF"
                    }
                }
            }
        }
    }
}
