import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books

// The document scanner sheet: this window has no camera, so it offers a photo or PDF of the
// receipt instead ("Choose a file", which emits `chooseRequested`; the owner asks the window's file
// chooser). "Cancel" and Escape close it and call nothing.
BookSheet {
    id: scanner
    signal chooseRequested()
    cardName: "scannerSheet"
    sheetWidth: 360
    firstFocus: chooseButton

    Symbol {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        symbol: "camera.viewfinder"
        size: 48
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            objectName: "scannerTitle"
            Layout.alignment: Qt.AlignHCenter
            text: "Scan Document"
            font.pixelSize: 20
            font.bold: true
            color: "black"
        }
        Text {
            objectName: "scannerHint"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Choose a photo or PDF of the receipt."
            font.pixelSize: 14
            color: "#8E8E93"
        }
    }
    PressButton {
        id: chooseButton
        objectName: "scannerChooseButton"
        Layout.alignment: Qt.AlignHCenter
        leftPadding: 24
        rightPadding: 24
        topPadding: 12
        bottomPadding: 12
        focusRadius: 25
        Accessible.name: "Choose a file"
        onClicked: scanner.chooseRequested()
        contentItem: Row {
            spacing: 8
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "photo"
                tint: "textInverted"
                size: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose a file"
                font.pixelSize: 15
                font.bold: true
                color: "white"
            }
        }
        background: Rectangle {
            radius: 22
            color: "black"
        }
    }
    PressButton {
        objectName: "scannerCancel"
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 4
        onClicked: scanner.close()
        contentItem: Text {
            text: "Cancel"
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "#8E8E93"
        }
    }
}
