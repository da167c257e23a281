import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls

// The frame of a book sheet: a window-modal card over the whole window (dimmed behind it), padded
// 24 points, its rows stacked 16 points apart. It opens when it is made; `close()`, Escape or the
// host's own close emit `closed`. The keyboard starts on `firstFocus`.
Item {
    id: sheet
    // The objectName of the card, for the window's tests.
    property string cardName
    property int sheetWidth: 400
    property Item firstFocus: null
    // A sheet of its own colour (the dark business card).
    property color cardColor: Theme.surface
    default property alias content: column.data
    signal closed()

    function close() { popup.close() }

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: sheet.cardName + "Popup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(16, Math.min(48, parent.height - height - 16))
        width: Math.min(sheet.sheetWidth, parent.width - 32)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: if (sheet.firstFocus) sheet.firstFocus.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Item {
            objectName: sheet.cardName
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: sheet.cardColor
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 16
        }
    }
}
