import QtQuick
import QtQuick.Layouts
import Vorstel.Controls
import Vorstel.Compact

// A wide entry button that tells a tap from a press held 0.35 s (HoldOrTapModel has the rules):
// a tap emits `tapped`; a hold emits `holdStarted`, then `holdCancelChange` as the pointer moves,
// and `holdFinished` on release. While its owner listens it shows the listening orb and the words
// heard, or "Release to Cancel". Keyboard: Tab reaches it; Space pressed and released is a tap,
// Space held 0.35 s a hold; Return is a tap.
Item {
    id: button
    property string title
    property string symbol
    property string type: "expense"
    property bool listening: false
    property bool cancelled: false
    property bool disabled: false
    property real audioPower: 0
    property string liveTranscript: ""
    readonly property alias rules: rules
    signal tapped()
    signal holdStarted()
    signal holdCancelChange(bool cancelled)
    signal holdFinished()

    implicitHeight: 56
    Layout.preferredHeight: 56
    opacity: rules.opacity
    activeFocusOnTab: !button.disabled
    Accessible.role: Accessible.Button
    Accessible.name: button.title

    HoldOrTapModel {
        id: rules
        type: button.type
        listening: button.listening
        cancelled: button.cancelled
        disabled: button.disabled
        audioPower: button.audioPower
        liveTranscript: button.liveTranscript
        onTapped: button.tapped()
        onHoldStarted: button.holdStarted()
        onHoldCancelChanged: cancelled => button.holdCancelChange(cancelled)
        onHoldFinished: button.holdFinished()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat) rules.press(Qt.point(0, 0))
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat) {
                rules.press(Qt.point(0, 0))
                rules.release()
            }
            event.accepted = true
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            rules.release()
            event.accepted = true
        }
    }
    // Focus leaving mid-press ends the press as a release would.
    onActiveFocusChanged: if (!activeFocus && rules.pressing) rules.release()

    Item {
        id: face
        anchors.fill: parent
        scale: rules.pressing ? 0.97 : 1
        Behavior on scale { SpringAnimation { spring: 6; damping: 0.35 } }

        Rectangle {
            objectName: "holdOrTapFill"
            anchors.fill: parent
            radius: 22
            color: rules.fill
            border.width: 1
            border.color: rules.border
        }

        RowLayout {
            visible: !button.listening
            anchors.centerIn: parent
            spacing: 8
            Symbol {
                symbol: button.symbol
                tint: button.type === "income" ? "textInverted" : "textPrimary"
                size: 15
            }
            Text {
                objectName: "holdOrTapTitle"
                text: button.title
                font.pixelSize: 15
                font.bold: true
                color: rules.content
            }
        }

        RowLayout {
            visible: button.listening
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 10
            Item { Layout.fillWidth: true }
            ThinkingOrbView {
                objectName: "holdOrTapOrb"
                size: 24
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                orbState: rules.orbState
                speed: rules.orbSpeed
                paused: !button.listening
                theme: "dark"
            }
            Text {
                objectName: "holdOrTapListening"
                Layout.maximumWidth: button.width - 90
                text: rules.listeningText
                font.pixelSize: 15
                font.bold: true
                color: "white"
                maximumLineCount: 1
                elide: Text.ElideLeft
            }
            Item { Layout.fillWidth: true }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !button.disabled
        onPressed: mouse => rules.press(Qt.point(mouse.x, mouse.y))
        onPositionChanged: mouse => rules.move(Qt.point(mouse.x, mouse.y))
        onReleased: rules.release()
        onCanceled: rules.release()
    }

    FocusRing {
        shown: button.activeFocus
        radius: 24
        gap: 3
    }
}
