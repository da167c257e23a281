pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell

// The close-the-books form: whether the books are open or closed through a day (with "Reopen the
// books" while closed), the day to close through, "Close the books", the footnote, and the newest
// five lines of the close history. Closing and reopening each ask first; every rule lives in
// CloseBooksFormModel. Give it the width of its host.
ColumnLayout {
    id: form
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 16

    CloseBooksFormModel {
        id: rules
        objectName: "closeBooksRules"
        services: form.services
    }

    // ---- Status ----
    Text {
        objectName: "closeBooksStatus"
        Layout.fillWidth: true
        text: rules.status
        font: rules.closed ? Theme.fontBodyMedium : Theme.fontBody
        color: rules.closed ? Theme.textPrimary : Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "closeBooksExplanation"
        Layout.fillWidth: true
        Layout.topMargin: -12
        visible: rules.closed
        text: rules.explanation
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    SecondaryButton {
        objectName: "reopenBooksButton"
        visible: rules.closed
        text: "Reopen the books"
        onClicked: rules.askReopen()
    }

    // ---- The day ----
    FormField {
        Layout.fillWidth: true
        z: closeDate.open ? 10 : 0
        label: rules.fieldLabel
        DateField {
            id: closeDate
            objectName: "closeBooksDateField"
            Layout.fillWidth: true
            selection: rules.date
            onChosen: date => rules.date = date
        }
    }
    PrimaryButton {
        objectName: "closeBooksButton"
        text: "Close the books"
        onClicked: rules.askClose()
    }
    ProblemLine {
        objectName: "closeBooksProblem"
        Layout.fillWidth: true
        visible: rules.error !== ""
        problem: rules.error
    }
    Text {
        objectName: "closeBooksFootnote"
        Layout.fillWidth: true
        text: rules.footnote
        font.pixelSize: 12
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }

    // ---- History ----
    ColumnLayout {
        objectName: "closeBooksHistory"
        Layout.fillWidth: true
        visible: rules.history.length > 0
        spacing: 4
        Text {
            text: "History"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        Repeater {
            model: rules.history
            Text {
                required property string modelData
                objectName: "historyLine"
                Layout.fillWidth: true
                text: modelData
                font.pixelSize: 12
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
        }
    }

    Alert {
        objectName: "closeBooksAlert"
        shown: rules.confirm !== ""
        title: rules.confirmTitle
        message: rules.confirmMessage
        primaryText: rules.confirmButton
        destructive: rules.confirmDestructive
        // Closing is undone only by reopening, so Return alone must not close the books.
        cancelFirst: true
        onPrimary: rules.confirmStep()
        onCancel: rules.dismiss()
    }
}
