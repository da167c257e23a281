pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Shell
import Vorstel.Settings

// The Country & currency panel: the four countries, the stored one checked, and where the tax is
// charged only once registered, "Registered for GST" (Australia) or "Registered for VAT" (the
// United Kingdom, Nepal), then the book's own tax rate typed as a percentage. Switching books that
// hold records asks first (CountryPanelModel).
ColumnLayout {
    id: panel
    required property ScreenServices services
    readonly property alias rules: rules
    spacing: 20

    CountryPanelModel {
        id: rules
        objectName: "countryRules"
        services: panel.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: rules.options
            TableRow {
                id: option
                required property var modelData
                objectName: "country " + modelData.name
                Layout.fillWidth: true
                selected: modelData.selected
                Accessible.name: modelData.name
                onActivated: rules.choose(modelData.name)
                contentItem: RowLayout {
                    Text {
                        text: option.modelData.name
                        font: Theme.fontBodyMedium
                        color: Theme.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        text: option.modelData.detail
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                    Symbol {
                        objectName: "countryCheck"
                        symbol: "checkmark"
                        size: 12
                        opacity: option.modelData.selected ? 1 : 0
                    }
                }
            }
        }
    }

    FormField {
        Layout.fillWidth: true
        label: rules.taxRateTitle
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Field {
                id: rateField
                objectName: "taxRateField"
                Layout.fillWidth: true
                Accessible.name: rules.taxRateTitle
                placeholderText: rules.taxRatePlaceholder
                text: rules.taxRateText
                onEditingFinished: rules.commitTaxRate(text)
            }
            Text {
                objectName: "taxRateError"
                Layout.fillWidth: true
                visible: text !== ""
                text: rules.taxRateError
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.destructive
            }
            Text {
                objectName: "taxRateNote"
                Layout.fillWidth: true
                text: rules.taxRateNote
                wrapMode: Text.WordWrap
                font: Theme.fontCaption
                color: Theme.textSecondary
            }
        }
    }

    ToggleRow {
        objectName: "gstRegistered"
        Layout.fillWidth: true
        visible: rules.showsGst
        title: rules.registrationTitle
        checked: rules.gstRegistered
        onToggled: on => rules.gstRegistered = on
    }

    Alert {
        objectName: "switchCountryAlert"
        shown: rules.pending !== ""
        title: rules.confirmTitle
        message: rules.confirmMessage
        primaryText: "Switch country"
        onPrimary: rules.confirmSwitch()
        onCancel: rules.dismiss()
    }
}
