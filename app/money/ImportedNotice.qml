import QtQuick
import Vorstel.Design
import Vorstel.Controls

// A short notice near the foot of the window saying what a statement import brought in ("3
// transactions imported into Everyday account"). `show` puts it up; it goes by itself after a few
// seconds, or at a click. Its timer runs only while it shows.
Item {
    id: notice
    property string text: ""
    property bool shown: false

    function show(message) {
        notice.text = message
        notice.shown = true
        hideTimer.restart()
    }

    visible: shown
    implicitWidth: bubble.width
    implicitHeight: bubble.height
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.text

    Shadow {
        anchors.fill: bubble
        radius: 12
    }
    Rectangle {
        id: bubble
        width: Math.min(row.implicitWidth + 32, 560)
        height: row.implicitHeight + 24
        radius: 12
        color: Theme.textPrimary

        Row {
            id: row
            x: 16
            y: 12
            spacing: 10
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                tint: "success"
                size: 16
            }
            Text {
                objectName: "importedNoticeText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 560 - 32 - 26)
                text: notice.text
                font: Theme.fontBodyBold
                color: Theme.textInverted
                wrapMode: Text.WordWrap
            }
        }
    }

    TapHandler {
        onTapped: notice.shown = false
    }
    Timer {
        id: hideTimer
        interval: 6000
        onTriggered: notice.shown = false
    }
}
