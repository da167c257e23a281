pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Insights

// The reports screen's content: the window chips, the financial summary with this month against
// the last, the accountant exports (saved or copied, never shared), spending by category (a row
// opens its entries) and the top clients and suppliers. Every rule lives in ReportsModel.
ColumnLayout {
    id: view
    required property ScreenServices services
    readonly property alias rules: rules
    objectName: "reportsView"
    spacing: 24

    ReportsModel {
        id: rules
        objectName: "reportsModel"
        services: view.services
    }

    // The reporting windows.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 8
        Repeater {
            model: rules.periods
            delegate: PressButton {
                id: chip
                required property string modelData
                required property int index
                readonly property bool selected: rules.period === chip.index
                objectName: "periodChip_" + chip.modelData
                text: chip.modelData
                Accessible.name: chip.modelData
                focusRadius: 18
                implicitWidth: implicitContentWidth + 28
                implicitHeight: implicitContentHeight + 16
                onClicked: rules.period = chip.index
                background: Rectangle {
                    radius: 16
                    color: chip.selected ? "black" : "#EBEBEF"
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: chip.modelData
                    font.pixelSize: 13
                    font.weight: chip.selected ? Font.Bold : Font.Medium
                    color: chip.selected ? "white" : "#8E8E93"
                }
            }
        }
        Item { Layout.fillWidth: true }
    }

    component Figure: ColumnLayout {
        id: figure
        property string label
        property string value
        property string valueName
        property bool trailing: false
        spacing: 4
        Text {
            Layout.alignment: figure.trailing ? Qt.AlignRight : Qt.AlignLeft
            text: figure.label
            font.pixelSize: 13
            color: "#8E8E93"
        }
        Text {
            objectName: figure.valueName
            Layout.alignment: figure.trailing ? Qt.AlignRight : Qt.AlignLeft
            text: figure.value
            font.pixelSize: 20
            font.bold: true
            font.family: Theme.fontMonospacedNumber.family
            color: "black"
        }
    }

    // The financial summary.
    PanelCard {
        padding: 20
        Caption { text: "FINANCIAL SUMMARY" }
        RowLayout {
            Layout.fillWidth: true
            Figure { label: "Money In"; value: rules.moneyIn; valueName: "reportsMoneyIn" }
            Item { Layout.fillWidth: true }
            Figure { label: "Money Out"; value: rules.moneyOut; valueName: "reportsMoneyOut" }
            Item { Layout.fillWidth: true }
            Figure { label: "Recorded Net"; value: rules.net; valueName: "reportsNet"; trailing: true }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#EBEBEF"
        }
        Text {
            objectName: "reportsComparison"
            Layout.fillWidth: true
            text: rules.comparison
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: "#8E8E93"
        }
    }

    // The exports.
    PanelCard {
        Caption { text: "ACCOUNTANT & TAX EXPORT" }
        ExportButton {
            objectName: "savePackage"
            primary: true
            enabled: !rules.packaging
            symbol: "archivebox"
            trailingSymbol: "square.and.arrow.down"
            text: "Export Monthly Package (.ZIP)"
            onClicked: rules.savePackage()
        }
        ColumnLayout {
            objectName: "packageProgress"
            visible: rules.packaging
            Layout.fillWidth: true
            spacing: 6
            Basic.ProgressBar {
                Layout.fillWidth: true
                indeterminate: true
                visible: rules.packaging
            }
            Text {
                objectName: "packageProgressText"
                text: rules.packageProgress
                font.pixelSize: 12
                color: "#8E8E93"
            }
        }
        Text {
            objectName: "packageLine"
            Layout.fillWidth: true
            text: rules.packageLine
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: "#8E8E93"
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#EBEBEF"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ExportButton {
                objectName: "saveLedger"
                // The ledger is written off the window's thread: one save at a time.
                enabled: !rules.saving
                symbol: "tablecells"
                text: rules.saving ? "Saving…" : "Ledger (.CSV)"
                onClicked: rules.saveLedger()
            }
            ExportButton {
                objectName: "copyLedger"
                symbol: "doc.on.clipboard"
                text: "Copy Ledger"
                onClicked: rules.copyLedger()
            }
        }
        Text {
            objectName: "reportsNotice"
            visible: rules.notice !== ""
            Layout.fillWidth: true
            text: rules.notice
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 12
            color: "#8E8E93"
        }
    }

    // Spending by category.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        Caption {
            Layout.leftMargin: 4
            text: "SPENDING BY CATEGORY"
        }
        PanelCard {
            objectName: "categoriesEmpty"
            visible: rules.categories.length === 0
            Text {
                Layout.fillWidth: true
                text: "No expenses recorded for this period."
                font.pixelSize: 14
                color: "#8E8E93"
            }
        }
        PanelCard {
            visible: rules.categories.length > 0
            padding: 0
            spacing: 0
            Repeater {
                model: rules.categories
                delegate: ColumnLayout {
                    id: categoryRow
                    required property var modelData
                    required property int index
                    readonly property bool open: rules.openCategory === categoryRow.modelData.category
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        visible: categoryRow.index > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: "#EBEBEF"
                    }
                    PressButton {
                        objectName: "categoryRow"
                        Layout.fillWidth: true
                        focusGap: -2
                        Accessible.name: categoryRow.modelData.category
                        implicitHeight: implicitContentHeight + 24
                        onClicked: rules.toggleCategory(categoryRow.modelData.category)
                        contentItem: RowLayout {
                            spacing: 4
                            ColumnLayout {
                                Layout.leftMargin: 16
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    objectName: "categoryName"
                                    Layout.fillWidth: true
                                    text: categoryRow.modelData.category
                                    elide: Text.ElideRight
                                    font.pixelSize: 15
                                    font.weight: Font.Medium
                                    color: "black"
                                }
                                Text {
                                    objectName: "categoryShare"
                                    text: categoryRow.modelData.share
                                    font.pixelSize: 12
                                    color: "#8E8E93"
                                }
                            }
                            Text {
                                objectName: "categoryAmount"
                                text: categoryRow.modelData.amount
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                font.family: Theme.fontMonospacedNumber.family
                                color: "black"
                            }
                            Symbol {
                                Layout.rightMargin: 16
                                symbol: categoryRow.open ? "chevron.down" : "chevron.right"
                                size: 12
                                tint: "textTertiary"
                            }
                        }
                    }
                    // The category's entries in the window, while the row is open.
                    ColumnLayout {
                        visible: categoryRow.open
                        Layout.fillWidth: true
                        Layout.leftMargin: 28
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 8
                        spacing: 0
                        Repeater {
                            model: categoryRow.open ? rules.openEntries : []
                            delegate: RowLayout {
                                id: entry
                                required property var modelData
                                objectName: "categoryEntry"
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                Layout.bottomMargin: 4
                                Text {
                                    text: entry.modelData.date
                                    Layout.preferredWidth: 56
                                    font.pixelSize: 13
                                    color: "#8E8E93"
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: entry.modelData.title
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: "black"
                                }
                                Text {
                                    text: entry.modelData.amount
                                    font.pixelSize: 13
                                    font.family: Theme.fontMonospacedNumber.family
                                    color: "black"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component Ranking: ColumnLayout {
        id: ranking
        property string heading
        property var rows: []
        property string rowName
        Layout.fillWidth: true
        spacing: 10
        Caption {
            Layout.leftMargin: 4
            text: ranking.heading
        }
        PanelCard {
            padding: 0
            spacing: 0
            Repeater {
                model: ranking.rows
                delegate: AmountRow {
                    required property var modelData
                    required property int index
                    objectName: ranking.rowName
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    name: modelData.name
                    amount: modelData.amount
                    last: index === ranking.rows.length - 1
                }
            }
        }
    }
    Ranking {
        objectName: "topClients"
        visible: rules.clients.length > 0
        heading: "TOP CLIENTS / INCOME SOURCES"
        rows: rules.clients
        rowName: "clientRow"
    }
    Ranking {
        objectName: "topSuppliers"
        visible: rules.suppliers.length > 0
        heading: "TOP SUPPLIERS (MONEY OUT)"
        rows: rules.suppliers
        rowName: "supplierRow"
    }

    ResultAlert {
        rules: view.rules
    }
}
