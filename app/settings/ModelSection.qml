import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Settings

// The part of the model panel and banner that follows the download: the download button, the
// progress with its percentage, "Checking the download…", "Installed" with "Remove", or the failure
// with "Try again". The banner shows no "Cancel" and no "Remove", and its buttons are primary. A
// row that can take a file the person fetched themselves (chooseFile, chooseHint) also offers
// "Choose a file…" in the panel.
// `download` is a model-file row (AssistantModelPanelModel or SentenceModelRowModel: section,
// downloadLabel, progress, progressText, failure, start, cancel, remove); the controls' object names
// begin with `names` ("model" unless told).
ColumnLayout {
    id: section
    // Any of the model-file rows (they share the members named above, not a type).
    required property var download
    property string names: "model"
    property bool inBanner: false
    spacing: 8

    PrimaryButton {
        objectName: section.names + "DownloadButton"
        visible: section.download.section === "download"
        text: section.download.downloadLabel
        onClicked: section.download.start()
    }

    ProgressLine {
        objectName: section.names + "Progress"
        Layout.fillWidth: true
        visible: section.download.section === "downloading"
        value: section.download.progress
    }
    RowLayout {
        Layout.fillWidth: true
        visible: section.download.section === "downloading"
        Text {
            objectName: section.names + "ProgressText"
            Layout.fillWidth: true
            text: section.download.progressText
            font.pixelSize: 12
            color: Theme.textSecondary
        }
        SecondaryButton {
            objectName: section.names + "CancelButton"
            visible: !section.inBanner
            text: "Cancel"
            onClicked: section.download.cancel()
        }
    }

    Text {
        objectName: section.names + "Verifying"
        visible: section.download.section === "verifying"
        text: "Checking the download\u2026"
        font.pixelSize: 12
        color: Theme.textSecondary
    }

    RowLayout {
        Layout.fillWidth: true
        visible: section.download.section === "installed" && !section.inBanner
        Text {
            Layout.fillWidth: true
            text: "Installed"
            font.pixelSize: 12
            color: Theme.textSecondary
        }
        SecondaryButton {
            objectName: section.names + "RemoveButton"
            text: "Remove"
            onClicked: section.download.remove()
        }
    }

    Text {
        objectName: section.names + "Failure"
        Layout.fillWidth: true
        visible: section.download.section === "failed"
        text: section.download.failure
        font.pixelSize: 12
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    Loader {
        active: section.download.section === "failed"
        visible: active
        sourceComponent: section.inBanner ? retryPrimary : retrySecondary
    }
    Text {
        objectName: section.names + "ChooseHint"
        Layout.fillWidth: true
        Layout.topMargin: 4
        visible: chooseButton.visible
        text: chooseButton.visible ? section.download.chooseHint : ""
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    SecondaryButton {
        id: chooseButton
        objectName: section.names + "ChooseFileButton"
        visible: !section.inBanner && typeof section.download.chooseFile === "function"
                 && (section.download.section === "download" || section.download.section === "failed")
        text: "Choose a file\u2026"
        onClicked: section.download.chooseFile()
    }
    Component {
        id: retryPrimary
        PrimaryButton {
            objectName: section.names + "RetryButton"
            text: "Try again"
            onClicked: section.download.start()
        }
    }
    Component {
        id: retrySecondary
        SecondaryButton {
            objectName: section.names + "RetryButton"
            text: "Try again"
            onClicked: section.download.start()
        }
    }
}
