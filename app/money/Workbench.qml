import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Accounts
import Vorstel.Shell

// The new-entry workbench: a 440-wide column over the right-hand side of the window. It closes by
// clearing the shell's new-entry flag. Each tab's form is made anew whenever that tab is shown, so
// leaving a tab drops what was typed there. Escape does not close it; the close button asks before
// it drops a typed entry, as the entry's "Cancel" does.
Rectangle {
    id: workbench
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias model: bench
    implicitWidth: 440
    color: Theme.surface

    WorkbenchModel {
        id: bench
        services: workbench.services
    }
    // Opens on the shell's tab ("Money out" unless a link asked for money in) and turns when a
    // later link asks for the other one.
    Component.onCompleted: if (workbench.shell) bench.tab = workbench.shell.workbenchTab
    Connections {
        target: workbench.shell
        function onWorkbenchTabRequested(tab) { bench.tab = tab }
    }

    function close() {
        if (workbench.shell) workbench.shell.addingTx = false
    }
    // The close button does what the form's "Cancel" does: with something typed into a new entry
    // it asks "Discard this entry?" first, so nothing typed is lost without a word.
    function closeAsked() {
        const entry = content.item as AddTransactionPanel
        if (entry) entry.form.cancel()
        else workbench.close()
    }

    Shadow {
        anchors.fill: parent
        z: -1
        radius: 0
        blur: 18
        offsetX: -4
        offsetY: 0
        color: Theme.shadowDrawer
    }
    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 1
        color: Theme.border
        z: 2
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            spacing: 4

            Repeater {
                model: bench.tabs
                PressButton {
                    id: tabButton
                    required property string modelData
                    readonly property bool current: modelData === bench.tab
                    objectName: "tab " + modelData
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 8
                    bottomPadding: 8
                    onClicked: bench.tab = modelData
                    contentItem: Text {
                        text: tabButton.modelData
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: tabButton.current ? Theme.textPrimary : Theme.textSecondary
                    }
                    background: Item {
                        Rectangle {
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                            height: 2
                            color: tabButton.current ? "black" : "transparent"
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            CloseButton {
                objectName: "workbenchClose"
                onActivated: workbench.closeAsked()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.border
        }
        Loader {
            id: content
            objectName: "workbenchContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: bench.formKey === "out" ? moneyOut
                           : bench.formKey === "in" ? moneyIn
                           : bench.formKey === "transfer" ? transfer : importInvitation
        }
    }

    Component {
        id: moneyOut
        AddTransactionPanel {
            objectName: "moneyOutPanel"
            services: workbench.services
            initialType: "expense"
            showHeader: false
            hasBills: workbench.shell !== undefined && workbench.shell !== null
            onClosed: workbench.close()
            onBillsRequested: workbench.shell.workbenchOpensBills()
        }
    }
    Component {
        id: moneyIn
        AddTransactionPanel {
            objectName: "moneyInPanel"
            services: workbench.services
            initialType: "income"
            showHeader: false
            hasBills: false
            onClosed: workbench.close()
        }
    }
    Component {
        id: transfer
        TransferPanel {
            objectName: "transferPanel"
            services: workbench.services
            onTransferred: workbench.close()
        }
    }
    Component {
        id: importInvitation
        Item {
            ColumnLayout {
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    objectName: "importTitle"
                    text: bench.importTitle
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: bench.importMessage
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                PrimaryButton {
                    objectName: "chooseFileButton"
                    text: bench.importButton
                    onClicked: workbench.shell.importingStatement = true
                }
                Text {
                    objectName: "importHint"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "CSV, PDF or a spreadsheet from your bank, a photo of a printed statement, or pasted text."
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                }
            }
        }
    }
}
