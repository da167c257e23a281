import QtQuick
import Vorstel.Design
import Vorstel.Controls

// The empty state of the design system: EmptyState with the "tray" symbol unless told otherwise,
// and one action button only when the host gives both its title (`actionTitle`) and says it takes
// the action (`hasAction`); the button emits `action`.
EmptyState {
    id: view
    property string actionTitle
    property bool hasAction: false
    readonly property bool showsAction: actionTitle !== "" && hasAction
    signal action()

    icon: "tray"

    PressButton {
        id: button
        objectName: "emptyStateAction"
        visible: view.showsAction
        text: view.actionTitle
        onClicked: view.action()
        contentItem: Text {
            text: button.text
            font: Theme.fontCaptionBold
            color: Theme.textPrimary
        }
    }
}
