import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design

// A question the window asks before it goes on, in the design's look: the whole window dims behind
// a card (corner radius 14, 20 points of padding, 12 between its parts) that holds the title, the
// message, the action (a black capsule, or red when `destructive`) and "Cancel" below it.
// Escape and "Cancel" emit `cancel`; the action emits `primary`.
//
// Keyboard: the focus starts on the action, or on "Cancel" when the action destroys something or
// the host asks for it (`cancelFirst`: an action that is hard to take back); Tab moves between the
// two and Space or Return presses the focused one. When the question closes, the keys go back to
// the control that had them.
//
// A notice with one button: `primaryText` "OK" and an empty `cancelText`; Escape still emits
// `cancel`.
//
// A second action (`secondaryText`, red when `secondaryDestructive`) sits between the action and
// "Cancel" and emits `secondary`. Items given to the alert (a field to type into) go between the
// message and the buttons; `initialFocus` names the one that takes the keys when the alert opens,
// and `primaryEnabled` false greys the action out (a field still empty).
//
// Controlled: the host binds `shown` and clears it from `primary` and `cancel`. The item itself
// is visible exactly while the question is shown, so hosts and tests find it by its name.
Item {
    id: alert
    property bool shown: false
    property string title
    property string message
    property string primaryText
    property bool destructive: false
    property bool cancelFirst: destructive
    property string cancelText: qsTr("Cancel")
    property bool primaryEnabled: true
    property string secondaryText: ""
    property bool secondaryDestructive: false
    property Item initialFocus: null
    // True once the question has come in and taken the keys (its opening fade is over).
    readonly property bool ready: popup.opened
    default property alias content: extra.data
    signal primary()
    signal secondary()
    signal cancel()
    visible: shown

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: alert.objectName + "Card"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, parent ? parent.width - 32 : 380)
        padding: 20
        modal: true
        dim: true
        focus: true
        visible: alert.shown
        closePolicy: Basic.Popup.CloseOnEscape
        // Set when a button answered, so closing afterwards is not also a "Cancel".
        property bool answered: false
        onAboutToShow: {
            answered = false
            // Only a control's place is worth keeping, not the bare window's.
            const holder = alert.Window.activeFocusItem
            focusReturn.remember(holder && holder.activeFocusOnTab ? holder : null)
        }
        onOpened: {
            const first = alert.initialFocus ? alert.initialFocus : (alert.cancelFirst ? cancelButton : primaryButton)
            first.forceActiveFocus(Qt.TabFocusReason)
        }
        onClosed: {
            // Unless a popup opened meanwhile has taken the keys (this one has left the overlay).
            let taken = false
            for (let at = alert.Window.activeFocusItem; at && !taken; at = at.parent) taken = at === popup.parent
            if (!taken) focusReturn.giveBack()
            if (!answered) alert.cancel()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

        background: Item {
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
        }

        // The popup's one child, not its deferred `contentItem`: the buttons carry ids for the focus.
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                text: alert.title
                font: Theme.fontHeadline
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "alertMessage"
                Layout.fillWidth: true
                visible: alert.message !== ""
                text: alert.message
                font: Theme.fontCaption
                color: Theme.textPrimary
                // A folder's path has no spaces to break at.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            ColumnLayout {
                id: extra
                objectName: alert.objectName + "Content"
                Layout.fillWidth: true
                visible: children.length > 0
                spacing: 8
            }
            PrimaryButton {
                id: primaryButton
                objectName: alert.objectName + "Primary"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 40
                destructive: alert.destructive
                enabled: alert.primaryEnabled
                text: alert.primaryText
                onClicked: {
                    popup.answered = true
                    alert.primary()
                }
            }
            PrimaryButton {
                id: secondaryButton
                objectName: alert.objectName + "Secondary"
                visible: alert.secondaryText !== ""
                Layout.fillWidth: true
                implicitHeight: 40
                destructive: alert.secondaryDestructive
                text: alert.secondaryText
                onClicked: {
                    popup.answered = true
                    alert.secondary()
                }
            }
            SecondaryButton {
                id: cancelButton
                objectName: alert.objectName + "Cancel"
                visible: alert.cancelText !== ""
                Layout.fillWidth: true
                implicitHeight: 40
                text: alert.cancelText
                cornerRadius: height / 2
                focusRadius: height / 2 + 3
                onClicked: {
                    popup.answered = true
                    alert.cancel()
                }
            }
        }
    }
}
