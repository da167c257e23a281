import QtQuick
import QtQuick.Layouts
import Vorstel.Design

// One figure under its headline, with an explanation below whenever `hasExplanation`, on a white
// card of radius 14 with a thin border.
Rectangle {
    id: card
    property string headline
    property string value
    property string explanation
    property bool hasExplanation: explanation !== ""

    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: card.headline
            font: Theme.fontCaptionMedium
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: card.value
            font: Theme.fontMonospacedLarge
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            visible: card.hasExplanation
            text: card.explanation
            font: Theme.fontCaption
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
}
