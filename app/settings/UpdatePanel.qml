import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Settings

// The Software update panel: what keeps Vorstel up to date and, where this build has an update
// feed, "Check for updates now" (UpdatePanelModel).
ColumnLayout {
    id: panel
    readonly property alias rules: rules
    spacing: 12

    UpdatePanelModel {
        id: rules
        objectName: "updateRules"
    }

    Text {
        objectName: "updateText"
        Layout.fillWidth: true
        text: rules.text
        font: Theme.fontBody
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    PrimaryButton {
        objectName: "checkForUpdates"
        visible: rules.hasFeed
        text: "Check for updates now"
        onClicked: rules.checkNow()
    }
}
