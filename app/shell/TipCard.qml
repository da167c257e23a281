import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// A one-time feature tip as a small card: the tip's title and message on the surface colour in a
// rounded, outlined, shadowed card. Made when its tip may show, it springs in, stays three
// seconds, eases out and then closes its tip for good; a card that leaves the screen earlier
// closes it too. The host makes it only while the tip is eligible (FeatureTips).
Item {
    id: card
    required property FeatureTips tips
    required property string tipId
    property bool shown: false
    property bool closed: false
    implicitWidth: 260
    implicitHeight: body.implicitHeight + 24
    opacity: shown ? 1 : 0
    transform: [
        Scale {
            origin.x: card.width / 2
            origin.y: card.height / 2
            xScale: card.shown ? 1 : 0.97
            yScale: card.shown ? 1 : 0.97
            Behavior on xScale { NumberAnimation { duration: card.shown ? 400 : 350; easing.type: card.shown ? Easing.OutBack : Easing.InQuad } }
            Behavior on yScale { NumberAnimation { duration: card.shown ? 400 : 350; easing.type: card.shown ? Easing.OutBack : Easing.InQuad } }
        },
        Translate {
            y: card.shown ? 0 : 6
            Behavior on y { NumberAnimation { duration: card.shown ? 400 : 350; easing.type: card.shown ? Easing.OutBack : Easing.InQuad } }
        }
    ]
    Behavior on opacity { NumberAnimation { duration: card.shown ? 400 : 350; easing.type: card.shown ? Easing.OutCubic : Easing.InQuad } }

    function appear() { card.shown = true }
    function leave() { card.shown = false }
    function close() {
        if (card.closed) return
        card.closed = true
        card.tips.invalidate(card.tipId)
    }

    // In, three seconds, out, 0.4 s, closed: the whole life of the card, run once.
    SequentialAnimation {
        running: true
        ScriptAction { script: card.appear() }
        PauseAnimation { duration: 3000 }
        ScriptAction { script: card.leave() }
        PauseAnimation { duration: 400 }
        ScriptAction { script: card.close() }
    }
    Component.onDestruction: card.close()

    Shadow {
        anchors.fill: parent
        radius: 12
        blur: 10
        offsetY: 4
        color: Qt.rgba(0, 0, 0, 0.08)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    ColumnLayout {
        id: body
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 2
        Text {
            objectName: "tipTitle"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.tips.title(card.tipId)
            font: Theme.fontCaptionBold
            color: Theme.textPrimary
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "tipMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.tips.message(card.tipId)
            font.pixelSize: 12
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
