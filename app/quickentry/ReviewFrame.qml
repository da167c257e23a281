import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Controls

// The frame of the two entry review sheets: a window-modal card over the window it is made in
// (dimmed behind it), `sheetWidth` wide, opened when it is made. Its rows stack in a column that
// scrolls when the window is short, above a bar pinned to the foot (`footer`). Escape closes it;
// Return anywhere in it emits `accept` (the sheet decides whether that saves). The keyboard starts
// on `firstFocus` and goes back where it was when the sheet closes; `closed` follows every close.
Item {
    id: frame
    property string cardName
    property int sheetWidth: 440
    property Item firstFocus: null
    default property alias content: column.data
    property alias footer: footerColumn.data
    signal accept()
    signal closed()

    function close() { popup.close() }

    Component.onCompleted: {
        focusReturn.remember(frame.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    Basic.Popup {
        id: popup
        objectName: frame.cardName + "Popup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(8, Math.round((parent.height - height) / 2))
        width: Math.min(frame.sheetWidth, parent.width - 16)
        height: Math.min(card.implicitHeight, parent.height - 16)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: if (frame.firstFocus) frame.firstFocus.forceActiveFocus(Qt.TabFocusReason)
        onClosed: {
            focusReturn.giveBack()
            frame.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Item {
            objectName: frame.cardName
            Shadow {
                anchors.fill: parent
                radius: 16
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "white"
                border.width: 1
                border.color: "#E5E5EA"
            }
        }

        FocusScope {
            id: card
            anchors.fill: parent
            focus: true
            implicitHeight: column.implicitHeight + footerColumn.implicitHeight + 56
            Keys.onReturnPressed: frame.accept()
            Keys.onEnterPressed: frame.accept()

            Flickable {
                id: body
                objectName: frame.cardName + "Body"
                x: 20
                y: 20
                width: parent.width - 40
                height: parent.height - y - footerColumn.height - 16
                contentWidth: width
                contentHeight: column.implicitHeight + 8
                clip: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

                ColumnLayout {
                    id: column
                    x: 4
                    y: 4
                    width: body.width - 8
                    spacing: 20
                }
                FocusInView {
                    flickable: body
                }
            }

            ColumnLayout {
                id: footerColumn
                x: 24
                width: parent.width - 48
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                spacing: 10
            }
        }
    }
}
