pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// The transactions page: the entries of one date range (a month, a year or all time) with kind
// pills, a range menu, a title search, eight rows to a page and the bulk actions on checked rows.
// Books without entries show what to do instead; a list that finds nothing keeps the header and its
// "0 results". Reads and sets the shell's selected transaction and new-entry flag through the page's
// model; every rule lives there. When the import sheet closes, the range follows what came in.
Rectangle {
    id: page
    required property ScreenServices services
    required property ShellModel shell
    // The "Categories" drawer is open.
    property bool showCategories: false
    // The entry whose void waits for the person's answer: its id, "checked" for the ticked ones.
    property string voidAsked: ""
    color: Theme.background

    TransactionsPageModel {
        id: rules
        objectName: "transactionsRules"
        shell: page.shell
        services: page.services
    }

    readonly property bool importing: page.shell ? page.shell.importingStatement : false
    onImportingChanged: if (!importing) rules.followLastImport()

    // The table's cells, worked out from the table's width and the widest figures of the page.
    TextMetrics {
        id: amountMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: 13
        font.weight: Font.DemiBold
        text: rules.widestAmount
    }
    TextMetrics {
        id: gstMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: 13
        text: rules.widestGst
    }
    readonly property var columns: rules.columns(tableColumn.width, amountMetrics.advanceWidth, gstMetrics.advanceWidth)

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

                // Takes the room the buttons leave; the line wraps when the drawer narrows the page.
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "transactionsTitle"
                        text: "Transactions"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "Everything that moves money: income, expenses and bill payments."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                SecondaryButton {
                    objectName: "categoriesButton"
                    Layout.alignment: Qt.AlignTop
                    text: "Categories"
                    onClicked: page.showCategories = true
                }
                SecondaryButton {
                    objectName: "importButton"
                    Layout.alignment: Qt.AlignTop
                    text: "Import"
                    onClicked: {
                        page.services.tips.invalidate("import")
                        page.shell.importingStatement = true
                    }
                }
                PrimaryButton {
                    id: newButton
                    objectName: "newButton"
                    Layout.alignment: Qt.AlignTop
                    text: "New"
                    onClicked: rules.newEntry()
                    contentItem: Row {
                        spacing: 6
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "plus"
                            tint: "textInverted"
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: newButton.text
                            font: newButton.font
                            color: Theme.textInverted
                        }
                    }
                }
            }

            // The statement-import tip, once the assistant drawer has been opened. (A Repeater of
            // one: the page's bound components cannot be made by a Loader.)
            Repeater {
                objectName: "importTipHolder"
                // `enabled` shares the tips' change signal, so the model follows every change.
                model: page.services.tips.enabled && page.services.tips.isEligible("import") ? 1 : 0
                delegate: TipCard {
                    objectName: "importTip"
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: Math.min(380, column.width)
                    tips: page.services.tips
                    tipId: "import"
                }
            }

            // ---- Controls ----
            // One line when everything fits. When the page is narrower (a drawer open beside it)
            // the controls wrap onto further lines, each at its own width (the search keeps its
            // 240); the export button stays at the trailing edge of the last line.
            Item {
                id: controls
                objectName: "transactionsControls"
                Layout.fillWidth: true
                visible: !rules.booksEmpty
                implicitHeight: placement.height
                readonly property real spacing: 12
                readonly property var placement: {
                    const line = [kindPills, monthMenu, searchField]
                    const trailing = exportHolder
                    const spots = []
                    let x = 0, y = 0, lineHeight = 0
                    for (const control of line) {
                        if (x > 0 && x + control.width > width) {
                            x = 0
                            y += lineHeight + spacing
                            lineHeight = 0
                        }
                        spots.push({ x: x, y: y })
                        x += control.width + spacing
                        lineHeight = Math.max(lineHeight, control.height)
                    }
                    if (x > 0 && x + trailing.width > width) {
                        y += lineHeight + spacing
                        lineHeight = 0
                    }
                    lineHeight = Math.max(lineHeight, trailing.height)
                    spots.push({ x: Math.max(0, width - trailing.width), y: y })
                    return { spots: spots, height: y + lineHeight }
                }

                PillPicker {
                    id: kindPills
                    objectName: "kindPills"
                    x: controls.placement.spots[0].x
                    y: controls.placement.spots[0].y
                    options: rules.kinds
                    selection: rules.kind
                    onChosen: option => rules.kind = option
                }
                MenuPicker {
                    id: monthMenu
                    objectName: "monthMenu"
                    x: controls.placement.spots[1].x
                    y: controls.placement.spots[1].y
                    icon: "calendar"
                    options: rules.rangeOptions
                    selection: rules.range
                    titles: rules.rangeTitles
                    onChosen: option => rules.range = option
                }
                SearchField {
                    id: searchField
                    objectName: "transactionsSearch"
                    x: controls.placement.spots[2].x
                    y: controls.placement.spots[2].y
                    width: 240
                    height: 40
                    prompt: "Search transactions…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
                SecondaryButton {
                    id: exportHolder
                    objectName: "exportButton"
                    x: controls.placement.spots[3].x
                    y: controls.placement.spots[3].y
                    leftPadding: 10
                    rightPadding: 10
                    // While an export is being written: one at a time, the window free meanwhile.
                    enabled: !rules.exporting
                    Accessible.name: rules.exporting ? "Exporting…" : "Export CSV"
                    onClicked: rules.exportCsv()
                    Basic.ToolTip.visible: hovered || rules.exporting
                    Basic.ToolTip.delay: rules.exporting ? 0 : 500
                    Basic.ToolTip.text: rules.exporting ? "Exporting…" : "Export CSV"
                    contentItem: Item {
                        implicitWidth: 20
                        implicitHeight: 18
                        Symbol {
                            anchors.centerIn: parent
                            symbol: "square.and.arrow.down"
                            size: 15
                        }
                    }
                }
            }

            // ---- Empty books: what to do ----
            ColumnLayout {
                objectName: "transactionsEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 48
                visible: rules.booksEmpty
                spacing: 16

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 72
                    height: 72
                    radius: 36
                    color: Theme.surfaceSecondary
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "arrow.left.arrow.right"
                        size: 28
                    }
                }
                Text {
                    objectName: "transactionsEmptyText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: rules.emptyText
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    PrimaryButton {
                        objectName: "emptyAddButton"
                        text: "Add transaction"
                        symbol: "plus"
                        onClicked: rules.newEntry()
                    }
                    SecondaryButton {
                        objectName: "emptyImportButton"
                        text: "Import a statement"
                        onClicked: page.shell.importingStatement = true
                    }
                }
            }

            // ---- Table and pager; while the list is empty, what found nothing in place of rows ----
            ColumnLayout {
                id: tableColumn
                objectName: "transactionsTable"
                Layout.fillWidth: true
                visible: !rules.booksEmpty
                spacing: 12

                ColumnLayout {
                    objectName: "noResults"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    visible: rules.empty
                    spacing: 10
                    Text {
                        objectName: "noResultsText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: rules.noResultsText
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                    SecondaryButton {
                        objectName: "showAllTimeButton"
                        Layout.alignment: Qt.AlignHCenter
                        visible: rules.elsewhereCount > 0
                        text: rules.elsewhereText
                        onClicked: rules.showAllTime()
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !rules.empty
                    spacing: 0

                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Item {
                                Layout.preferredWidth: 28
                                Layout.fillHeight: true
                                CheckBox {
                                    objectName: "selectAllBox"
                                    anchors.centerIn: parent
                                    opacity: rules.checkedCount > 0 || activeFocus ? 1 : 0
                                    checked: rules.allOnPageChecked
                                    Accessible.name: "Select all on this page"
                                    onToggled: rules.setAllOnPageChecked(checked)
                                }
                            }
                            Basic.Label { Layout.preferredWidth: 70; text: "Date" }
                            Basic.Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "Description" }
                            Basic.Label {
                                objectName: "categoryHeader"
                                visible: page.columns.category > 0
                                Layout.preferredWidth: page.columns.category
                                text: "Category"
                                elide: Text.ElideRight
                            }
                            Basic.Label {
                                objectName: "gstHeader"
                                visible: page.columns.gst > 0
                                Layout.preferredWidth: page.columns.gst
                                horizontalAlignment: Text.AlignRight
                                text: page.services.taxName
                            }
                            Basic.Label {
                                Layout.preferredWidth: page.columns.amount
                                horizontalAlignment: Text.AlignRight
                                text: "Amount"
                            }
                            Item { Layout.preferredWidth: 28 }
                        }
                    }

                    Repeater {
                        objectName: "transactionRows"
                        model: rules.pageRows
                        delegate: TableRow {
                            id: row
                            objectName: "transactionRow"
                            required property string uuid
                            required property string date
                            required property string title
                            required property string category
                            required property string categoryText
                            required property var tags
                            required property bool receipt
                            required property string attention
                            required property string notes
                            required property string gst
                            required property string amount
                            required property bool income
                            required property bool checked
                            Layout.fillWidth: true
                            selected: page.shell ? page.shell.selectedTx === row.uuid : false
                            onActivated: rules.openEntry(row.uuid)
                            implicitHeight: Math.max(44, cells.implicitHeight)

                            // The cells are a child of the row rather than its deferred
                            // `contentItem`, since they carry ids; they take the content's place.
                            RowLayout {
                                id: cells
                                objectName: "transactionCells"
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
                                            objectName: "rowCheckBox"
                                            anchors.centerIn: parent
                                            checked: row.checked
                                            Accessible.name: "Select " + row.title
                                            onToggled: rules.setChecked(row.uuid, checked)
                                        }
                                    }
                                }
                                Basic.Label {
                                    Layout.preferredWidth: 70
                                    text: row.date
                                }
                                // Takes the remaining width; its pieces sit at the leading edge. When they
                                // do not fit, an attention note keeps its room and the title gives way
                                // (down to a few letters and "…") before the note elides with "…", so
                                // the note is never cut into a wrong figure; plain notes give way to the
                                // title instead.
                                Item {
                                    id: descriptionCell
                                    objectName: "descriptionCell"
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    implicitHeight: descriptionRow.implicitHeight
                                    clip: true

                                    readonly property real gap: descriptionRow.spacing
                                    readonly property string extra: row.attention !== "" ? row.attention : row.notes
                                    // Everything but the title and the note, with the gaps before them and
                                    // one after, so the note never runs into the category beside it.
                                    readonly property real fixedWidth: rowIcon.width + gap + trailingGap +
                                        (tagsRow.visible ? tagsRow.implicitWidth + gap : 0) +
                                        (receiptSymbol.visible ? receiptSymbol.width + gap : 0) +
                                        (attentionDot.visible ? attentionDot.width + gap : 0) +
                                        (extra !== "" ? gap : 0)
                                    readonly property real trailingGap: 12
                                    readonly property real room: Math.max(0, width - fixedWidth)
                                    readonly property real titleMinimum: Math.min(titleText.implicitWidth, 48)
                                    readonly property real extraWidth: {
                                        if (extra === "") return 0
                                        if (row.attention !== "")
                                            return Math.max(0, Math.min(extraText.implicitWidth, room - titleMinimum))
                                        const left = room - titleText.implicitWidth
                                        return left < 24 ? 0 : Math.min(extraText.implicitWidth, left)
                                    }
                                    readonly property real titleWidth: Math.max(0, Math.min(titleText.implicitWidth,
                                                                                            room - extraWidth))

                                    Row {
                                        id: descriptionRow
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8

                                        RowIcon {
                                            id: rowIcon
                                            anchors.verticalCenter: parent.verticalCenter
                                            title: row.title
                                            category: row.category
                                            income: row.income
                                        }
                                        Text {
                                            id: titleText
                                            objectName: "titleText"
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: descriptionCell.titleWidth
                                            text: row.title
                                            font.pixelSize: 13
                                            font.weight: Font.Medium
                                            color: Theme.textPrimary
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                        Row {
                                            id: tagsRow
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: row.tags.length > 0
                                            spacing: 8
                                            Repeater {
                                                model: row.tags
                                                Rectangle {
                                                    required property string modelData
                                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                                    implicitWidth: tagText.implicitWidth + 12
                                                    implicitHeight: tagText.implicitHeight + 4
                                                    radius: height / 2
                                                    color: Theme.surfaceSecondary
                                                    Text {
                                                        id: tagText
                                                        anchors.centerIn: parent
                                                        text: parent.modelData
                                                        font: Theme.fontCaption
                                                        color: Theme.textPrimary
                                                    }
                                                }
                                            }
                                        }
                                        Symbol {
                                            id: receiptSymbol
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: row.receipt
                                            symbol: "doc.text"
                                            tint: "textSecondary"
                                            size: 13
                                        }
                                        Rectangle {
                                            id: attentionDot
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: row.attention !== ""
                                            width: 7
                                            height: 7
                                            radius: 3.5
                                            color: Theme.warning
                                        }
                                        Text {
                                            id: extraText
                                            objectName: row.attention !== "" ? "attentionNote" : "rowNotes"
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: descriptionCell.extra !== "" && descriptionCell.extraWidth > 0
                                            width: descriptionCell.extraWidth
                                            text: descriptionCell.extra
                                            font: Theme.fontCaption
                                            color: row.attention !== "" ? Theme.warning : Theme.textSecondary
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                    }
                                }
                                Basic.Label {
                                    objectName: "categoryText"
                                    visible: page.columns.category > 0
                                    Layout.preferredWidth: page.columns.category
                                    text: row.categoryText
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    objectName: "gstText"
                                    visible: page.columns.gst > 0
                                    Layout.preferredWidth: page.columns.gst
                                    horizontalAlignment: Text.AlignRight
                                    text: row.gst
                                    color: Theme.textSecondary
                                    font: gstMetrics.font
                                }
                                Basic.Label {
                                    objectName: "amountText"
                                    Layout.preferredWidth: page.columns.amount
                                    horizontalAlignment: Text.AlignRight
                                    text: row.amount
                                    font: amountMetrics.font
                                    color: row.income ? "#34C759" : Theme.textPrimary
                                }
                                RevealOnRow {
                                    id: menuCell
                                    Layout.preferredWidth: 28
                                    contentItem: PressButton {
                                        objectName: "transactionMenuButton"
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
                                objectName: "rowMenu"
                                MenuItem {
                                    text: "Duplicate"
                                    onTriggered: rules.duplicate(row.uuid)
                                }
                                MenuItem {
                                    text: "Void entry"
                                    destructive: true
                                    onTriggered: page.voidAsked = row.uuid
                                }
                            }
                        }
                    }
                }

                Pager {
                    objectName: "transactionsPager"
                    Layout.fillWidth: true
                    page: rules.page
                    pageCount: rules.pageCount
                    onPageRequested: requested => rules.page = requested
                    leading: Row {
                        spacing: 10
                        Basic.Label {
                            objectName: "pagerCaption"
                            anchors.verticalCenter: parent.verticalCenter
                            text: rules.caption
                            font.weight: rules.checkedCount > 0 ? Font.DemiBold : Font.Normal
                        }
                        SecondaryButton {
                            objectName: "markReviewedButton"
                            visible: rules.checkedCount > 0
                            text: "Mark reviewed"
                            font.pixelSize: 13
                            topPadding: 6
                            bottomPadding: 6
                            onClicked: rules.markReviewed()
                        }
                        SecondaryButton {
                            id: bulkVoid
                            objectName: "bulkVoidButton"
                            visible: rules.checkedCount > 0
                            text: "Void entry"
                            font.pixelSize: 13
                            topPadding: 6
                            bottomPadding: 6
                            onClicked: page.voidAsked = "checked"
                            contentItem: Text {
                                text: bulkVoid.text
                                font: bulkVoid.font
                                color: Theme.destructive
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
        }
    }

    // The "Categories" drawer at the page's trailing edge. Everything typed in it is carried out
    // once, before it closes.
    Item {
        id: categoriesHolder
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        x: page.showCategories ? page.width - width : page.width
        width: 440
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        // Made anew at every opening (a Repeater of one: the page's bound components cannot be
        // made by a Loader).
        Repeater {
            objectName: "categoriesDrawerHolder"
            model: page.showCategories ? 1 : 0
            delegate: Drawer {
                objectName: "categoriesDrawer"
                height: categoriesHolder.height
                title: "Categories"
                onClose: {
                    categoriesSheet.commit()
                    page.showCategories = false
                }
                CategoriesDrawer {
                    id: categoriesSheet
                    objectName: "categoriesSheet"
                    width: parent.width
                    services: page.services
                }
            }
        }
    }

    VoidEntryAlert {
        objectName: "voidEntryAlert"
        shown: page.voidAsked !== ""
        count: page.voidAsked === "checked" ? rules.checkedCount : 1
        onPrimary: {
            const asked = page.voidAsked
            page.voidAsked = ""
            if (asked === "checked")
                rules.voidChecked()
            else
                rules.voidEntry(asked)
        }
        onCancel: page.voidAsked = ""
    }

    // The CSV written: where it went; or, when it could not be written, where and why.
    Alert {
        objectName: "exportErrorAlert"
        shown: rules.exportError !== "" || rules.exportNotice !== ""
        title: rules.exportError !== "" ? "The export couldn't be saved" : "Transactions exported"
        message: rules.exportError !== "" ? rules.exportError : rules.exportNotice
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.clearExportError()
        onCancel: rules.clearExportError()
    }

    // A void the books refused: why.
    Alert {
        objectName: "voidProblemAlert"
        shown: rules.voidProblem !== ""
        title: qsTr("Not voided")
        message: rules.voidProblem
        primaryText: qsTr("OK")
        cancelText: ""
        onPrimary: rules.clearVoidProblem()
        onCancel: rules.clearVoidProblem()
    }
}
