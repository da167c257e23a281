pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Insights

// The tax summary's content: what to set aside, the sales-tax rate warning, the figures it is built
// from, and the tax ledger saved or copied. Every rule lives in TaxSummaryModel.
ColumnLayout {
    id: view
    required property ScreenServices services
    readonly property alias rules: rules
    objectName: "taxSummaryView"
    spacing: 24

    TaxSummaryModel {
        id: rules
        objectName: "taxSummaryModel"
        services: view.services
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 4
        Caption { text: "TOTAL TAX RESERVE SET-ASIDE" }
        Text {
            objectName: "taxTotal"
            text: rules.total
            font.pixelSize: 32
            font.bold: true
            color: "black"
        }
        Text {
            Layout.topMargin: 2
            Layout.fillWidth: true
            text: "Includes estimated income tax + GST/sales liability."
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: "#8E8E93"
        }
    }

    Rectangle {
        objectName: "taxRateWarning"
        visible: rules.showsRateWarning
        Layout.fillWidth: true
        implicitHeight: warning.implicitHeight + 24
        radius: 8
        color: Qt.rgba(1, 0.584, 0, 0.1)
        RowLayout {
            id: warning
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Symbol {
                symbol: "exclamationmark.triangle.fill"
                size: 14
                tint: "warning"
            }
            Text {
                objectName: "taxRateWarningText"
                Layout.fillWidth: true
                text: "Set your state/local sales tax rate in Business Settings for an accurate tax reserve."
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                font.weight: Font.Medium
                color: "#6E6E73"
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: rules.rows
            delegate: AmountRow {
                required property var modelData
                required property int index
                objectName: "taxRow"
                name: modelData.title
                amount: modelData.amount
                strong: modelData.bold
                padding: 14
                last: index === rules.rows.length - 1
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 10
        PressButton {
            id: exportButton
            objectName: "saveTaxLedger"
            Layout.fillWidth: true
            implicitHeight: 48
            focusRadius: 26
            // The ledger is written off the window's thread: one save at a time.
            enabled: !rules.saving
            text: rules.saving ? "Saving…" : "Export Tax Ledger (.CSV)"
            Accessible.name: text
            onClicked: rules.saveLedger()
            background: Rectangle {
                radius: 24
                color: "black"
            }
            contentItem: RowLayout {
                spacing: 6
                Item { Layout.fillWidth: true }
                Symbol {
                    symbol: "square.and.arrow.down"
                    size: 14
                    tint: "textInverted"
                }
                Text {
                    text: exportButton.text
                    font.pixelSize: 15
                    font.bold: true
                    color: "white"
                }
                Item { Layout.fillWidth: true }
            }
        }
        ExportButton {
            objectName: "copyTaxLedger"
            symbol: "doc.on.clipboard"
            text: "Copy Tax Ledger"
            onClicked: rules.copyLedger()
        }
        Text {
            objectName: "taxNotice"
            visible: rules.notice !== ""
            Layout.fillWidth: true
            text: rules.notice
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 12
            color: "#8E8E93"
        }
    }

    ResultAlert {
        rules: view.rules
    }
}
