import QtQuick
import Vorstel.Design

// The application's mark ("V" in a black tile) and, unless `markOnly`, its name beside it.
Row {
    id: mark
    property bool markOnly: false
    spacing: height * 0.25
    width: implicitWidth

    Rectangle {
        width: mark.height
        height: mark.height
        radius: mark.height * 0.28
        color: Theme.textPrimary
        Text {
            anchors.centerIn: parent
            text: "V"
            color: Theme.textInverted
            font.pixelSize: Math.round(mark.height * 0.62)
            font.bold: true
        }
    }
    Text {
        visible: !mark.markOnly
        anchors.verticalCenter: parent.verticalCenter
        text: "Vorstel"
        color: Theme.textPrimary
        font.pixelSize: Math.round(mark.height * 0.72)
        font.bold: true
    }
}
