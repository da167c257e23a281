import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings
import Vorstel.CompactSettings

// "Settings & Preferences" of the compact view: the usage-mode card, then the collapsible sections
// (one open at a time, all closed at first), then the footer. "Done" emits `done`: the page's host
// pops it. Every rule lives in CompactSettingsModel; the feedback sheet and the orbs lab open over
// the window.
Rectangle {
    id: page
    objectName: "compactSettingsPage"
    required property ScreenServices services
    readonly property alias rules: rules
    signal done()
    // A backup file to restore from, for the backup import flow (it asks before anything changes).
    signal backupFileChosen(string path)
    color: "#FAFAFA"

    CompactSettingsModel {
        id: rules
        objectName: "compactSettingsRules"
        services: page.services
        onReported: (title, message) => {
            resultAlert.title = title
            resultAlert.message = message
            resultAlert.shown = true
        }
    }
    // "Restore From Backup File" asks for the file as the settings' backup panel does.
    BackupPanelModel {
        id: restore
        services: page.services
        onBackupFileChosen: path => page.backupFileChosen(path)
    }
    // The lock switch keeps the settings panel's rules (a way to open the app must exist first).
    AppLockPanelModel {
        id: lock
        services: page.services
    }

    function toggle(title) {
        rules.toggleSection(title)
        if (rules.openSection === "Memory") rules.scopeMemory()
        if (rules.openSection === "Currency & Format") rules.loadBuffer()
    }
    function openFeedback(kind) {
        feedbackLoader.kind = kind
        feedbackLoader.active = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            PressButton {
                objectName: "compactSettingsDone"
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
            Text {
                anchors.centerIn: parent
                text: "Settings & Preferences"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
        }

        Flickable {
            id: scroller
            objectName: "compactSettingsScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 16 + 110
            boundsBehavior: Flickable.StopAtBounds
            FocusInView { flickable: scroller }
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            ColumnLayout {
                id: sections
                x: 20
                y: 16
                width: scroller.width - 40
                spacing: 10

                // Personal or business use.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    implicitHeight: modes.implicitHeight
                    radius: 16
                    color: "white"
                    border.width: 1
                    border.color: "#EBEBEF"
                    ColumnLayout {
                        id: modes
                        width: parent.width
                        spacing: 0
                        Repeater {
                            model: [
                                { mode: "personal", symbol: "person.crop.circle.fill", title: "Personal & Daily Life",
                                  subtitle: "Daily pocket money, groceries, rent, subscriptions & split bills" },
                                { mode: "business", symbol: "briefcase.fill", title: "Small Business & Freelance",
                                  subtitle: "Invoicing, client receivables, tax reserves & cash flow runways" }
                            ]
                            delegate: ColumnLayout {
                                id: modeRow
                                required property var modelData
                                required property int index
                                readonly property bool selected: rules.usageMode === modelData.mode
                                Layout.fillWidth: true
                                spacing: 0
                                PressButton {
                                    objectName: "mode_" + modeRow.modelData.mode
                                    Layout.fillWidth: true
                                    pressedScale: 1
                                    focusRadius: 14
                                    focusGap: -2
                                    Accessible.name: modeRow.modelData.title
                                    onClicked: rules.chooseUsageMode(modeRow.modelData.mode)
                                    contentItem: RowLayout {
                                        spacing: 12
                                        Symbol {
                                            Layout.leftMargin: 14
                                            symbol: modeRow.modelData.symbol
                                            tint: modeRow.selected ? "textPrimary" : "textTertiary"
                                            size: 18
                                        }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            Layout.topMargin: 14
                                            Layout.bottomMargin: 14
                                            spacing: 2
                                            Text {
                                                text: modeRow.modelData.title
                                                font.pixelSize: 15
                                                font.bold: true
                                                color: "black"
                                            }
                                            Text {
                                                Layout.fillWidth: true
                                                text: modeRow.modelData.subtitle
                                                font.pixelSize: 12
                                                color: "#6E6E73"
                                                wrapMode: Text.WordWrap
                                            }
                                        }
                                        Symbol {
                                            objectName: "modeCheck_" + modeRow.modelData.mode
                                            Layout.rightMargin: 14
                                            visible: modeRow.selected
                                            symbol: "checkmark"
                                            size: 14
                                        }
                                    }
                                }
                                RowDivider { visible: modeRow.index === 0 }
                            }
                        }
                    }
                }

                CompactSection {
                    title: "Haptics & Sound"
                    icon: "mic"
                    summary: rules.hapticsSummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    SwitchRow {
                        objectName: "hapticsEnabled"
                        title: "Haptic Feedback"
                        subtitle: "Vibrate on buttons, sliders & actions"
                        checked: rules.hapticsEnabled
                        onToggled: on => rules.hapticsEnabled = on
                    }
                    RowDivider { visible: rules.hapticsEnabled }
                    ChipRow {
                        objectName: "hapticIntensity"
                        visible: rules.hapticsEnabled
                        title: "Vibration Strength"
                        options: rules.intensityOptions()
                        selection: rules.hapticIntensity
                        onChosen: option => rules.hapticIntensity = option
                    }
                    RowDivider { visible: rules.hapticsEnabled }
                    SwitchRow {
                        objectName: "hapticKeypad"
                        visible: rules.hapticsEnabled
                        title: "Keypad & Pill Vibrations"
                        subtitle: "Subtle pulse on quick entry numbers"
                        checked: rules.hapticKeypad
                        onToggled: on => rules.hapticKeypad = on
                    }
                    RowDivider { visible: rules.hapticsEnabled }
                    SwitchRow {
                        objectName: "hapticVoice"
                        visible: rules.hapticsEnabled
                        title: "Voice Assistant Pulse"
                        subtitle: "Tactile pulse when AI captures voice"
                        checked: rules.hapticVoice
                        onToggled: on => rules.hapticVoice = on
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "soundEnabled"
                        title: "Sound Effects"
                        subtitle: "Audio chime on successful actions"
                        checked: rules.soundEnabled
                        onToggled: on => rules.soundEnabled = on
                    }
                    RowDivider { visible: rules.soundEnabled }
                    SwitchRow {
                        objectName: "soundVoiceChime"
                        visible: rules.soundEnabled
                        title: "Voice Listening Chime"
                        subtitle: "Chime when AI finishes speech recognition"
                        checked: rules.soundVoiceChime
                        onToggled: on => rules.soundVoiceChime = on
                    }
                }

                CompactSection {
                    title: "Memory"
                    icon: "doc.text"
                    summary: rules.memorySummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        spacing: 12
                        Repeater {
                            model: rules.facts
                            delegate: RowLayout {
                                id: factRow
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 8
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: factRow.modelData.text
                                        font.pixelSize: 14
                                        color: "black"
                                        wrapMode: Text.WordWrap
                                    }
                                    Text {
                                        text: factRow.modelData.line
                                        font.pixelSize: 11
                                        color: "#6E6E73"
                                    }
                                }
                                SmallButton {
                                    objectName: "forget_" + factRow.modelData.id
                                    Layout.alignment: Qt.AlignTop
                                    label: "Forget"
                                    destructive: true
                                    onClicked: rules.forgetFact(factRow.modelData.id)
                                }
                            }
                        }
                        SmallButton {
                            objectName: "forgetEverything"
                            visible: rules.facts.length > 0
                            label: "Forget everything"
                            destructive: true
                            onClicked: rules.forgetAllFacts()
                        }
                        Text {
                            objectName: "memoryEmpty"
                            Layout.fillWidth: true
                            visible: rules.facts.length === 0
                            text: "Vorstel hasn't saved anything about you yet. It only keeps what you ask it to keep."
                            font.pixelSize: 12
                            color: "#6E6E73"
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Your cash buffer lives under Currency & Format, and your business type and country under their own settings \u2014 Vorstel reads them from there rather than keeping a second copy."
                            font.pixelSize: 12
                            color: "#6E6E73"
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                CompactSection {
                    title: "AI & Intelligence"
                    icon: "sparkles"
                    summary: rules.intelligenceSummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: "Active Engine"
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: "black"
                            }
                            PressButton {
                                id: engineButton
                                objectName: "engineMenuButton"
                                Accessible.name: "Active Engine"
                                onClicked: engineMenu.popup(engineButton, 0, engineButton.height)
                                contentItem: Text {
                                    objectName: "engineLabel"
                                    text: rules.engineLabel + "  \u2195"
                                    font.pixelSize: 14
                                    color: "#6E6E73"
                                    elide: Text.ElideRight
                                }
                                Menu {
                                    id: engineMenu
                                    objectName: "engineMenu"
                                    Repeater {
                                        model: rules.engineItems
                                        MenuItem {
                                            required property string modelData
                                            objectName: "engine_" + modelData
                                            text: modelData
                                            onTriggered: rules.selectEngine(modelData)
                                        }
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "engineStatus"
                            Layout.fillWidth: true
                            text: rules.engineStatus
                            font.pixelSize: 12
                            color: "#6E6E73"
                            wrapMode: Text.WordWrap
                        }
                        ModelRow { rules: rules }
                    }
                    RowDivider {}
                    ChipRow {
                        objectName: "typoSensitivity"
                        title: "Typo Correction Sensitivity"
                        options: rules.typoOptions()
                        selection: rules.typoSensitivity
                        onChosen: option => rules.typoSensitivity = option
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "learnCategories"
                        title: "Learn Merchant Categories"
                        subtitle: "Vorstel learns from your manual categorization edits"
                        checked: rules.learnCategories
                        onToggled: on => rules.learnCategories = on
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "voiceInstantAdd"
                        title: "Voice Fast-Track"
                        subtitle: "Auto-save voice input when confidence is high"
                        checked: rules.voiceInstantAdd
                        onToggled: on => rules.voiceInstantAdd = on
                    }
                    RowDivider {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                text: "Reset AI Learning Cache"
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: "black"
                            }
                            Text {
                                Layout.fillWidth: true
                                text: "Clears typo and merchant corrections without deleting entries"
                                font.pixelSize: 12
                                color: "#6E6E73"
                                wrapMode: Text.WordWrap
                            }
                        }
                        PressButton {
                            objectName: "resetLearning"
                            focusRadius: 12
                            Accessible.name: "Reset AI Learning Cache"
                            onClicked: rules.resetLearning()
                            contentItem: Text {
                                text: rules.learningCleared ? "Cleared \u2713" : "Reset"
                                leftPadding: 14
                                rightPadding: 14
                                topPadding: 6
                                bottomPadding: 6
                                font.pixelSize: 13
                                font.bold: true
                                color: rules.learningCleared ? "#2E7D32" : "black"
                            }
                            background: Rectangle {
                                radius: 12
                                color: rules.learningCleared ? "#E8F5E9" : "#F2F2F7"
                            }
                        }
                    }
                    RowDivider {}
                    PressButton {
                        objectName: "orbsLabRow"
                        Layout.fillWidth: true
                        pressedScale: 1
                        focusRadius: 12
                        focusGap: -2
                        Accessible.name: "Thinking Orbs Lab"
                        onClicked: orbsLabLoader.active = true
                        contentItem: RowLayout {
                            spacing: 14
                            ThinkingOrbView {
                                Layout.margins: 16
                                Layout.rightMargin: 0
                                size: 24
                                // Animated only while the section shows.
                                paused: rules.openSection !== "AI & Intelligence" || !page.visible
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    text: "Thinking Orbs Lab"
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: "black"
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: "Interactive preview of 9 animated AI states"
                                    font.pixelSize: 12
                                    color: "#6E6E73"
                                    wrapMode: Text.WordWrap
                                }
                            }
                            Symbol {
                                Layout.rightMargin: 16
                                symbol: "chevron.right"
                                tint: "textTertiary"
                                size: 12
                            }
                        }
                    }
                }

                CompactSection {
                    title: "Privacy & Display"
                    icon: "lock.fill"
                    summary: rules.privacySummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    SwitchRow {
                        objectName: "requireLock"
                        visible: lock.deviceAuthAvailable
                        title: rules.lockSwitchTitle
                        subtitle: "Lock Vorstel whenever it goes to the background"
                        checked: lock.enabled
                        onToggled: on => lock.enabled = on
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        visible: lock.notice !== ""
                        text: lock.notice
                        font.pixelSize: 12
                        color: Theme.destructive
                        wrapMode: Text.WordWrap
                    }
                    RowDivider { visible: lock.deviceAuthAvailable }
                    SwitchRow {
                        objectName: "compactRows"
                        title: "Compact Transaction Rows"
                        subtitle: "Fit more items on screen without extra spacing"
                        checked: rules.compactRows
                        onToggled: on => rules.compactRows = on
                    }
                }

                CompactSection {
                    title: "Notifications"
                    icon: "calendar.badge.clock"
                    summary: rules.notificationsSummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    SwitchRow {
                        objectName: "notifyInvoices"
                        title: "Overdue Invoice Reminders"
                        subtitle: "Notify when a client invoice passes its due date"
                        checked: rules.notifyInvoices
                        onToggled: on => rules.notifyInvoices = on
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "notifyBills"
                        title: "Upcoming Bill Alerts"
                        subtitle: "Notify 2 days before rent or recurring bills are due"
                        checked: rules.notifyBills
                        onToggled: on => rules.notifyBills = on
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "notifyMorningBriefing"
                        title: "Daily Morning Financial Pulse"
                        subtitle: "Brief 9:00 AM summary of Safe-to-Spend runway"
                        checked: rules.notifyMorningBriefing
                        onToggled: on => rules.notifyMorningBriefing = on
                    }
                }

                CompactSection {
                    title: "Currency & Format"
                    icon: "banknote"
                    summary: rules.currencySummary
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    ChipRow {
                        objectName: "currencySymbol"
                        title: "Currency Symbol"
                        equalWidths: false
                        options: rules.currencyOptions()
                        selection: rules.currencySymbol
                        onChosen: option => rules.currencySymbol = option
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "showDecimals"
                        title: "Show Decimals ($0.00)"
                        subtitle: "Display exact cents across summary cards"
                        checked: rules.showDecimals
                        onToggled: on => rules.showDecimals = on
                    }
                    RowDivider {}
                    SwitchRow {
                        objectName: "firstDayMonday"
                        title: "Start Week on Monday"
                        subtitle: rules.weekSubtitle
                        checked: rules.firstDayMonday
                        onToggled: on => rules.firstDayMonday = on
                    }
                    RowDivider {}
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: "Cash Buffer"
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: "black"
                            }
                            Basic.TextField {
                                id: bufferField
                                objectName: "bufferField"
                                implicitWidth: 110
                                text: rules.bufferText
                                placeholderText: "Not set"
                                placeholderTextColor: "#C7C7CC"
                                horizontalAlignment: TextInput.AlignRight
                                font.pixelSize: 14
                                color: "black"
                                padding: 8
                                Accessible.name: "Cash Buffer"
                                onTextEdited: rules.bufferText = text
                                onAccepted: rules.commitBuffer()
                                onActiveFocusChanged: if (!activeFocus) rules.commitBuffer()
                                background: Rectangle {
                                    radius: 8
                                    color: "#F7F7F8"
                                    border.width: 1
                                    border.color: rules.bufferError !== "" ? Theme.destructive : "#E5E5EA"
                                    FocusRing { shown: bufferField.activeFocus; radius: 10 }
                                }
                            }
                        }
                        Text {
                            objectName: "bufferError"
                            Layout.fillWidth: true
                            visible: rules.bufferError !== ""
                            text: rules.bufferError
                            font.pixelSize: 12
                            color: Theme.destructive
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            objectName: "bufferHint"
                            Layout.fillWidth: true
                            text: rules.bufferHint
                            font.pixelSize: 12
                            color: "#6E6E73"
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                CompactSection {
                    objectName: "invoiceDefaultsSection"
                    visible: rules.businessMode
                    title: "Invoice Defaults"
                    icon: "doc.text.fill"
                    summary: rules.paymentTerms
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    ChipRow {
                        objectName: "paymentTerms"
                        title: "Default Payment Terms"
                        options: rules.termsOptions()
                        selection: rules.paymentTerms
                        onChosen: option => rules.paymentTerms = option
                    }
                    RowDivider {}
                    TextFieldRow {
                        objectName: "bankDetails"
                        title: "Default Bank Account on Invoices"
                        placeholder: "e.g. BSB: 123-456 Acc: 9876 5432 (Acme Co)"
                        text: rules.bankDetails
                        onEdited: value => rules.bankDetails = value
                    }
                    RowDivider {}
                    TextFieldRow {
                        objectName: "invoiceNotes"
                        title: "Default Invoice Footer / Note"
                        placeholder: "Thank you for your business!"
                        text: rules.invoiceNotes
                        onEdited: value => rules.invoiceNotes = value
                    }
                }

                CompactSection {
                    title: "Data & Backup"
                    icon: "arrow.down.doc"
                    summary: rules.backupTitle
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    LinkRow {
                        actionable: false
                        symbol: rules.backupTitle === "On This Computer Only" ? "desktopcomputer" : "cloud.fill"
                        title: rules.backupTitle
                        subtitle: rules.backupSubtitle
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "safetyCopiesRow"
                        actionable: false
                        symbol: "clock.arrow.circlepath"
                        title: "Safety Copies on This Computer"
                        subtitle: rules.safetyCopiesSubtitle
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "exportBackupRow"
                        enabled: !rules.exporting
                        symbol: "arrow.down.doc"
                        title: "Export Full Backup (.vorstel)"
                        subtitle: "Everything: transactions, invoices, contacts, stock, ledger"
                        onClicked: rules.exportBackup()
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "restoreBackupRow"
                        symbol: "arrow.uturn.backward"
                        title: "Restore From Backup File"
                        subtitle: "Pick a .vorstel file. You'll see what it holds before anything is replaced"
                        onClicked: restore.importBackup()
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "exportSpreadsheetRow"
                        enabled: !rules.exporting
                        symbol: "tablecells"
                        title: "Export Activity Spreadsheet (CSV)"
                        subtitle: "Opens in LibreOffice Calc, Excel and other spreadsheet programs"
                        onClicked: rules.exportSpreadsheet()
                    }
                }

                CompactSection {
                    title: "Help & Feedback"
                    icon: "bubble.left"
                    summary: "Ideas, bugs & reviews"
                    open: rules.openSection === title
                    onToggled: page.toggle(title)
                    LinkRow {
                        objectName: "feedback_feature"
                        symbol: "sparkles"
                        title: "Request a Feature"
                        subtitle: "Tell us what tools your business needs"
                        onClicked: page.openFeedback("feature")
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "feedback_bug"
                        symbol: "exclamationmark.triangle.fill"
                        title: "Report a Bug"
                        subtitle: "Submit an issue to the developer team"
                        onClicked: page.openFeedback("bug")
                    }
                    RowDivider { inset: 56 }
                    LinkRow {
                        objectName: "feedback_praise"
                        symbol: "checkmark.seal.fill"
                        title: "Send Feedback & Review"
                        subtitle: "Share your experience with Vorstel"
                        onClicked: page.openFeedback("praise")
                    }
                }

                ColumnLayout {
                    objectName: "compactSettingsFooter"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        objectName: "compactSettingsVersion"
                        text: "Vorstel Accounting " + Qt.application.version
                        font.pixelSize: 12
                        font.bold: true
                        color: "black"
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Designed for Australian & Global Small Businesses"
                        font.pixelSize: 11
                        color: "#6E6E73"
                    }
                }
            }
        }
    }

    // The feedback sheet, made anew at every opening on the kind its row chose.
    Loader {
        id: feedbackLoader
        objectName: "feedbackLoader"
        property string kind: "feature"
        active: false
        sourceComponent: SendFeedbackSheet {
            services: page.services
            kind: feedbackLoader.kind
            onClosed: feedbackLoader.active = false
        }
    }
    Loader {
        id: orbsLabLoader
        objectName: "compactOrbsLabLoader"
        active: false
        sourceComponent: ThinkingOrbsLab {
            Component.onCompleted: open()
            onDone: orbsLabLoader.active = false
        }
    }
    Alert {
        id: resultAlert
        objectName: "compactSettingsAlert"
        primaryText: "OK"
        cancelText: ""
        onPrimary: shown = false
        onCancel: shown = false
    }
    // The settings file could not be written: said across the page's foot.
    SettingsSaveProblemBar {
        services: page.services
    }
}
