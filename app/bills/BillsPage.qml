import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Bills
import Vorstel.Shell

// The bills page: the header with "Import PDF" and "New bill", the status pills and the search,
// then the table of the shown page with its pager, "No bills match." when nothing passes, or, in
// books without bills, what to do: add one or import a bill file, with both buttons again. The
// bill form slides in over the trailing side while the shell's new-bill flag is set. Every rule
// lives in BillsPageModel.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules
    // Beside the bill drawer the columns give way, the due date first, then the issue date, so
    // the supplier keeps at least 100 points.
    readonly property bool showDue: column.width >= 660
    readonly property bool showIssue: column.width >= 570
    color: Theme.background

    BillsPageModel {
        id: rules
        objectName: "billsRules"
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
                        objectName: "billsTitle"
                        text: "Bills"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "Track and pay your supplier bills in one place."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                // Disabled while an import runs; the rest of the page stays usable.
                SecondaryButton {
                    objectName: "importPdfButton"
                    Layout.alignment: Qt.AlignTop
                    text: "Import PDF"
                    enabled: !rules.importing
                    onClicked: rules.chooseImport()
                }
                PrimaryButton {
                    objectName: "newBillButton"
                    Layout.alignment: Qt.AlignTop
                    text: "New bill"
                    symbol: "plus"
                    onClicked: rules.newBill()
                }
            }

            // ---- Filters ----
            // Beside the bill drawer the bar gives way: first the search narrows to 160, then it
            // moves below the pills.
            GridLayout {
                Layout.fillWidth: true
                columns: column.width >= pills.implicitWidth + 12 + 160 ? 3 : 1
                columnSpacing: 12
                rowSpacing: 12
                PillPicker {
                    id: pills
                    objectName: "billFilters"
                    options: rules.filters
                    selection: rules.filter
                    onChosen: option => rules.filter = option
                }
                Item {
                    Layout.fillWidth: true
                    visible: parent.columns === 3
                }
                SearchField {
                    objectName: "billsSearch"
                    Layout.preferredWidth: Math.max(160, Math.min(240, column.width - pills.implicitWidth - 12))
                    Layout.preferredHeight: 40
                    prompt: "Search bills…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
            }

            // ---- No bills at all ----
            EmptyState {
                objectName: "billsNone"
                Layout.fillWidth: true
                visible: !rules.hasBills
                icon: "calendar"
                title: "No bills yet."
                message: "Add one or import a bill file."
                PrimaryButton {
                    objectName: "emptyNewBillButton"
                    text: "New bill"
                    symbol: "plus"
                    onClicked: rules.newBill()
                }
                SecondaryButton {
                    objectName: "emptyImportButton"
                    text: "Import PDF"
                    enabled: !rules.importing
                    onClicked: rules.chooseImport()
                }
            }

            // ---- No bill passes ----
            ColumnLayout {
                objectName: "billsEmpty"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: rules.hasBills && rules.resultCount === 0
                spacing: 12
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No bills match."
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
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
                objectName: "billsTable"
                Layout.fillWidth: true
                visible: rules.resultCount > 0
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    // Clicks wait while the form is open.
                    enabled: !page.shell.newBill

                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Item {
                                Layout.preferredWidth: 28
                                Layout.fillHeight: true
                                CheckBox {
                                    objectName: "selectAllBills"
                                    anchors.centerIn: parent
                                    opacity: rules.anyChecked || activeFocus ? 1 : 0
                                    checked: rules.allOnPageChecked
                                    Accessible.name: "Select all on this page"
                                    onToggled: rules.setAllOnPageChecked(checked)
                                }
                            }
                            Basic.Label { Layout.preferredWidth: 100; text: "Bill #" }
                            Basic.Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "Supplier" }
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
                        objectName: "billRows"
                        model: rules.pageRows
                        delegate: TableRow {
                            id: row
                            objectName: "billRow"
                            required property string billId
                            required property string number
                            required property string supplier
                            required property string issueDate
                            required property string dueDate
                            required property string amount
                            required property string status
                            required property bool checked
                            required property string checkLabel
                            required property var menu
                            Layout.fillWidth: true
                            implicitHeight: 44
                            selected: page.shell.selectedBill === row.billId
                            onActivated: rules.openBill(row.billId)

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
                                            objectName: "billCheckBox"
                                            anchors.centerIn: parent
                                            checked: row.checked
                                            Accessible.name: row.checkLabel
                                            onToggled: rules.setChecked(row.billId, checked)
                                        }
                                    }
                                }
                                // Numbers and names are shown as typed, never read as markup.
                                Basic.Label {
                                    objectName: "billNumber"
                                    Layout.preferredWidth: 100
                                    text: row.number
                                    textFormat: Text.PlainText
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    objectName: "billSupplier"
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    text: row.supplier
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Basic.Label {
                                    objectName: "billIssueDate"
                                    Layout.preferredWidth: 90
                                    visible: page.showIssue
                                    text: row.issueDate
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    objectName: "billDueDate"
                                    Layout.preferredWidth: 90
                                    visible: page.showDue
                                    text: row.dueDate
                                    elide: Text.ElideRight
                                }
                                // The long supplier gives way first: the amount, the badge and
                                // the menu keep their widths.
                                Basic.Label {
                                    objectName: "billAmount"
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
                                    BillStatusBadge {
                                        id: badge
                                        objectName: "billStatus"
                                        anchors.verticalCenter: parent.verticalCenter
                                        status: row.status
                                    }
                                }
                                RevealOnRow {
                                    id: menuCell
                                    Layout.preferredWidth: 28
                                    Layout.minimumWidth: 28
                                    contentItem: PressButton {
                                        objectName: "billMenuButton"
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
                                objectName: "billMenu"
                                // The items the bill's state allows; the others take no room
                                // and no keys.
                                Repeater {
                                    model: ["Create bill", "Pay in full", "Duplicate", "Void", "Archive"]
                                    delegate: MenuItem {
                                        id: menuItem
                                        required property string modelData
                                        readonly property var entry: row.menu.find(e => e.text === modelData)
                                        objectName: "billMenu_" + modelData
                                        text: modelData
                                        visible: entry !== undefined
                                        enabled: visible
                                        height: visible ? implicitHeight : 0
                                        destructive: entry !== undefined && entry.destructive
                                        onTriggered: rules.runMenuItem(row.billId, modelData)
                                    }
                                }
                            }
                        }
                    }
                }

                Pager {
                    objectName: "billsPager"
                    Layout.fillWidth: true
                    page: rules.page
                    pageCount: rules.pageCount
                    onPageRequested: requested => rules.page = requested
                    leading: Basic.Label {
                        objectName: "billsResults"
                        text: rules.resultsText
                    }
                }
            }
        }
    }

    // The form over the trailing side, made anew at every opening so it starts empty.
    Loader {
        id: formLoader
        objectName: "billFormLoader"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        x: parent.width - width
        width: 440
        active: page.shell.newBill
        sourceComponent: BillForm {
            services: page.services
            onClosed: page.shell.newBill = false
        }
        onLoaded: slideIn.restart()
        NumberAnimation {
            id: slideIn
            target: formLoader.item
            property: "x"
            from: 440
            to: 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }

    Alert {
        objectName: "importAlert"
        shown: rules.importNote !== ""
        title: "PDF imported"
        message: rules.importNote
        primaryText: "Show drafts"
        cancelText: "OK"
        onPrimary: rules.showDrafts()
        onCancel: rules.dismissImportNote()
    }

    Alert {
        objectName: "billsAlert"
        shown: rules.rowError !== ""
        title: "Couldn't do that"
        message: rules.rowError
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.dismissError()
        onCancel: rules.dismissError()
    }
}
