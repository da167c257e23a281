import QtQuick
import QtQuick.Dialogs
import Vorstel.Shell

// The window's one open dialog: shown while the chooser has a request, answering it with the chosen
// file (or files, when the request allows several) or cancelling it. The dialog exists only while shown; it is dropped a turn after it closes,
// never inside its own handler.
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
    Loader {
        id: dialogLoader
        objectName: "fileChooserLoader"
        active: false
        sourceComponent: FileDialog {
            id: dialog
            title: host.chooser ? host.chooser.title : ""
            fileMode: host.chooser && host.chooser.several ? FileDialog.OpenFiles : FileDialog.OpenFile
            nameFilters: host.chooser ? host.chooser.nameFilters : []
            currentFolder: host.chooser ? host.chooser.startFolder : ""
            onAccepted: {
                if (host.chooser)
                    host.chooser.answerFiles(dialog.selectedFiles)
            }
            onRejected: {
                if (host.chooser)
                    host.chooser.cancel()
            }
        }
        onLoaded: (dialogLoader.item as FileDialog).open()
    }
}
