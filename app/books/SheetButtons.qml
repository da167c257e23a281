import QtQuick
import QtQuick.Layouts
import Vorstel.Controls

// The row at the foot of a book sheet: "Cancel" and the sheet's action at the trailing edge. Cancel
// emits `cancel` and nothing else; the action button, disabled while `enabled` is false, emits
// `action`: the sheet decides whether to close (normally after the store accepted the change).
RowLayout {
    id: buttons
    property string title
    property bool actionEnabled: true
    signal cancel()
    signal action()
    spacing: 8

    Item { Layout.fillWidth: true }
    SecondaryButton {
        objectName: "sheetCancelButton"
        text: "Cancel"
        onClicked: buttons.cancel()
    }
    PrimaryButton {
        objectName: "sheetActionButton"
        text: buttons.title
        enabled: buttons.actionEnabled
        onClicked: buttons.action()
    }
}
