import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Books

// The "Send feedback" sheet the sidebar opens: the feedback form and "Close", 460 wide. Escape
// closes it too, and the keys go back to where they were.
BookSheet {
    id: sheet
    cardName: "feedbackSheet"
    sheetWidth: 460
    firstFocus: form.firstField

    FeedbackForm {
        id: form
        Layout.fillWidth: true
    }
    SecondaryButton {
        objectName: "feedbackClose"
        Layout.alignment: Qt.AlignRight
        text: "Close"
        onClicked: sheet.close()
    }
}
