import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Settings

// The part of the model panel and banner that follows the download: the download button, the
// progress with its percentage, "Checking the download…", "Installed" with "Remove", or the failure
// with "Try again". The banner shows no "Cancel" and no "Remove", and its buttons are primary. The
// panel also offers "Choose a file…" for a model file the person fetched themselves.
ColumnLayout {
    id: section
    required property AssistantModelPanelModel download
    property bool inBanner: false
    spacing: 8

    PrimaryButton {
        objectName: "modelDownloadButton"
        visible: section.download.section === "download"
        text: section.download.downloadLabel
        onClicked: section.download.start()
    }

    ProgressLine {
        objectName: "modelProgress"
        Layout.fillWidth: true
        visible: section.download.section === "downloading"
        value: section.download.progress
    }
    RowLayout {
        Layout.fillWidth: true
        visible: section.download.section === "downloading"
        Text {
            objectName: "modelProgressText"
            Layout.fillWidth: true
            text: section.download.progressText
            font.pixelSize: 12
            color: Theme.textSecondary
        }
        SecondaryButton {
            objectName: "modelCancelButton"
            visible: !section.inBanner
            text: "Cancel"
            onClicked: section.download.cancel()
        }
    }

    Text {
        objectName: "modelVerifying"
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
            objectName: "modelRemoveButton"
            text: "Remove"
            onClicked: section.download.remove()
        }
    }

    Text {
        objectName: "modelFailure"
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
        objectName: "modelChooseHint"
        Layout.fillWidth: true
        Layout.topMargin: 4
        visible: chooseButton.visible
        text: section.download.chooseHint
        font.pixelSize: 12
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    SecondaryButton {
        id: chooseButton
        objectName: "modelChooseFileButton"
        visible: !section.inBanner
                 && (section.download.section === "download" || section.download.section === "failed")
        text: "Choose a file\u2026"
        onClicked: section.download.chooseFile()
    }
    Component {
        id: retryPrimary
        PrimaryButton {
            objectName: "modelRetryButton"
            text: "Try again"
            onClicked: section.download.start()
        }
    }
    Component {
        id: retrySecondary
        SecondaryButton {
            objectName: "modelRetryButton"
            text: "Try again"
            onClicked: section.download.start()
        }
    }
}
