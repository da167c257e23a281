import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Settings

// The feedback form: the message (140 high), how to reach the person, "Send" and the outcome line
// (FeedbackFormModel). It opens empty each time it is made.
ColumnLayout {
    id: form
    readonly property alias rules: rules
    readonly property Item firstField: messageArea
    spacing: 12

    FeedbackFormModel {
        id: rules
        objectName: "feedbackRules"
    }

    FormField {
        Layout.fillWidth: true
        label: "Your feedback"
        NoteArea {
            id: messageArea
            objectName: "feedbackMessage"
            Layout.fillWidth: true
            fixedHeight: 140
            text: rules.message
            onEdited: value => rules.message = value
        }
    }
    FormField {
        Layout.fillWidth: true
        label: "Email or Discord name (optional)"
        Field {
            objectName: "feedbackContact"
            Layout.fillWidth: true
            text: rules.contact
            onTextEdited: rules.contact = text
        }
    }
    PrimaryButton {
        objectName: "feedbackSend"
        text: rules.sendTitle
        enabled: rules.canSend
        onClicked: rules.send()
    }
    Text {
        objectName: "feedbackProblem"
        Layout.fillWidth: true
        visible: rules.problem !== ""
        text: rules.problem
        font: Theme.fontBody
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "feedbackStatus"
        Layout.fillWidth: true
        visible: rules.status !== ""
        text: rules.status
        textFormat: Text.PlainText
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
}
