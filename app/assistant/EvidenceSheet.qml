pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Controls
import Vorstel.Assistant

// "Evidence Breakdown": the figure of an answer, how it was worked out, and the records behind it,
// over the window (dimmed behind it). It only reads; "Done" or Escape close it.
Item {
    id: sheet
    required property AskVorstelModel chat
    readonly property var evidence: chat.evidence
    visible: chat.evidenceOpen

    Basic.Popup {
        id: popup
        objectName: "evidencePopup"
        parent: T.Overlay.overlay
        visible: sheet.chat.evidenceOpen
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(480, parent.width - 32)
        height: Math.min(620, parent.height - 32)
        modal: true
        dim: true
        padding: 0
        closePolicy: Basic.Popup.CloseOnEscape
        onClosed: sheet.chat.closeEvidence()
        background: Rectangle {
            radius: 14
            color: "#FAFAFA"
        }
        ColumnLayout {
            anchors.fill: parent
            objectName: "evidenceSheet"
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Text {
                    Layout.fillWidth: true
                    text: "Evidence Breakdown"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: "black"
                }
                PressButton {
                    objectName: "evidenceDone"
                    onClicked: popup.close()
                    contentItem: Text {
                        text: "Done"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: body.implicitHeight + 40
                clip: true
                ColumnLayout {
                    id: body
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 20
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: header.implicitHeight + 40
                        radius: 18
                        color: "white"
                        border.color: "#EBEBEF"
                        ColumnLayout {
                            id: header
                            x: 20
                            y: 20
                            width: parent.width - 40
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: sheet.evidence.metric ?? ""
                                font.pixelSize: 11
                                font.bold: true
                                font.letterSpacing: 1
                                color: "#8E8E93"
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                text: sheet.evidence.value ?? ""
                                font.pixelSize: 32
                                font.bold: true
                                color: "black"
                            }
                            Text {
                                Layout.fillWidth: true
                                text: sheet.evidence.formula ?? ""
                                font.pixelSize: 13
                                color: "#8E8E93"
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            Layout.leftMargin: 4
                            text: sheet.evidence.caption ?? ""
                            font.pixelSize: 11
                            font.bold: true
                            font.letterSpacing: 1
                            color: "#8E8E93"
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: records.implicitHeight
                            radius: 18
                            color: "white"
                            border.color: "#EBEBEF"
                            ColumnLayout {
                                id: records
                                width: parent.width
                                spacing: 0
                                Repeater {
                                    model: sheet.evidence.items ?? []
                                    delegate: ColumnLayout {
                                        id: record
                                        required property var modelData
                                        Layout.fillWidth: true
                                        spacing: 0
                                        RowLayout {
                                            Layout.fillWidth: true
                                            Layout.margins: 12
                                            Layout.leftMargin: 16
                                            Layout.rightMargin: 16
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 2
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: record.modelData.title
                                                    font.pixelSize: 15
                                                    font.weight: Font.DemiBold
                                                    color: "black"
                                                    wrapMode: Text.WordWrap
                                                }
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: record.modelData.detail
                                                    font.pixelSize: 12
                                                    color: "#8E8E93"
                                                    wrapMode: Text.WordWrap
                                                }
                                            }
                                            Text {
                                                objectName: "evidenceAmount"
                                                text: record.modelData.amount
                                                font.pixelSize: 15
                                                font.weight: Font.DemiBold
                                                color: "black"
                                            }
                                        }
                                        Rectangle {
                                            objectName: "evidenceDivider"
                                            visible: record.modelData.divider
                                            Layout.fillWidth: true
                                            Layout.preferredHeight: 1
                                            color: "#EBEBEF"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
