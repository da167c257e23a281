pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls

// The frame of a plain entry sheet, window-modal over the window it is made in (dimmed behind it):
// a title row ("Cancel" at the leading edge, the title in the middle, a text button at the trailing
// edge when `confirmText` is given), the sheet's rows in a column that scrolls when the window is
// short, and a bar pinned under it (`footer`). It opens when it is made. "Cancel" and Escape close
// it and save nothing; Return anywhere in it emits `accept` (the sheet decides whether that saves).
// The keyboard starts on `firstFocus` and goes back where it was when the sheet closes.
Item {
    id: sheet
    property string cardName
    property string title
    property string confirmText
    property bool confirmEnabled: true
    property int sheetWidth: 440
    property Item firstFocus: null
    property color pageColor: Theme.background
    default property alias content: column.data
    property alias footer: footerColumn.data
    signal accept()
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
        y: Math.max(8, Math.round((parent.height - height) / 2))
        width: Math.min(sheet.sheetWidth, parent.width - 16)
        height: Math.min(frame.implicitHeight, parent.height - 16)
        padding: 0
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
                color: sheet.pageColor
                border.width: 1
                border.color: Theme.border
            }
        }

        FocusScope {
            id: frame
            anchors.fill: parent
            focus: true
            implicitHeight: header.implicitHeight + body.contentHeight + footerColumn.implicitHeight + 48
            Keys.onReturnPressed: sheet.accept()
            Keys.onEnterPressed: sheet.accept()

            Item {
                id: header
                x: 20
                y: 16
                width: parent.width - 40
                implicitHeight: Math.max(cancelButton.implicitHeight, titleText.implicitHeight, 28)
                height: implicitHeight
                PressButton {
                    id: cancelButton
                    objectName: sheet.cardName + "Cancel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: popup.close()
                    contentItem: Text {
                        text: "Cancel"
                        font.pixelSize: 15
                        color: "#8E8E93"
                    }
                }
                Text {
                    id: titleText
                    objectName: sheet.cardName + "Title"
                    anchors.centerIn: parent
                    text: sheet.title
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: "black"
                }
                PressButton {
                    objectName: sheet.cardName + "Confirm"
                    visible: sheet.confirmText !== ""
                    enabled: sheet.confirmEnabled
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: sheet.accept()
                    contentItem: Text {
                        text: sheet.confirmText
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        color: "black"
                    }
                }
            }

            Flickable {
                id: body
                objectName: sheet.cardName + "Body"
                x: 20
                y: header.y + header.height + 16
                width: parent.width - 40
                height: parent.height - y - footerColumn.height - 16
                contentWidth: width
                contentHeight: column.implicitHeight + 8
                // Clipped only while it scrolls, so a drop-down list near the foot can show whole.
                clip: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

                ColumnLayout {
                    id: column
                    width: body.width
                    spacing: 14
                }
                // The row that has the keys stays in sight.
                FocusInView {
                    flickable: body
                }
            }

            ColumnLayout {
                id: footerColumn
                x: 20
                width: parent.width - 40
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                spacing: 6
            }
        }
    }
}
