import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Reports
import Vorstel.Shell

// One report: the way back, the title, "Save", "Export" (PDF, CSV) and "Print"; the period,
// comparison and the kind's own choices; the sentence of what it covers and any warning; then the
// table (or what to do when there is nothing to show). A figure with lines behind it opens the
// drill panel beside the page. Every rule lives in ReportPageModel.
Rectangle {
    id: page
    required property ReportPageModel rules
    required property ShellModel shell
    signal back()
    // Beside the drill panel the figure columns give way (down to 40 %), so the labels keep 160.
    readonly property real figureScale: Math.min(1, Math.max(0.4, (column.width - 160) / Math.max(1, rules.figuresWidth)))
    color: Theme.background

    Flickable {
        id: scroller
        objectName: "reportPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: Math.min(960, scroller.width - 64)
            spacing: 20

            // ---- Header ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    PressButton {
                        objectName: "reportBack"
                        Accessible.name: "Reports"
                        onClicked: page.back()
                        contentItem: Row {
                            spacing: 4
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "chevron.left"
                                size: 12
                                tint: "textSecondary"
                            }
                            Text {
                                text: "Reports"
                                font: Theme.fontBody
                                color: Theme.textSecondary
                            }
                        }
                    }
                    Text {
                        objectName: "reportTitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: page.rules.title
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                }
                SecondaryButton {
                    objectName: "saveReportButton"
                    text: "Save"
                    onClicked: page.rules.openSave()
                }
                SecondaryButton {
                    id: exportButton
                    objectName: "exportReportButton"
                    // While an export is being written: one at a time, the window free meanwhile.
                    text: page.rules.exporting ? "Exporting…" : "Export"
                    enabled: !page.rules.exporting
                    onClicked: exportMenu.openBeside(exportButton)
                    Menu {
                        id: exportMenu
                        objectName: "exportMenu"
                        MenuItem {
                            objectName: "exportPdf"
                            text: "PDF"
                            onTriggered: page.rules.exportPdf()
                        }
                        MenuItem {
                            objectName: "exportCsv"
                            text: "CSV"
                            onTriggered: page.rules.exportCsv()
                        }
                    }
                }
                SecondaryButton {
                    objectName: "printReportButton"
                    // While the pages go to the printer, off the window's thread: one at a time.
                    text: page.rules.printing ? "Printing…" : "Print"
                    enabled: !page.rules.printing
                    onClicked: page.rules.print()
                }
            }

            // ---- Choices ----
            Flow {
                Layout.fillWidth: true
                spacing: 12
                z: 5
                Select {
                    objectName: "ledgerSelect"
                    visible: page.rules.showLedger
                    width: 240
                    options: page.rules.ledgerOptions
                    titles: page.rules.ledgerTitles
                    selection: page.rules.ledgerAccount
                    onChosen: option => page.rules.setLedgerAccount(option)
                }
                Select {
                    objectName: "groupSelect"
                    visible: page.rules.showGrouping
                    width: 190
                    options: page.rules.groupOptions
                    titles: page.rules.groupTitles
                    selection: page.rules.group
                    onChosen: option => page.rules.setGroup(option)
                }
                Select {
                    objectName: "periodSelect"
                    visible: page.rules.showPeriod
                    width: 170
                    options: page.rules.periodOptions
                    selection: page.rules.period
                    onChosen: option => page.rules.setPeriod(option)
                }
                DateField {
                    objectName: "customStartField"
                    visible: page.rules.showCustom
                    width: 150
                    selection: page.rules.customStart
                    onChosen: date => page.rules.setCustomStart(date)
                }
                DateField {
                    objectName: "customEndField"
                    visible: page.rules.showCustom
                    width: 150
                    selection: page.rules.customEnd
                    onChosen: date => page.rules.setCustomEnd(date)
                }
                Select {
                    objectName: "compareSelect"
                    visible: page.rules.showCompare
                    width: 190
                    options: page.rules.compareOptions
                    titles: page.rules.compareTitles
                    placeholder: "None"
                    placeholderText: "Compare"
                    selection: page.rules.compare
                    onChosen: option => page.rules.setCompare(option)
                }
                SecondaryButton {
                    id: accountButton
                    objectName: "accountFilterButton"
                    visible: page.rules.showAccountFilter
                    text: page.rules.accountLabel
                    onClicked: accountMenu.openBeside(accountButton)
                    Menu {
                        id: accountMenu
                        objectName: "accountMenu"
                        Repeater {
                            model: page.rules.accountOptions
                            delegate: MenuItem {
                                required property int index
                                required property string modelData
                                objectName: "accountItem_" + text
                                text: page.rules.accountTitles[index]
                                onTriggered: page.rules.setAccount(modelData)
                            }
                        }
                    }
                }
                PressButton {
                    objectName: "clearAccountFilter"
                    visible: page.rules.showAccountFilter && page.rules.accountSet
                    height: 42
                    Accessible.name: "All accounts"
                    onClicked: page.rules.setAccount("")
                    contentItem: Symbol {
                        symbol: "xmark.circle.fill"
                        size: 14
                        tint: "textSecondary"
                    }
                }
            }

            Text {
                objectName: "reportSummary"
                Layout.fillWidth: true
                text: page.rules.summary
                font: Theme.fontBody
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }

            Card {
                objectName: "reportWarning"
                Layout.fillWidth: true
                visible: page.rules.warning !== ""
                implicitHeight: warningRow.implicitHeight + 24
                RowLayout {
                    id: warningRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Symbol {
                        symbol: "exclamationmark.triangle.fill"
                        tint: "warning"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: page.rules.warning
                        font: Theme.fontBody
                        color: Theme.textPrimary
                        wrapMode: Text.WordWrap
                    }
                }
            }

            RowLayout {
                objectName: "reportError"
                Layout.fillWidth: true
                visible: page.rules.error !== ""
                spacing: 12
                Text {
                    objectName: "reportErrorText"
                    Layout.fillWidth: true
                    text: page.rules.error
                    font: Theme.fontBody
                    color: Theme.destructive
                    wrapMode: Text.WordWrap
                }
                SecondaryButton {
                    objectName: "reportErrorDismiss"
                    text: "OK"
                    onClicked: page.rules.dismissError()
                }
            }

            // ---- Nothing to show ----
            RowLayout {
                objectName: "reportEmpty"
                visible: page.rules.content !== "table"
                spacing: 12
                Text {
                    objectName: "reportEmptyText"
                    text: page.rules.content === "none" ? "No transactions yet." : "Nothing recorded in this period."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                SecondaryButton {
                    objectName: "reportEmptyButton"
                    text: page.rules.content === "none" ? "Add a transaction" : "Change dates"
                    onClicked: page.rules.content === "none" ? page.rules.addTransaction() : page.rules.changeDates()
                }
            }

            // ---- The table ----
            ColumnLayout {
                objectName: "reportTable"
                Layout.fillWidth: true
                visible: page.rules.content === "table"
                spacing: 0

                TableHeader {
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        spacing: 0
                        Item { Layout.fillWidth: true }
                        Repeater {
                            model: page.rules.columns
                            delegate: Basic.Label {
                                required property var modelData
                                Layout.preferredWidth: Math.floor(modelData.width * page.figureScale)
                                horizontalAlignment: Text.AlignRight
                                text: modelData.title
                                // A range beside the drill panel takes two lines.
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
                Repeater {
                    model: page.rules.rows
                    delegate: Loader {
                        id: rowLoader
                        required property int index
                        required property string rowId
                        required property string kind
                        required property string label
                        required property var cells
                        Layout.fillWidth: true
                        sourceComponent: kind === "section" ? sectionRow : figureRow

                        Component {
                            id: sectionRow
                            Text {
                                objectName: "reportSection_" + rowLoader.label
                                leftPadding: 12
                                rightPadding: 12
                                topPadding: 16
                                bottomPadding: 4
                                text: rowLoader.label
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: Theme.textSecondary
                            }
                        }
                        Component {
                            id: figureRow
                            TableRow {
                                objectName: "reportRow_" + rowLoader.rowId
                                actionable: false
                                contentItem: RowLayout {
                                    spacing: 0
                                    Text {
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 0
                                        leftPadding: rowLoader.kind === "line" ? 16 : 0
                                        text: rowLoader.label
                                        font.pixelSize: 13
                                        font.weight: rowLoader.kind === "line" ? Font.Normal : Font.DemiBold
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                    }
                                    Repeater {
                                        model: rowLoader.cells
                                        delegate: ReportFigure {
                                            required property int index
                                            required property var modelData
                                            objectName: "figure_" + rowLoader.rowId + "_" + index
                                            Layout.preferredWidth: Math.floor(modelData.width * page.figureScale)
                                            Layout.fillHeight: true
                                            text: modelData.text
                                            clickable: modelData.clickable
                                            bold: rowLoader.kind !== "line"
                                            secondary: modelData.change
                                            onActivated: page.rules.drillCell(rowLoader.index, index)
                                        }
                                    }
                                }
                                Rectangle {
                                    visible: rowLoader.kind === "total"
                                    anchors { left: parent.left; right: parent.right; top: parent.top }
                                    height: 1
                                    color: Theme.textPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        objectName: "saveSheetLoader"
        active: page.rules.showSave
        sourceComponent: BookSheet {
            cardName: "saveReportSheet"
            sheetWidth: 400
            firstFocus: nameField
            onClosed: page.rules.cancelSave()

            Text {
                text: "Save report"
                font: Theme.fontTitle
                color: Theme.textPrimary
            }
            FormField {
                Layout.fillWidth: true
                label: "Name"
                Field {
                    id: nameField
                    objectName: "saveReportName"
                    Layout.fillWidth: true
                    placeholderText: "Name"
                    text: page.rules.saveName
                    onTextEdited: page.rules.saveName = text
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Saves the report type, dates, comparison and filters."
                font: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                SecondaryButton {
                    objectName: "saveReportCancel"
                    text: "Cancel"
                    onClicked: page.rules.cancelSave()
                }
                PrimaryButton {
                    objectName: "saveReportConfirm"
                    text: "Save"
                    onClicked: page.rules.save()
                }
            }
        }
    }
}
