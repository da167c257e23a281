pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Settings

// The Preferences panel: invoice defaults, reminders, display and dictation. Every control writes
// its setting at once (PreferencesPanelModel, DictationSwitchModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    PreferencesPanelModel {
        id: rules
        objectName: "preferencesRules"
        services: panel.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 16
        z: 2  // the terms list opens over the fields below
        Text {
            text: "Invoices"
            font: Theme.fontHeadline
            color: Theme.textPrimary
        }
        FormField {
            Layout.fillWidth: true
            label: "Payment terms"
            Select {
                objectName: "termsSelect"
                Layout.fillWidth: true
                options: rules.termsOptions
                selection: rules.terms
                onChosen: option => rules.terms = option
            }
        }
        FormField {
            Layout.fillWidth: true
            label: "Bank details"
            NoteArea {
                objectName: "bankDetailsField"
                Layout.fillWidth: true
                placeholderText: rules.bankDetailsHint
                text: rules.bankDetails
                onEdited: value => rules.bankDetails = value
            }
        }
        FormField {
            Layout.fillWidth: true
            label: "Default note"
            NoteArea {
                objectName: "defaultNoteField"
                Layout.fillWidth: true
                placeholderText: "Note"
                text: rules.notes
                onEdited: value => rules.notes = value
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        GroupHeading { text: "Reminders" }
        ToggleRow {
            objectName: "notifyInvoices"
            Layout.fillWidth: true
            title: "Invoices due"
            checked: rules.notifyInvoices
            onToggled: on => rules.notifyInvoices = on
        }
        ToggleRow {
            objectName: "notifyBills"
            Layout.fillWidth: true
            title: "Bills due"
            checked: rules.notifyBills
            onToggled: on => rules.notifyBills = on
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        GroupHeading { text: "Display" }
        ToggleRow {
            objectName: "showDecimals"
            Layout.fillWidth: true
            title: "Show cents"
            checked: rules.showDecimals
            onToggled: on => rules.showDecimals = on
        }
        ToggleRow {
            objectName: "weekStartsMonday"
            Layout.fillWidth: true
            title: "Week starts on Monday"
            checked: rules.weekStartsMonday
            onToggled: on => rules.weekStartsMonday = on
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        GroupHeading { text: "Dictation" }
        DictationSwitchModel {
            id: dictationSwitch
            objectName: "dictationSwitchRules"
            services: panel.services
        }
        ToggleRow {
            objectName: "dictationEnabled"
            Layout.fillWidth: true
            enabled: dictationSwitch.canTurnOn
            title: dictationSwitch.title
            checked: dictationSwitch.turnedOn
            onToggled: on => dictationSwitch.turnedOn = on
        }
        Text {
            objectName: "dictationNote"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: dictationSwitch.problem !== "" ? dictationSwitch.problem : dictationSwitch.note
            font: Theme.fontCaption
            color: dictationSwitch.problem !== "" ? Theme.destructive : Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
