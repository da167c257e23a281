import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The Assistant model panel: the model's name, what it does, and the download section; under 8 GB
// of memory only the memory note (AssistantModelPanelModel); then the sentence model's row, on any
// computer (SentenceModelRowModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 12

    AssistantModelPanelModel {
        id: rules
        objectName: "assistantModelRules"
        services: panel.services
    }

    Text {
        objectName: "modelTitle"
        text: rules.title
        font: Theme.fontHeadline
        color: Theme.textPrimary
    }
    Text {
        Layout.fillWidth: true
        text: rules.description
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "modelMemoryNote"
        Layout.fillWidth: true
        visible: !rules.supported
        text: rules.memoryNote
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    ModelSection {
        Layout.fillWidth: true
        visible: rules.supported
        download: rules
    }
    Text {
        objectName: "modelSubstitutionNote"
        Layout.fillWidth: true
        visible: rules.substitutionNote !== ""
        text: rules.substitutionNote
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }

    SentenceModelRowModel {
        id: sentenceRules
        objectName: "sentenceModelRules"
        services: panel.services
    }
    Text {
        objectName: "sentenceModelTitle"
        Layout.topMargin: 12
        text: sentenceRules.title
        font: Theme.fontHeadline
        color: Theme.textPrimary
    }
    Text {
        Layout.fillWidth: true
        text: sentenceRules.description
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    ModelSection {
        Layout.fillWidth: true
        download: sentenceRules
        names: "sentenceModel"
    }
}
