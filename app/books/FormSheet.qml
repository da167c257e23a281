import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls

// The frame of a short entry sheet: a BookSheet 480 wide with a title row ("Cancel" at the leading
// edge, the title in the middle), the sheet's sections stacked 20 points apart, the store's reason
// when it refused the entry, and a full-width confirm pill 52 high (black while it can act, else
// "C7C7CC"; its text reads `busyText` while `busy`). Cancel and Escape close the sheet and save
// nothing; the pill emits `confirm`, and the sheet decides whether to close. Return in a field
// does nothing here.
Item {
    id: form
    property string cardName
    property string title
    property string confirmText: "Save"
    property string busyText: "Saving\u2026"
    property bool confirmEnabled: true
    property bool busy: false
    // Why the last confirm was refused; empty shows nothing.
    property string problem
    property Item firstFocus: null
    default property alias sections: sectionColumn.data
    signal confirm()
    signal closed()

    function close() { book.close() }

    BookSheet {
        id: book
        cardName: form.cardName
        sheetWidth: 480
        firstFocus: form.firstFocus
        onClosed: form.closed()

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(cancelButton.implicitHeight, titleText.implicitHeight)
            PressButton {
                id: cancelButton
                objectName: form.cardName + "Cancel"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: book.close()
                contentItem: Text {
                    text: "Cancel"
                    font.pixelSize: 15
                    color: "black"
                }
            }
            Text {
                id: titleText
                objectName: form.cardName + "Title"
                anchors.centerIn: parent
                text: form.title
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
        }
        ColumnLayout {
            id: sectionColumn
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 20
        }
        Text {
            objectName: form.cardName + "Problem"
            Layout.fillWidth: true
            visible: form.problem !== ""
            text: form.problem
            font: Theme.fontCaption
            color: Theme.destructive
            wrapMode: Text.WordWrap
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#E5E5EA"
        }
        PressButton {
            id: pill
            objectName: form.cardName + "Confirm"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            enabled: form.confirmEnabled && !form.busy
            restingOpacity: 1
            focusRadius: 29
            onClicked: form.confirm()
            contentItem: Text {
                text: form.busy ? form.busyText : form.confirmText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                objectName: form.cardName + "ConfirmFill"
                radius: 26
                color: pill.enabled ? "black" : "#C7C7CC"
            }
        }
    }
}
