pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Assistant
import Vorstel.Shell

// The first-run sheet over the shell, 520 × 680, window-modal: the business name, the first
// statement, what the books show so far, and the warning. Neither Escape nor a click outside closes
// it; "Go to Home" on the last step is the only way out. Every rule lives in FirstRunModel; the
// sheet is made anew each time it shows, so it starts at the name.
Item {
    id: sheet
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules

    FirstRunModel {
        id: rules
        objectName: "firstRunRules"
        services: sheet.services
        shell: sheet.shell
    }

    Component.onCompleted: popup.open()

    Basic.Popup {
        id: popup
        objectName: "firstRunPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: 520
        height: Math.min(680, parent.height - 16)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.NoAutoClose
        onOpened: nameField.forceActiveFocus(Qt.TabFocusReason)

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Item {
            objectName: "firstRunSheet"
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

        // Each step fades in over a quarter of a second as it takes the sheet; the one it follows
        // fades out, its controls already off.
        Item {
            id: steps
            anchors.fill: parent
            clip: true

            // The name.
            ColumnLayout {
                objectName: "firstRunNameStep"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.bottomMargin: 40
                spacing: 24
                visible: rules.step === "name" || opacity > 0
                opacity: rules.step === "name" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 40 }
                StepHeading {
                    title: "What's your business called?"
                    subtitle: "It goes on your invoices and reports."
                }
                Basic.TextField {
                    id: nameField
                    objectName: "businessNameField"
                    Layout.fillWidth: true
                    enabled: rules.step === "name"
                    placeholderText: "Business name"
                    placeholderTextColor: Theme.textTertiary
                    text: rules.name
                    onTextEdited: rules.name = text
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                    selectionColor: Theme.surfaceTertiary
                    selectedTextColor: Theme.textPrimary
                    padding: 16
                    Accessible.name: "Business name"
                    background: Rectangle {
                        radius: 14
                        color: Theme.surfaceSecondary
                    }
                    FocusRing {
                        shown: nameField.activeFocus
                        radius: 17
                    }
                    // Return in the field does not move the flow on.
                    Keys.onReturnPressed: event => event.accepted = true
                    Keys.onEnterPressed: event => event.accepted = true
                }
                PrimaryButton {
                    objectName: "firstRunNameContinue"
                    Layout.fillWidth: true
                    large: true
                    text: "Continue"
                    enabled: rules.step === "name" && rules.canContinue
                    onClicked: {
                        rules.continueFromName()
                        chooseButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }
            }

            // The first statement.
            ColumnLayout {
                objectName: "firstRunNumbersStep"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.bottomMargin: 40
                spacing: 24
                visible: rules.step === "numbers" || opacity > 0
                opacity: rules.step === "numbers" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 40 }
                StepHeading {
                    title: "Show me where your money goes."
                    subtitle: "Share a bank statement or take a photo of one. Screenshots of your banking app work too."
                }
                PrimaryButton {
                    id: chooseButton
                    objectName: "firstRunChooseFile"
                    Layout.fillWidth: true
                    large: true
                    symbol: "arrow.down.doc"
                    text: "Choose a file or photo"
                    enabled: rules.step === "numbers"
                    onClicked: rules.chooseFile()
                }
                PressButton {
                    id: skipButton
                    objectName: "firstRunSkip"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    enabled: rules.step === "numbers"
                    focusRadius: 12
                    Accessible.name: "Skip for now"
                    contentItem: Text {
                        text: "Skip for now"
                        font: Theme.fontBodyBold
                        color: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        rules.skipToWarning()
                        homeButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }
            }

            // What the books show so far.
            ColumnLayout {
                objectName: "firstRunPayoffStep"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.bottomMargin: 40
                spacing: 24
                visible: rules.step === "payoff" || opacity > 0
                opacity: rules.step === "payoff" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 40 }
                StepHeading {
                    title: rules.payoffTitle
                    subtitle: "From the statement you shared."
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: figures.implicitHeight
                    radius: 18
                    color: Theme.surfaceSecondary
                    ColumnLayout {
                        id: figures
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 0
                        FigureRow {
                            objectName: "firstRunMoneyIn"
                            title: "Money in"
                            symbol: "arrow.up.right"
                            amount: rules.moneyIn
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.border
                        }
                        FigureRow {
                            objectName: "firstRunMoneyOut"
                            title: "Money out"
                            symbol: "arrow.down.right"
                            amount: rules.moneyOut
                        }
                    }
                }
                PrimaryButton {
                    id: payoffButton
                    objectName: "firstRunPayoffContinue"
                    Layout.fillWidth: true
                    large: true
                    text: "Continue"
                    enabled: rules.step === "payoff"
                    onClicked: {
                        rules.skipToWarning()
                        homeButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }
            }

            // The warning.
            ColumnLayout {
                objectName: "firstRunWarningStep"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.bottomMargin: 40
                spacing: 32
                visible: rules.step === "warning" || opacity > 0
                opacity: rules.step === "warning" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 40 }
                GridLayout {
                    objectName: "firstRunOrbs"
                    Layout.fillWidth: true
                    columns: 3
                    rowSpacing: 20
                    Repeater {
                        model: rules.orbStates
                        delegate: Item {
                            id: cell
                            objectName: "firstRunOrb"
                            required property string modelData
                            required property int index
                            readonly property bool revealed: rules.step === "warning"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 10
                            Layout.preferredHeight: 64
                            ChatOrb {
                                id: orb
                                anchors.centerIn: parent
                                size: 64
                                state: cell.modelData
                                paused: true
                                opacity: 0
                                scale: 0.4
                            }
                            // One after another from the top left: 0.15 s, then 0.08 s more for each.
                            SequentialAnimation {
                                running: cell.revealed
                                PauseAnimation { duration: 150 + 80 * cell.index }
                                ParallelAnimation {
                                    NumberAnimation { target: orb; property: "opacity"; to: 1; duration: 450; easing.type: Easing.OutBack }
                                    NumberAnimation { target: orb; property: "scale"; to: 1; duration: 600; easing.type: Easing.OutBack }
                                }
                            }
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Text {
                        objectName: "firstRunWarningTitle"
                        Layout.fillWidth: true
                        text: "Your money lives on this computer."
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "firstRunWarningText"
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        text: "Before you ever <b>log out</b>, export a backup from Settings. Logging out clears the books from this computer but first saves a safety copy, which the start screen offers to restore."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }
                PrimaryButton {
                    id: homeButton
                    objectName: "firstRunGoHome"
                    Layout.fillWidth: true
                    large: true
                    text: "Go to Home"
                    enabled: rules.step === "warning"
                    onClicked: rules.goHome()
                }
            }
        }
    }

    // A title in the large title face over its subtitle, 10 points apart.
    component StepHeading: ColumnLayout {
        property alias title: titleText.text
        property alias subtitle: subtitleText.text
        Layout.fillWidth: true
        spacing: 10
        Text {
            id: titleText
            objectName: "firstRunTitle"
            Layout.fillWidth: true
            font: Theme.fontTitleLarge
            color: Theme.textPrimary
            wrapMode: Text.WordWrap
        }
        Text {
            id: subtitleText
            Layout.fillWidth: true
            font: Theme.fontBody
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }

    // One line of the figures card: symbol, title, the amount in figures.
    component FigureRow: RowLayout {
        id: figureRow
        property string title
        property string symbol
        property string amount
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 14
        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Symbol {
                anchors.centerIn: parent
                symbol: figureRow.symbol
                size: 18
            }
        }
        Text {
            text: figureRow.title
            font: Theme.fontBodyMedium
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "figureAmount"
            text: figureRow.amount
            font: Theme.fontMonospacedNumber
            color: Theme.textPrimary
        }
    }
}
