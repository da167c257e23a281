import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Invoices
import Vorstel.Shell

// The invoices page: the header with "New invoice", the status pills, the month menu and the search
// (only once the books hold an invoice), then the table of the shown page with its pager, or
// "No invoices match." with "Clear filters". A row opens the invoice in the shell's drawer.
// "New invoice" puts the invoice builder over the page. Every rule lives in InvoicesPageModel.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules
    // Beside the invoice drawer the columns give way, the due date first, then the issue date, so
    // the customer keeps at least 100 points.
    readonly property bool showDue: column.width >= 660
    readonly property bool showIssue: column.width >= 570
    color: Theme.background

    InvoicesPageModel {
        id: rules
        objectName: "invoicesRules"
        shell: page.shell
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

            // ---- Header ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "invoicesTitle"
                        text: "Invoices"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        objectName: "invoicesSubtitle"
                        text: "Create, send and track invoices. Get paid faster."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                PrimaryButton {
                    objectName: "newInvoiceButton"
                    Layout.alignment: Qt.AlignTop
                    text: "New invoice"
                    symbol: "plus"
                    large: true
                    onClicked: rules.newInvoice()
                }
            }

            // ---- Filters ----
            // Beside the invoice drawer the bar gives way: the search moves below the pills.
            GridLayout {
                objectName: "invoiceFilterBar"
                Layout.fillWidth: true
                visible: rules.hasInvoices
                columns: column.width >= pills.implicitWidth + months.implicitWidth + 240 + 36 ? 4 : 2
                columnSpacing: 12
                rowSpacing: 12
                PillPicker {
                    id: pills
                    objectName: "invoiceFilters"
                    options: rules.filters
                    selection: rules.filter
                    onChosen: option => rules.filter = option
                }
                MenuPicker {
                    id: months
                    objectName: "invoiceMonths"
                    icon: "calendar"
                    options: rules.monthOptions
                    titles: rules.monthTitles
                    selection: rules.monthsAgo
                    onChosen: option => rules.monthsAgo = option
                }
                Item {
                    Layout.fillWidth: true
                    visible: parent.columns === 4
                }
                SearchField {
                    objectName: "invoicesSearch"
                    Layout.columnSpan: parent.columns === 4 ? 1 : 2
                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 40
                    prompt: "Search invoices…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
            }

            // ---- No invoice at all: one line and the first step ----
            ColumnLayout {
                objectName: "invoicesNone"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: !rules.hasInvoices
                spacing: 12
                Text {
                    objectName: "invoicesNoneText"
                    // The whole width, so the column is the page's and both lie on its middle.
                    Layout.fillWidth: true
                    text: "No invoices yet. Click New invoice to send your first."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                SecondaryButton {
                    objectName: "invoicesNoneNew"
                    Layout.alignment: Qt.AlignHCenter
                    text: "New invoice"
                    onClicked: rules.newInvoice()
                }
            }

            // ---- No invoice passes ----
            ColumnLayout {
                objectName: "invoicesEmpty"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: rules.hasInvoices && rules.resultCount === 0
                spacing: 12
                Text {
                    objectName: "invoicesNoMatch"
                    Layout.fillWidth: true
                    text: "No invoices match."
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                SecondaryButton {
                    objectName: "clearFiltersButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Clear filters"
                    onClicked: rules.clearFilters()
                }
            }

            // ---- Table and pager ----
            ColumnLayout {
                objectName: "invoicesTable"
                Layout.fillWidth: true
                visible: rules.resultCount > 0
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Item {
                                Layout.preferredWidth: 28
                                Layout.fillHeight: true
                                CheckBox {
                                    objectName: "selectAllInvoices"
                                    anchors.centerIn: parent
                                    opacity: rules.anyChecked || activeFocus ? 1 : 0
                                    checked: rules.allOnPageChecked
                                    Accessible.name: "Select all on this page"
                                    onToggled: rules.setAllOnPageChecked(checked)
                                }
                            }
                            Basic.Label { Layout.preferredWidth: 100; text: "Invoice #" }
                            Basic.Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "Customer" }
                            Basic.Label { Layout.preferredWidth: 90; visible: page.showIssue; text: "Issue date" }
                            Basic.Label { Layout.preferredWidth: 90; visible: page.showDue; text: "Due date" }
                            Basic.Label {
                                Layout.preferredWidth: 110
                                horizontalAlignment: Text.AlignRight
                                text: "Amount"
                            }
                            Basic.Label {
                                Layout.preferredWidth: 98
                                Layout.leftMargin: 12
                                text: "Status"
                            }
                            Item { Layout.preferredWidth: 28 }
                        }
                    }

                    Repeater {
                        objectName: "invoiceRows"
                        model: rules.pageRows
                        delegate: TableRow {
                            id: row
                            objectName: "invoiceRow"
                            required property string invoiceId
                            required property string number
                            required property string client
                            required property string issueDate
                            required property string dueDate
                            required property string amount
                            required property string pillText
                            required property string pillTone
                            required property real pillProgress
                            required property bool checked
                            required property string checkLabel
                            required property var menu
                            Layout.fillWidth: true
                            implicitHeight: row.pillProgress >= 0 ? 52 : 44
                            selected: page.shell.selectedInvoice === row.invoiceId
                            onActivated: rules.openInvoice(row.invoiceId)

                            RowLayout {
                                x: row.leftPadding
                                y: row.topPadding
                                width: row.availableWidth
                                height: row.availableHeight
                                spacing: 0

                                RevealOnRow {
                                    Layout.preferredWidth: 28
                                    also: row.checked
                                    contentItem: Item {
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        CheckBox {
                                            objectName: "invoiceCheckBox"
                                            anchors.centerIn: parent
                                            checked: row.checked
                                            Accessible.name: row.checkLabel
                                            onToggled: rules.setChecked(row.invoiceId, checked)
                                        }
                                    }
                                }
                                // Numbers and names are shown as typed, never read as markup.
                                Basic.Label {
                                    objectName: "invoiceNumber"
                                    Layout.preferredWidth: 100
                                    text: row.number
                                    textFormat: Text.PlainText
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    objectName: "invoiceClient"
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    text: row.client
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Basic.Label {
                                    objectName: "invoiceIssueDate"
                                    Layout.preferredWidth: 90
                                    visible: page.showIssue
                                    text: row.issueDate
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    objectName: "invoiceDueDate"
                                    Layout.preferredWidth: 90
                                    visible: page.showDue
                                    text: row.dueDate
                                    elide: Text.ElideRight
                                }
                                // The long customer name gives way first: the amount, the badge and
                                // the menu keep their widths.
                                Basic.Label {
                                    objectName: "invoiceAmount"
                                    Layout.preferredWidth: 110
                                    Layout.minimumWidth: 110
                                    horizontalAlignment: Text.AlignRight
                                    text: row.amount
                                    font.family: Theme.fontMonospacedNumber.family
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideLeft
                                }
                                Item {
                                    Layout.preferredWidth: 98
                                    Layout.minimumWidth: Math.max(98, badge.implicitWidth)
                                    Layout.leftMargin: 12
                                    implicitHeight: badge.implicitHeight
                                    InvoiceStatusPill {
                                        id: badge
                                        objectName: "invoicePill"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.pillText
                                        tone: row.pillTone
                                        progress: row.pillProgress
                                    }
                                }
                                RevealOnRow {
                                    id: menuCell
                                    Layout.preferredWidth: 28
                                    Layout.minimumWidth: 28
                                    contentItem: PressButton {
                                        objectName: "invoiceMenuButton"
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        Accessible.name: "More"
                                        onClicked: rowMenu.openBeside(menuCell.contentItem)
                                        contentItem: Item {
                                            Symbol {
                                                anchors.centerIn: parent
                                                symbol: "ellipsis"
                                                size: 16
                                            }
                                        }
                                    }
                                }
                            }
                            Menu {
                                id: rowMenu
                                objectName: "invoiceMenu"
                                // The items the invoice's state allows; the others take no room
                                // and no keys.
                                Repeater {
                                    model: ["Mark as paid", "Cancel invoice", "Archive"]
                                    delegate: MenuItem {
                                        required property string modelData
                                        objectName: "invoiceMenu_" + modelData
                                        text: modelData
                                        visible: row.menu.indexOf(modelData) >= 0
                                        enabled: visible
                                        height: visible ? implicitHeight : 0
                                        destructive: modelData === "Cancel invoice"
                                        onTriggered: rules.runMenuItem(row.invoiceId, modelData)
                                    }
                                }
                            }
                        }
                    }
                }

                Pager {
                    objectName: "invoicesPager"
                    Layout.fillWidth: true
                    page: rules.page
                    pageCount: rules.pageCount
                    onPageRequested: requested => rules.page = requested
                    leading: Basic.Label {
                        objectName: "invoicesResults"
                        text: rules.resultsText
                    }
                }
            }
        }
    }

    // The builder covers the page while the shell is adding an invoice.
    Loader {
        objectName: "invoiceBuilderLoader"
        anchors.fill: parent
        active: page.shell.addingInvoice
        z: 5
        sourceComponent: InvoiceBuilder {
            services: page.services
            onClosed: page.shell.addingInvoice = false
            Component.onCompleted: forceActiveFocus()
        }
    }

    Alert {
        objectName: "invoiceRowCancelQuestion"
        shown: rules.cancelQuestion !== ""
        title: "Cancel invoice"
        message: rules.cancelQuestion
        primaryText: "Cancel invoice"
        destructive: true
        cancelText: "Keep it"
        onPrimary: rules.confirmCancel()
        onCancel: rules.dismissQuestion()
    }

    Alert {
        objectName: "invoicesAlert"
        shown: rules.rowError !== ""
        title: "Couldn't do that"
        message: rules.rowError
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.dismissQuestion()
        onCancel: rules.dismissQuestion()
    }
}
