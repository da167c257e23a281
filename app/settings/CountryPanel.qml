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
// United Kingdom, Nepal). Switching books that hold records asks first (CountryPanelModel).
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
