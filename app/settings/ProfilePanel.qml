import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The Profile panel: the seven fields, 16 points apart, each its label above a field that repeats
// it as placeholder, then "Business card", which shows the card of what the fields hold. Leaving
// the screen copies the edited fields into the business (ProfilePanelModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    property bool showingCard: false
    spacing: 16

    ProfilePanelModel {
        id: rules
        objectName: "profileRules"
        services: panel.services
    }
    Component.onDestruction: rules.finish()

    Repeater {
        model: rules.labels
        FormField {
            id: field
            required property string modelData
            required property int index
            Layout.fillWidth: true
            label: modelData
            Field {
                objectName: "profileField" + field.index
                Layout.fillWidth: true
                placeholderText: field.modelData
                text: rules.values[field.index]
                onTextEdited: rules.edit(field.index, text)
            }
        }
    }

    SecondaryButton {
        objectName: "businessCardButton"
        text: "Business card"
        onClicked: panel.showingCard = true
    }

    Loader {
        active: panel.showingCard
        sourceComponent: BusinessCardSheet {
            services: panel.services
            profile: panel.rules
            onClosed: panel.showingCard = false
        }
    }
}
