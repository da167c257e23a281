import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell

// The window's own open and save dialog, for desktops that offer none of their own: a card over
// the dimmed window with the title, the way to the folder shown (each step a button, and one up a
// level), the name filters in full, the person's usual folders beside the folder's sub-folders and
// files, the name to save under (save dialogs), and "Cancel" beside "Open", "Save" or "Choose".
//
// A click picks a folder or a file (Ctrl+click adds files to the pick when several may be picked); a
// double click, Return or "Open" opens the picked folder or takes the picked files. In the list the
// arrow keys move the pick and Backspace goes up a level. A dialog for a folder takes the picked
// sub-folder, or else the folder shown. Escape and "Cancel" emit `rejected`; an answer emits
// `accepted` with the files. Saving over a file asks first.
//
// `fileMode` is numbered as FileChooser's modes (open one, open several, save, choose a folder).
// The item is visible exactly while the dialog is open.
Item {
    id: dialog
    property string title
    property int fileMode: FileChooser.OpenFile
    property var nameFilters: []
    property url currentFolder
    property string suggestedName
    signal accepted(var files)
    signal rejected()

    readonly property bool saving: fileMode === FileChooser.SaveFile
    readonly property bool choosingFolder: fileMode === FileChooser.ChooseFolder
    // The list's current row, the one the person is on; none before a click or a key.
    readonly property FileChooserRow currentRow: files.currentItem as FileChooserRow
    readonly property bool folderPicked: currentRow !== null && currentRow.isFolder
    // The file a save would write, in the folder shown.
    readonly property url saveTarget: saving ? folderModel.target : ""
    readonly property bool canAccept: saving ? String(saveTarget) !== ""
                                             : choosingFolder || folderModel.selection.length > 0 || folderPicked

    visible: popup.visible

    function open() {
        popup.open()
    }
    // "Open", "Save" or "Choose": answers with what the dialog holds now. A picked folder is opened
    // instead when files are asked for; a save over an existing file asks first.
    function accept() {
        if (!canAccept)
            return
        if (saving) {
            if (folderModel.exists(saveTarget))
                replaceAlert.target = saveTarget
            else
                finish([saveTarget])
        } else if (choosingFolder) {
            finish([folderPicked ? currentRow.url : folderModel.folder])
        } else if (folderModel.selection.length > 0) {
            finish(folderModel.selection)
        } else if (folderPicked) {
            dialog.currentFolder = currentRow.url
        }
    }
    function finish(files) {
        popup.answered = true
        popup.close()
        dialog.accepted(files)
    }
    // A click on a row, with the keys held.
    function pick(row, isFolder, name, modifiers) {
        files.currentIndex = row
        const adding = (modifiers & Qt.ControlModifier) !== 0
        if (isFolder) {
            if (!adding)
                folderModel.clearSelection()
            return
        }
        folderModel.select(row, adding)
        if (saving)
            nameField.text = name
    }
    // A double click or Return on a row: a folder opens, a file is taken.
    function activate(row, isFolder, url, name) {
        if (isFolder) {
            dialog.currentFolder = url
            return
        }
        pick(row, false, name, Qt.NoModifier)
        accept()
    }

    FileChooserFolder {
        id: folderModel
        folder: dialog.currentFolder
        nameFilters: dialog.nameFilters
        foldersOnly: dialog.choosingFolder
        several: dialog.fileMode === FileChooser.OpenFiles
        typedName: nameField.text
        // Another folder starts with nothing picked, at its top.
        onFolderChanged: {
            dialog.currentFolder = folder
            files.currentIndex = -1
            files.positionViewAtBeginning()
        }
    }

    Basic.Popup {
        id: popup
        objectName: "fileChooserPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(880, parent.width - 64)
        height: Math.min(600, parent.height - 64)
        padding: 20
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        // Set when the dialog answered, so closing afterwards is not also a cancel.
        property bool answered: false
        onAboutToShow: {
            answered = false
            nameField.text = dialog.suggestedName
        }
        onOpened: {
            if (dialog.saving) {
                nameField.forceActiveFocus(Qt.TabFocusReason)
                // The name without its extension is picked, ready to be typed over.
                const dot = nameField.text.lastIndexOf(".")
                nameField.select(0, dot > 0 ? dot : nameField.text.length)
            } else {
                files.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        onClosed: if (!answered) dialog.rejected()

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Item {
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            objectName: "fileChooserCard"
            anchors.fill: parent
            spacing: 12

            Text {
                objectName: "fileChooserTitle"
                Layout.fillWidth: true
                text: dialog.title
                font: Theme.fontHeadline
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
            }

            // The way to the folder: up a level, then one button for each step.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PressButton {
                    objectName: "fileChooserUp"
                    implicitWidth: 32
                    implicitHeight: 32
                    enabled: !folderModel.atTop
                    restingOpacity: enabled ? 1 : 0.35
                    onClicked: dialog.currentFolder = folderModel.parentFolder
                    Accessible.name: qsTr("Up a level")
                    contentItem: Item {
                        Symbol {
                            anchors.centerIn: parent
                            symbol: "arrow.up"
                            size: 14
                        }
                    }
                    background: Rectangle {
                        radius: 8
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.border
                    }
                }
                ListView {
                    id: crumbs
                    objectName: "fileChooserCrumbs"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32
                    orientation: ListView.Horizontal
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: folderModel.crumbs
                    // The last step, the folder shown, stays in sight.
                    onCountChanged: positionViewAtEnd()
                    onWidthChanged: positionViewAtEnd()
                    delegate: Row {
                        id: step
                        required property var modelData
                        required property int index
                        height: crumbs.height
                        spacing: 2
                        Symbol {
                            visible: step.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "chevron.right"
                            tint: "textTertiary"
                            size: 10
                        }
                        PressButton {
                            id: crumb
                            objectName: "crumb " + step.modelData.title
                            anchors.verticalCenter: parent.verticalCenter
                            height: 28
                            leftPadding: 8
                            rightPadding: 8
                            text: step.modelData.title
                            onClicked: dialog.currentFolder = step.modelData.folder
                            contentItem: Text {
                                text: step.modelData.title
                                font: step.index === crumbs.count - 1 ? Theme.fontBodyBold : Theme.fontBody
                                color: Theme.textPrimary
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                radius: 6
                                color: crumb.hovered ? Theme.surfaceSecondary : "transparent"
                            }
                        }
                    }
                }
            }

            // The name filters, each shown whole.
            RowLayout {
                Layout.fillWidth: true
                visible: !dialog.choosingFolder && folderModel.nameFilters.length > 0
                spacing: 12
                z: 2
                Text {
                    text: qsTr("Show")
                    font: Theme.fontBodyMedium
                    color: Theme.textSecondary
                }
                Select {
                    objectName: "fileChooserFilter"
                    Layout.fillWidth: true
                    options: folderModel.filterNumbers
                    titles: folderModel.filterTitles
                    selection: folderModel.filterIndex
                    onChosen: option => folderModel.filterIndex = option
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 12

                // The person's usual folders.
                Column {
                    Layout.preferredWidth: 168
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    Repeater {
                        model: folderModel.places
                        delegate: PressButton {
                            id: place
                            required property var modelData
                            objectName: "place " + modelData.title
                            width: 168
                            height: 34
                            leftPadding: 10
                            rightPadding: 10
                            text: modelData.title
                            readonly property bool here: String(folderModel.folder) === String(place.modelData.folder)
                            onClicked: dialog.currentFolder = place.modelData.folder
                            contentItem: Row {
                                spacing: 8
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: place.modelData.home ? "house" : "folder"
                                    tint: "textSecondary"
                                    size: 14
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: place.availableWidth - 14 * Icons.pixelsPerPoint - 8
                                    text: place.modelData.title
                                    font: place.here ? Theme.fontBodyBold : Theme.fontBody
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                }
                            }
                            background: Rectangle {
                                radius: 8
                                color: place.here ? Theme.surfaceTertiary
                                                  : (place.hovered ? Theme.surfaceSecondary : "transparent")
                            }
                        }
                    }
                }

                // The folder's sub-folders and files.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: 10
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border

                    ListView {
                        id: files
                        objectName: "fileChooserFiles"
                        anchors.fill: parent
                        anchors.margins: 1
                        clip: true
                        activeFocusOnTab: true
                        boundsBehavior: Flickable.StopAtBounds
                        currentIndex: -1
                        model: folderModel.rows
                        Basic.ScrollBar.vertical: Basic.ScrollBar {}

                        // The arrow keys move the pick along the rows.
                        function step(by) {
                            if (count === 0)
                                return
                            const to = Math.max(0, Math.min(count - 1, currentIndex + by))
                            positionViewAtIndex(to, ListView.Contain)
                            const row = itemAtIndex(to) as FileChooserRow
                            if (row)
                                dialog.pick(to, row.isFolder, row.name, Qt.NoModifier)
                        }
                        Keys.onUpPressed: step(-1)
                        Keys.onDownPressed: step(1)
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                if (dialog.currentRow)
                                    dialog.activate(currentIndex, dialog.currentRow.isFolder, dialog.currentRow.url,
                                                    dialog.currentRow.name)
                                else
                                    dialog.accept()
                                event.accepted = true
                            } else if (event.key === Qt.Key_Backspace && !folderModel.atTop) {
                                dialog.currentFolder = folderModel.parentFolder
                                event.accepted = true
                            }
                        }

                        delegate: FileChooserRow {
                            id: fileRow
                            width: ListView.view.width
                            current: ListView.isCurrentItem
                            onPicked: modifiers => dialog.pick(fileRow.index, fileRow.isFolder, fileRow.name, modifiers)
                            onOpened: dialog.activate(fileRow.index, fileRow.isFolder, fileRow.url, fileRow.name)
                        }
                    }
                    // Outside the list, which clips what it holds.
                    FocusRing {
                        shown: files.activeFocus
                        radius: 12
                        gap: 2
                    }

                    Text {
                        objectName: "fileChooserEmpty"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        visible: files.count === 0
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: !folderModel.readable ? qsTr("This folder can't be read.")
                                                    : dialog.choosingFolder ? qsTr("No folders here.")
                                                                            : qsTr("Nothing here to show.")
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                visible: dialog.saving
                spacing: 12
                Text {
                    text: qsTr("Name")
                    font: Theme.fontBodyMedium
                    color: Theme.textSecondary
                }
                Field {
                    id: nameField
                    objectName: "fileChooserName"
                    Layout.fillWidth: true
                    onAccepted: dialog.accept()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "fileChooserHint"
                    Layout.fillWidth: true
                    text: dialog.fileMode === FileChooser.OpenFiles ? qsTr("Ctrl+click picks several files.")
                          : dialog.choosingFolder ? qsTr("Takes the folder picked, or else the one shown.") : ""
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
                SecondaryButton {
                    objectName: "fileChooserCancel"
                    text: qsTr("Cancel")
                    onClicked: popup.close()
                }
                PrimaryButton {
                    objectName: "fileChooserAccept"
                    text: dialog.saving ? qsTr("Save") : dialog.choosingFolder ? qsTr("Choose") : qsTr("Open")
                    enabled: dialog.canAccept
                    onClicked: dialog.accept()
                }
            }
        }
    }

    Alert {
        id: replaceAlert
        objectName: "fileChooserReplace"
        // The file that would be written over; empty while not asking.
        property url target
        readonly property string fileName: String(target).substring(String(target).lastIndexOf("/") + 1)
        shown: String(target) !== ""
        title: qsTr("Replace “%1”?").arg(decodeURIComponent(fileName))
        message: qsTr("A file of that name is already in this folder. Replacing it writes over what it holds.")
        primaryText: qsTr("Replace")
        destructive: true
        onPrimary: {
            const file = target
            target = ""
            dialog.finish([file])
        }
        onCancel: target = ""
    }
}
