import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The card in the assistant drawer that offers the on-device model: shown only while the model
// could run here and is not installed; it follows the same download as the Assistant model panel.
Item {
    id: banner
    required property ScreenServices services
    implicitHeight: rules.bannerShown ? card.implicitHeight + 24 : 0
    visible: rules.bannerShown

    AssistantModelPanelModel {
        id: rules
        objectName: "modelBannerRules"
        services: banner.services
    }

    Card {
        id: card
        objectName: "modelBanner"
        x: 12
        y: 12
        width: parent.width - 24
        implicitHeight: column.implicitHeight + 32
        height: implicitHeight
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: "Download the assistant to chat properly"
                font: Theme.fontHeadline
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
            }
            Text {
                Layout.fillWidth: true
                text: "It runs on this computer, so nothing you ask leaves it. Simple questions about your figures work without it."
                font.pixelSize: 12
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            ModelSection {
                Layout.fillWidth: true
                download: rules
                inBanner: true
            }
        }
    }
}
