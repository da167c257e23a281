pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Reports
import Vorstel.Shell

// The tax page for one quarter: the estimate and the checklist (Overview), the return's figures
// with their CSV export, the quarter's taxed lines with filters and search, the filing history's
// place and the tax settings, in the words of the book's tax system. Every rule and word lives in
// GstPageModel.
Rectangle {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    color: Theme.background

    GstPageModel {
        id: rules
        objectName: "gstRules"
        services: page.services
    }

    Flickable {
        id: scroller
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
            width: scroller.width - 64
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "gstTitle"
                        text: rules.pageTitle
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: rules.pageSubtitle
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                PrimaryButton {
                    objectName: "prepareBasButton"
                    Layout.alignment: Qt.AlignTop
                    large: true
                    text: rules.prepareText
                    onClicked: rules.prepareBas()
                }
            }

            PillPicker {
                objectName: "gstTabs"
                options: rules.tabs
                selection: rules.tab
                font: Qt.font({ pixelSize: 13, weight: Font.Medium })
                pillHeight: 28
                pillPadding: 14
                onChosen: option => rules.tab = option
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                MenuPicker {
                    objectName: "gstPeriod"
                    icon: "calendar"
                    options: rules.periods
                    selection: rules.period
                    onChosen: option => rules.period = option
                }
                Text {
                    objectName: "gstStatus"
                    text: rules.status
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "gstDue"
                    text: rules.due
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: "Accrual estimate"
                    font: Theme.fontBody
                    color: Theme.textTertiary
                }
            }

            Text {
                objectName: "gstLeftOut"
                Layout.fillWidth: true
                visible: text !== ""
                text: rules.leftOut
                font: Theme.fontBody
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }

            RowLayout {
                objectName: "gstError"
                Layout.fillWidth: true
                visible: rules.error !== ""
                spacing: 12
                Text {
                    objectName: "gstErrorText"
                    Layout.fillWidth: true
                    text: rules.error
                    font: Theme.fontBody
                    color: Theme.destructive
                    wrapMode: Text.WordWrap
                }
                SecondaryButton {
                    text: "OK"
                    onClicked: rules.dismissError()
                }
            }

            // ---- Overview ----
            ColumnLayout {
                objectName: "gstOverview"
                Layout.fillWidth: true
                visible: rules.tab === "Overview"
                spacing: 20
                // What is owed as the books stand, all quarters together, and the way to record
                // settling it; the quarter's return follows under its own heading.
                Rectangle {
                    objectName: "gstOwedCard"
                    Layout.fillWidth: true
                    implicitHeight: owedRow.implicitHeight + 32
                    radius: 12
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    RowLayout {
                        id: owedRow
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            spacing: 4
                            Text {
                                objectName: "gstOwedLabel"
                                text: rules.owedTitle
                                font: Theme.fontCaption
                                color: Theme.textSecondary
                            }
                            Text {
                                objectName: "gstOwed"
                                text: rules.owedAmount
                                font.pixelSize: 28
                                font.weight: Font.DemiBold
                                font.family: Theme.fontMonospacedNumber.family
                                color: Theme.textPrimary
                            }
                            Text {
                                objectName: "gstOwedNote"
                                Layout.fillWidth: true
                                text: rules.owedNote
                                font: Theme.fontCaption
                                color: Theme.textSecondary
                                wrapMode: Text.WordWrap
                            }
                        }
                        PrimaryButton {
                            objectName: "gstRecordPayment"
                            Layout.alignment: Qt.AlignVCenter
                            visible: rules.canRecord
                            text: rules.recordText
                            onClicked: paymentLoader.openForm()
                        }
                    }
                }
                Text {
                    objectName: "gstQuarterHeading"
                    Layout.fillWidth: true
                    text: rules.quarterHeading
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                    wrapMode: Text.WordWrap
                }
                RowLayout {
                    spacing: 32
                    Repeater {
                        model: [
                            { name: "gstCollected", label: rules.collectedLabel, value: rules.collected },
                            { name: "gstCredits", label: rules.creditsLabel, value: rules.credits },
                            { name: "gstNet", label: rules.netTitle, value: rules.netAmount }
                        ]
                        delegate: ColumnLayout {
                            id: figure
                            required property var modelData
                            spacing: 4
                            Text {
                                objectName: figure.modelData.name + "Label"
                                text: figure.modelData.label
                                font: Theme.fontCaption
                                color: Theme.textSecondary
                            }
                            Text {
                                objectName: figure.modelData.name
                                text: figure.modelData.value
                                font.pixelSize: 28
                                font.weight: Font.DemiBold
                                font.family: Theme.fontMonospacedNumber.family
                                color: Theme.textPrimary
                            }
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: rules.caption
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
                Text {
                    text: rules.checklistHeading
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        height: 1
                        color: Theme.border
                    }
                    Repeater {
                        model: rules.checklist
                        delegate: TableRow {
                            id: check
                            required property int index
                            required property string title
                            required property string badge
                            required property string state
                            required property bool opens
                            objectName: "gstCheck" + index
                            Layout.fillWidth: true
                            actionable: opens
                            Accessible.name: title
                            onActivated: rules.openCheck(check.index)
                            contentItem: RowLayout {
                                spacing: 8
                                Text {
                                    Layout.fillWidth: true
                                    text: check.title
                                    font.pixelSize: 13
                                    color: Theme.textPrimary
                                }
                                Badge {
                                    objectName: "gstCheckBadge" + check.index
                                    text: check.badge
                                    color: check.state === "warn" ? Theme.warning
                                                                  : (check.state === "done" ? Theme.systemGreen
                                                                                            : Theme.textSecondary)
                                }
                            }
                        }
                    }
                }
            }

            // ---- BAS ----
            ColumnLayout {
                objectName: "gstBas"
                Layout.fillWidth: true
                visible: rules.tab === rules.returnTab
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Basic.Label { Layout.preferredWidth: 80; text: "Label" }
                            Basic.Label { Layout.fillWidth: true; text: "Meaning" }
                            Basic.Label { Layout.preferredWidth: 130; horizontalAlignment: Text.AlignRight; text: "Amount" }
                        }
                    }
                    Repeater {
                        model: rules.basRows
                        delegate: TableRow {
                            id: basRow
                            required property string label
                            required property string meaning
                            required property string value
                            objectName: "basRow_" + label
                            Layout.fillWidth: true
                            actionable: false
                            contentItem: RowLayout {
                                spacing: 0
                                Text { Layout.preferredWidth: 80; text: basRow.label; font: Theme.fontBodyMedium; color: Theme.textPrimary }
                                Text {
                                    objectName: "basMeaning"
                                    Layout.fillWidth: true
                                    text: basRow.meaning
                                    font.pixelSize: 13
                                    color: Theme.textPrimary
                                }
                                Text {
                                    objectName: "basValue"
                                    Layout.preferredWidth: 130
                                    horizontalAlignment: Text.AlignRight
                                    text: basRow.value
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    font.family: Theme.fontMonospacedNumber.family
                                    color: Theme.textPrimary
                                }
                            }
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    objectName: "gstReturnNote"
                    text: rules.returnNote
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
                SecondaryButton {
                    objectName: "exportBasButton"
                    // While the summary is being written: one at a time, the window free meanwhile.
                    text: rules.exporting ? "Exporting…" : "Export summary (CSV)"
                    enabled: !rules.exporting
                    onClicked: rules.exportBas()
                }
            }

            // ---- Transactions ----
            ColumnLayout {
                objectName: "gstTransactions"
                Layout.fillWidth: true
                visible: rules.tab === "Transactions"
                spacing: 12
                RowLayout {
                    spacing: 12
                    PillPicker {
                        objectName: "gstFilters"
                        options: rules.filters
                        selection: rules.filter
                        font: Qt.font({ pixelSize: 13, weight: Font.Medium })
                        pillHeight: 28
                        pillPadding: 14
                        onChosen: option => rules.filter = option
                    }
                    SearchField {
                        objectName: "gstSearch"
                        Layout.preferredWidth: 240
                        Layout.preferredHeight: 40
                        prompt: "Search transactions…"
                        text: rules.search
                        onEdited: text => rules.search = text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Basic.Label { Layout.preferredWidth: 70; text: "Date" }
                            Basic.Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "Description" }
                            Basic.Label { Layout.preferredWidth: 130; text: "Source" }
                            Basic.Label { Layout.preferredWidth: 80; text: "Type" }
                            Basic.Label { Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight; text: "Amount" }
                            Basic.Label { Layout.preferredWidth: 90; horizontalAlignment: Text.AlignRight; text: rules.taxColumn }
                            Basic.Label { Layout.preferredWidth: 110; Layout.leftMargin: 12; text: "Status" }
                        }
                    }
                    Repeater {
                        model: rules.lines
                        delegate: TableRow {
                            id: gstLine
                            required property string day
                            required property string title
                            required property string source
                            required property string type
                            required property string amount
                            required property string gst
                            required property string status
                            required property bool attention
                            objectName: "gstLine_" + title
                            Layout.fillWidth: true
                            actionable: false
                            contentItem: RowLayout {
                                spacing: 0
                                Text { Layout.preferredWidth: 70; text: gstLine.day; font.pixelSize: 13; color: Theme.textPrimary }
                                Text {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    text: gstLine.title
                                    font: Theme.fontBodyMedium
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    Layout.preferredWidth: 130
                                    text: gstLine.source
                                    font.pixelSize: 13
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                                Text { Layout.preferredWidth: 80; text: gstLine.type; font.pixelSize: 13; color: Theme.textSecondary }
                                Text {
                                    Layout.preferredWidth: 110
                                    horizontalAlignment: Text.AlignRight
                                    text: gstLine.amount
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    font.family: Theme.fontMonospacedNumber.family
                                    color: Theme.textPrimary
                                }
                                Text {
                                    Layout.preferredWidth: 90
                                    horizontalAlignment: Text.AlignRight
                                    text: gstLine.gst
                                    font.pixelSize: 13
                                    font.family: Theme.fontMonospacedNumber.family
                                    color: Theme.textPrimary
                                }
                                Item {
                                    Layout.preferredWidth: 110
                                    Layout.leftMargin: 12
                                    implicitHeight: 24
                                    Badge {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: gstLine.status
                                        color: gstLine.attention ? Theme.warning : Theme.systemGreen
                                    }
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "gstResults"
                    text: rules.resultsText
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
            }

            // ---- History ----
            ColumnLayout {
                objectName: "gstHistory"
                Layout.fillWidth: true
                visible: rules.tab === "History"
                spacing: 12
                TableHeader {
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        spacing: 0
                        Basic.Label { Layout.fillWidth: true; text: "Period" }
                        Basic.Label { Layout.preferredWidth: 120; text: "Status" }
                        Basic.Label { Layout.preferredWidth: 130; horizontalAlignment: Text.AlignRight; text: rules.historyPayable }
                        Basic.Label { Layout.preferredWidth: 110; Layout.leftMargin: 12; text: rules.historyFiled }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: rules.historyNote
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
            }

            // ---- Settings ----
            ColumnLayout {
                objectName: "gstSettings"
                Layout.fillWidth: true
                visible: rules.tab === "Settings"
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: Theme.border
                }
                Repeater {
                    model: rules.settingRows
                    delegate: TableRow {
                        id: setting
                        required property string label
                        required property string value
                        objectName: "gstSetting_" + label
                        Layout.fillWidth: true
                        actionable: false
                        // Label and value start on one line, however many lines the value takes.
                        topPadding: 12
                        bottomPadding: 12
                        contentItem: RowLayout {
                            spacing: 12
                            Text {
                                objectName: "gstSettingLabel"
                                Layout.preferredWidth: 160
                                Layout.alignment: Qt.AlignTop
                                text: setting.label
                                font.pixelSize: 13
                                color: Theme.textSecondary
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                objectName: "gstSettingValue"
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                text: setting.value
                                font.pixelSize: 13
                                color: Theme.textPrimary
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }
            }
        }
    }

    // The form is made anew at every opening, from its file: a component of this file would be
    // bound to it.
    Loader {
        id: paymentLoader
        objectName: "gstPaymentLoader"
        function openForm() { setSource("TaxPaymentForm.qml", { services: page.services }) }
    }
    Connections {
        target: paymentLoader.item
        function onClosed() { paymentLoader.source = "" }
    }
}
