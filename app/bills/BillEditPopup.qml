import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Bills
import Vorstel.Shell

// The bill form for one draft, over the window and window-modal (the window dims behind it). Its
// close button, Escape and a save end it; `closed` tells the host.
Item {
    id: host
    required property ScreenServices services
    required property string billId
    signal closed()

    Component.onCompleted: {
        focusReturn.remember(host.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: "billEditPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: 440
        height: Math.min(760, parent.height - 32)
        padding: 0
        modal: true
        dim: true
        focus: true
        // The form's own Escape cancels it (and deletes a file attached meanwhile).
        closePolicy: Basic.Popup.NoAutoClose
        onOpened: editForm.focusFirstField()
        onClosed: {
            focusReturn.giveBack()
            host.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        BillForm {
            id: editForm
            objectName: "billEditForm"
            anchors.fill: parent
            services: host.services
            editingId: host.billId
            onClosed: popup.close()
        }
    }
}
