pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The "AI agents" panel: the approval queue of the agents' bill requests with the requests set
// aside under it, what agents can see, where the agents' server lives and the commands that
// register it (AgentsPanelModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    AgentsPanelModel {
        id: rules
        objectName: "agentsRules"
        services: panel.services
    }
    // The drawer's scrolling area keeps the control the keys reach in sight.
    readonly property Flickable scroller: {
        for (let at = panel.parent; at; at = at.parent)
            if (at instanceof Flickable)
                return at
        return null
    }
    FocusInView {
        flickable: panel.scroller
    }

    ColumnLayout {
        objectName: "agentQueue"
        Layout.fillWidth: true
        visible: rules.queueShown
        spacing: 0
        Text {
            Layout.bottomMargin: 8
            text: "Waiting for your approval"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        Repeater {
            model: rules.requests
            TableRow {
                id: requestRow
                required property var modelData
                objectName: "agentRequest " + modelData.supplier
                Layout.fillWidth: true
                actionable: false
                topPadding: 8
                bottomPadding: 8
                implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: requestRow.modelData.title
                            font: Theme.fontBodyMedium
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                        }
                        Text {
                            Layout.fillWidth: true
                            text: requestRow.modelData.amount
                            font.pixelSize: 12
                            color: Theme.textSecondary
                            elide: Text.ElideRight
                        }
                    }
                    SecondaryButton {
                        objectName: "rejectRequest"
                        text: "Reject"
                        onClicked: rules.reject(requestRow.modelData.id)
                    }
                    PrimaryButton {
                        objectName: "approveRequest"
                        text: "Approve"
                        onClicked: rules.approve(requestRow.modelData.id)
                    }
                }
            }
        }
        Text {
            objectName: "agentNote"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: rules.note !== ""
            text: rules.note
            font.pixelSize: 12
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }

    ColumnLayout {
        objectName: "setAsideRequests"
        Layout.fillWidth: true
        visible: rules.setAside.length > 0
        spacing: 0
        Repeater {
            model: rules.setAside
            TableRow {
                id: setAsideRow
                required property var modelData
                required property int index
                objectName: "setAside " + index
                Layout.fillWidth: true
                actionable: false
                topPadding: 8
                bottomPadding: 8
                implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: setAsideRow.modelData.text
                            font: Theme.fontBodyMedium
                            color: Theme.textPrimary
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.fillWidth: true
                            text: setAsideRow.modelData.place
                            font.pixelSize: 12
                            color: Theme.textSecondary
                            wrapMode: Text.WrapAnywhere
                        }
                    }
                    SecondaryButton {
                        objectName: "removeSetAside"
                        text: "Remove"
                        onClicked: rules.removeSetAside(setAsideRow.modelData.file)
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Text {
            objectName: "accessHeading"
            Layout.bottomMargin: 8
            text: "What agents can see"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        Repeater {
            model: rules.accessLevels
            TableRow {
                id: levelRow
                required property var modelData
                objectName: "access " + modelData.key
                Layout.fillWidth: true
                topPadding: 8
                bottomPadding: 8
                implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
                Accessible.name: modelData.title
                Accessible.checkable: true
                Accessible.checked: rules.access === modelData.key
                onActivated: rules.chooseAccess(modelData.key)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: levelRow.modelData.title
                            font: Theme.fontBodyMedium
                            color: Theme.textPrimary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: levelRow.modelData.description
                            font.pixelSize: 12
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                    }
                    Symbol {
                        objectName: "accessCheck"
                        visible: rules.access === levelRow.modelData.key
                        symbol: "checkmark"
                        size: 12
                    }
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "Anything an agent reads is sent to its provider (Anthropic or OpenAI). Your local model never leaves this computer. Changes apply immediately."
        font.pixelSize: 12
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }

    FormField {
        Layout.fillWidth: true
        label: "Server location"
        Field {
            objectName: "serverPath"
            Layout.fillWidth: true
            placeholderText: "Path to vorstel-mcp"
            text: rules.path
            onTextEdited: rules.path = text
        }
    }

    Repeater {
        model: rules.commands
        TableRow {
            id: commandRow
            required property var modelData
            objectName: "command " + modelData.name
            Layout.fillWidth: true
            actionable: false
            topPadding: 10
            bottomPadding: 10
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            contentItem: ColumnLayout {
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: commandRow.modelData.name
                        font: Theme.fontHeadline
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                    SecondaryButton {
                        objectName: "copyCommand"
                        text: rules.copied === commandRow.modelData.name ? "Copied" : "Copy"
                        onClicked: rules.copy(commandRow.modelData.name)
                    }
                }
                TextEdit {
                    objectName: "commandText"
                    Layout.fillWidth: true
                    text: commandRow.modelData.text
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    selectionColor: Theme.surfaceTertiary
                    selectedTextColor: Theme.textPrimary
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "Summary figures: safe to spend, cash, tax reserve, upcoming bills, money owed, runway. Full access adds transaction search, and lets agents add bills and record payments after you say yes in their chat. Once you do, Vorstel books it automatically while the app is open."
        font.pixelSize: 12
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
}
