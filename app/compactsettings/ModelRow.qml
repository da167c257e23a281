import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import QtQuick.Controls.Basic as Basic
import Vorstel.CompactSettings

// The model file's row of the AI section, by the download's state: the description and "Download
// model"; the progress with "Cancel"; "Verifying checksum…"; "<file> installed" with "Remove"; the
// failure with "Try again"; on a computer the model cannot run on, only the note saying so.
ColumnLayout {
    id: row
    required property CompactSettingsModel rules
    objectName: "modelRow"
    Layout.fillWidth: true
    spacing: 6

    Text {
        objectName: "modelDescription"
        Layout.fillWidth: true
        visible: row.rules.modelState === "download" || row.rules.modelState === "unsupported"
        text: row.rules.modelDescription
        font.pixelSize: 12
        color: "#6E6E73"
        wrapMode: Text.WordWrap
    }
    SmallButton {
        objectName: "downloadModel"
        visible: row.rules.modelState === "download"
        label: "Download model"
        onClicked: row.rules.startDownload()
    }
    Basic.ProgressBar {
        Layout.fillWidth: true
        visible: row.rules.modelState === "downloading"
        value: row.rules.modelProgress
    }
    RowLayout {
        Layout.fillWidth: true
        visible: row.rules.modelState === "downloading"
        Text {
            objectName: "modelProgressText"
            Layout.fillWidth: true
            text: row.rules.modelProgressText
            font.pixelSize: 12
            color: "#6E6E73"
        }
        SmallButton {
            objectName: "cancelDownload"
            label: "Cancel"
            pixelSize: 12
            onClicked: row.rules.cancelDownload()
        }
    }
    Text {
        visible: row.rules.modelState === "verifying"
        text: "Verifying checksum\u2026"
        font.pixelSize: 12
        color: "#6E6E73"
    }
    RowLayout {
        Layout.fillWidth: true
        visible: row.rules.modelState === "installed"
        Text {
            Layout.fillWidth: true
            text: row.rules.modelInstalledText
            font.pixelSize: 12
            color: "#6E6E73"
        }
        SmallButton {
            objectName: "removeModel"
            label: "Remove"
            pixelSize: 12
            destructive: true
            onClicked: row.rules.removeModel()
        }
    }
    Text {
        Layout.fillWidth: true
        visible: row.rules.modelState === "failed"
        text: row.rules.modelFailure
        font.pixelSize: 12
        color: Theme.destructive
        wrapMode: Text.WordWrap
    }
    SmallButton {
        objectName: "retryDownload"
        visible: row.rules.modelState === "failed"
        label: "Try again"
        onClicked: row.rules.startDownload()
    }
}
