import QtQuick
import QtQuick.Dialogs
import Vorstel.Shell

// The window's one open and save dialog: shown while the chooser has a request, answering it with
// the chosen file (or files, when the request allows several), the file to save or the folder, or
// cancelling it. The desktop's own dialog when the chooser says the desktop has one (Qt's dialogs
// then open it through the platform theme), else the window's own FileChooserDialog. The dialog
// exists only while shown; it is dropped a turn after it closes, never inside its own handler.
Item {
    id: host
    property FileChooser chooser: null

    onChooserChanged: dropDialog.start()

    Connections {
        target: host.chooser
        function onRequestChanged() {
            if (host.chooser.asking) {
                // A new request while the last dialog still waits to be dropped starts afresh.
                dialogLoader.active = false
                dialogLoader.active = true
            } else {
                dropDialog.start()
            }
        }
    }
    Timer {
        id: dropDialog
        interval: 0
        onTriggered: {
            if (!host.chooser || !host.chooser.asking)
                dialogLoader.active = false
        }
    }

    // The desktop's dialog for files: Qt's dialog, which the platform theme shows as the desktop's.
    Component {
        id: desktopFileDialog
        FileDialog {
            id: fileDialog
            objectName: "desktopFileDialog"
            readonly property int mode: host.chooser ? host.chooser.mode : FileChooser.OpenFile
            title: host.chooser ? host.chooser.title : ""
            fileMode: mode === FileChooser.OpenFiles ? FileDialog.OpenFiles
                                                     : mode === FileChooser.SaveFile ? FileDialog.SaveFile
                                                                                     : FileDialog.OpenFile
            nameFilters: host.chooser ? host.chooser.nameFilters : []
            currentFolder: host.chooser ? host.chooser.startFolder : ""
            // A save proposes its name in the folder it opens in.
            Component.onCompleted: {
                if (mode === FileChooser.SaveFile && host.chooser)
                    selectedFile = host.chooser.startFolder + "/" + encodeURIComponent(host.chooser.suggestedName)
            }
            onAccepted: {
                if (host.chooser)
                    host.chooser.answerFiles(fileDialog.selectedFiles)
            }
            onRejected: {
                if (host.chooser)
                    host.chooser.cancel()
            }
        }
    }
    Component {
        id: desktopFolderDialog
        FolderDialog {
            id: folderDialog
            objectName: "desktopFolderDialog"
            title: host.chooser ? host.chooser.title : ""
            currentFolder: host.chooser ? host.chooser.startFolder : ""
            onAccepted: {
                if (host.chooser)
                    host.chooser.answer(folderDialog.selectedFolder)
            }
            onRejected: {
                if (host.chooser)
                    host.chooser.cancel()
            }
        }
    }
    // The window's own, where the desktop has none.
    Component {
        id: ownDialog
        FileChooserDialog {
            objectName: "ownFileDialog"
            title: host.chooser ? host.chooser.title : ""
            fileMode: host.chooser ? host.chooser.mode : FileChooser.OpenFile
            nameFilters: host.chooser ? host.chooser.nameFilters : []
            currentFolder: host.chooser ? host.chooser.startFolder : ""
            suggestedName: host.chooser ? host.chooser.suggestedName : ""
            onAccepted: files => {
                if (host.chooser)
                    host.chooser.answerFiles(files)
            }
            onRejected: {
                if (host.chooser)
                    host.chooser.cancel()
            }
        }
    }

    Loader {
        id: dialogLoader
        objectName: "fileChooserLoader"
        active: false
        sourceComponent: !host.chooser || !host.chooser.desktopDialog ? ownDialog
                         : host.chooser.mode === FileChooser.ChooseFolder ? desktopFolderDialog : desktopFileDialog
        onLoaded: {
            const files = dialogLoader.item as FileDialog
            const folder = dialogLoader.item as FolderDialog
            if (files)
                files.open()
            else if (folder)
                folder.open()
            else
                (dialogLoader.item as FileChooserDialog).open()
        }
    }
}
