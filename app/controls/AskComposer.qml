pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// The assistant's question field of the phone layout: a grey capsule with the field and a round
// send button, and below it a row of suggestion chips. Send (or Return) submits the question
// without white space at its ends, and only when that leaves something; the field keeps what was
// typed. A chip puts its text in the field (`edited`) and submits it exactly as it is.
ColumnLayout {
    id: composer
    property string text
    property string placeholder: "What should I know today?"
    property var suggestions: ["Where did money go?", "Who owes me money?", "Upcoming bills"]
    readonly property string trimmed: DesignText.trim(text)
    readonly property bool canSend: trimmed !== ""
    signal edited(string text)
    signal submitted(string question)

    function submit() {
        if (composer.canSend)
            composer.submitted(composer.trimmed)
    }

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 44
        radius: 22
        color: Theme.surfaceSecondary
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 6
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            Basic.TextField {
                id: input
                objectName: "composerInput"
                Layout.fillWidth: true
                padding: 0
                text: composer.text
                placeholderText: composer.placeholder
                placeholderTextColor: Theme.textTertiary
                font: Theme.fontBody
                color: Theme.textPrimary
                background: null
                onTextEdited: composer.edited(text)
                onAccepted: composer.submit()
            }
            PressButton {
                id: send
                objectName: "composerSend"
                enabled: composer.canSend
                restingOpacity: 1
                focusRadius: 19
                Accessible.name: "Send"
                onClicked: composer.submit()
                contentItem: Rectangle {
                    objectName: "composerSendCircle"
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 16
                    color: composer.canSend ? Theme.textPrimary : "#C7C7CC"
                    Text {
                        anchors.centerIn: parent
                        text: "\u2191"
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        color: Theme.textInverted
                    }
                }
            }
        }
        FocusRing {
            shown: input.activeFocus
            radius: 25
        }
    }
    Flickable {
        visible: composer.suggestions.length > 0
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight
        contentWidth: chips.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: chips
            spacing: 8
            Repeater {
                model: composer.suggestions
                PressButton {
                    id: chip
                    required property string modelData
                    objectName: "composerChip"
                    text: modelData
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    focusRadius: 18
                    onClicked: {
                        composer.edited(modelData)
                        composer.submitted(modelData)
                    }
                    contentItem: Text {
                        text: chip.modelData
                        font: Theme.fontCaptionMedium
                        color: Theme.textPrimary
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.border
                    }
                }
            }
        }
    }
}
