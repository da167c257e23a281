import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Business

// The business screens over the window, window-modal, as the invoice preview's profile prompt
// opens them: the hub or the profile form first, and the screens they open pushed on top (the type
// picker, country & tax, the financial statements and the money categories, which carry their own
// title and "Done"). The header holds the back control while there is a screen to go back to, the
// title of the screen on top and the close control. Escape goes back one screen, or closes the
// sheet on the first; an alert or dialog open on a screen takes Escape first.
Item {
    id: sheet
    required property ScreenServices services
    // "hub" or "profile": the first screen.
    property string start: "profile"
    readonly property BusinessPage current: stack.currentItem as BusinessPage
    signal closed()
    signal backupFileChosen(string path)

    function open(name) { screens.push(name) }
    function back() {
        if (stack.depth > 1) stack.pop()
        else popup.close()
    }

    Component.onCompleted: {
        focusReturn.remember(sheet.Window.activeFocusItem)
        popup.open()
    }

    FocusReturn {
        id: focusReturn
    }

    BusinessScreens {
        id: screens
        services: sheet.services
        pageStack: stack
        onOpenRequested: name => sheet.open(name)
        onBackRequested: sheet.back()
        onBackupFileChosen: path => sheet.backupFileChosen(path)
    }

    Basic.Popup {
        id: popup
        objectName: "businessSheetPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 2))
        width: Math.min(640, parent.width - 48)
        height: Math.min(780, parent.height - 24)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.NoAutoClose
        onOpened: {
            if (stack.depth === 0) {
                if (sheet.start === "hub") screens.pushHub()
                else screens.push("profile")
            }
            closeButton.forceActiveFocus(Qt.TabFocusReason)
        }
        onClosed: {
            focusReturn.giveBack()
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            objectName: "businessSheet"
            radius: 14
            color: "#FAFAFA"
            border.width: 1
            border.color: Theme.border
        }

        // The popup's one child, not its deferred `contentItem`: its parts carry ids.
        FocusScope {
            anchors.fill: parent
            focus: true
            Keys.onEscapePressed: sheet.back()

            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 8
                    PressButton {
                        objectName: "businessBack"
                        visible: stack.depth > 1
                        implicitWidth: 28
                        implicitHeight: 28
                        focusRadius: 17
                        Accessible.name: qsTr("Back")
                        contentItem: Symbol {
                            symbol: "chevron.left"
                            size: 16
                        }
                        onClicked: sheet.back()
                    }
                    Text {
                        objectName: "businessTitle"
                        Layout.fillWidth: true
                        text: sheet.current ? sheet.current.title : ""
                        elide: Text.ElideRight
                        font: Theme.fontHeadline
                        color: Theme.textPrimary
                    }
                    CloseButton {
                        id: closeButton
                        objectName: "businessClose"
                        implicitWidth: 24
                        implicitHeight: 24
                        onActivated: popup.close()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.border
                }
                Basic.StackView {
                    id: stack
                    objectName: "businessStack"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    pushEnter: null
                    pushExit: null
                    popEnter: null
                    popExit: null
                    replaceEnter: null
                    replaceExit: null
                }
            }
        }
    }
}
