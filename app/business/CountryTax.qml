pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.People
import Vorstel.Business

// "Country & tax": the four countries (the stored one checked and bold), the tax registration of
// that country, the tax summary figure and the export of the tax records. The rules live in
// CountryTaxModel.
BusinessPage {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    // Asks the sheet to open a screen ("Tax summary").
    signal open(string name)

    title: "Country & tax"
    objectName: "countryTaxPage"
    background: "white"
    spacing: 28

    CountryTaxModel {
        id: rules
        objectName: "countryTaxRules"
        services: page.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        SectionHeading {
            Layout.topMargin: 8
            text: "COUNTRY"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: rules.optionCount
                ColumnLayout {
                    id: entry
                    required property int index
                    readonly property var option: rules.options[index]
                    Layout.fillWidth: true
                    spacing: 0
                    PressButton {
                        objectName: "countryRow_" + entry.option.name
                        Layout.fillWidth: true
                        topPadding: 12
                        bottomPadding: 12
                        focusGap: -2
                        Accessible.name: entry.option.name
                        contentItem: RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    objectName: "countryName"
                                    text: entry.option.name
                                    font.pixelSize: 16
                                    font.weight: entry.option.selected ? Font.Bold : Font.Medium
                                    color: "black"
                                }
                                Text {
                                    objectName: "countryDetail"
                                    text: entry.option.detail
                                    font.pixelSize: 13
                                    color: "#6E6E73"
                                }
                            }
                            Item { Layout.fillWidth: true }
                            Symbol {
                                objectName: "countryCheck"
                                visible: entry.option.selected
                                symbol: "checkmark"
                                size: 14
                            }
                        }
                        onClicked: rules.choose(entry.index)
                    }
                    Rectangle {
                        visible: entry.index < rules.optionCount - 1
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: "#E5E5EA"
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 14
        SectionHeading { text: "TAX REGISTRATION" }
        RowLayout {
            objectName: "gstRow"
            visible: rules.showsGst
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: "GST registration"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
                Text {
                    objectName: "gstStatus"
                    text: rules.gstStatus
                    font.pixelSize: 12
                    color: "#6E6E73"
                }
            }
            Item { Layout.fillWidth: true }
            ToggleSwitch {
                objectName: "gstSwitch"
                checked: rules.gstRegistered
                Accessible.name: "GST registration"
                onToggled: rules.gstRegistered = checked
            }
        }
        Rectangle {
            visible: rules.showsGst
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E5E5EA"
        }
        ProfileTextField {
            objectName: "abnField"
            visible: !rules.nepal
            Layout.fillWidth: true
            label: rules.abnLabel
            placeholder: rules.abnLabel
            text: rules.abn
            onEdited: typed => rules.edit("abn", typed)
        }
        ProfileTextField {
            objectName: "panField"
            visible: rules.nepal
            Layout.fillWidth: true
            label: "PAN"
            placeholder: "PAN"
            text: rules.pan
            onEdited: typed => rules.edit("pan", typed)
        }
        ProfileTextField {
            objectName: "vatField"
            visible: rules.nepal
            Layout.fillWidth: true
            label: "VAT Number (optional)"
            placeholder: "VAT Number (optional)"
            text: rules.vat
            onEdited: typed => rules.edit("vat", typed)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        SectionHeading { text: "TAX RECORDS" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            BusinessMenuRow {
                objectName: "taxSummaryRow"
                title: "Tax summary"
                detail: rules.taxSummary
                onClicked: page.open("Tax summary")
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#E5E5EA"
            }
            PressButton {
                objectName: "exportTaxRecords"
                // While the records are written, off the window's thread: one export at a time.
                enabled: !rules.exporting
                Layout.fillWidth: true
                implicitHeight: 50
                focusGap: -2
                Accessible.name: "Export tax records"
                contentItem: RowLayout {
                    Text {
                        Layout.leftMargin: 16
                        Layout.fillWidth: true
                        text: rules.exporting ? "Exporting…" : "Export tax records"
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: "black"
                    }
                    Symbol {
                        Layout.rightMargin: 16
                        symbol: "square.and.arrow.up"
                        tint: "textSecondary"
                        size: 14
                    }
                }
                onClicked: exportAlert.shown = true
            }
            Text {
                objectName: "exportNotice"
                visible: rules.exportNotice !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: rules.exportNotice
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 13
                color: rules.exportFailed ? Theme.destructive : "#6E6E73"
            }
        }
    }

    Alert {
        id: exportAlert
        objectName: "exportAlert"
        title: "Export Tax Records"
        message: rules.exportMessage
        primaryText: "Save CSV…"
        onPrimary: {
            shown = false
            rules.exportTaxRecords()
        }
        onCancel: shown = false
    }
}
