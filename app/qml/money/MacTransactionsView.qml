import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money

// The transactions page: one month of entries with kind pills, a month menu, a title search, eight
// rows to a page and the bulk actions on checked rows. Reads and sets the shell's selected
// transaction and new-entry flag through the page's model; every rule lives there.
Rectangle {
    id: page
    property var services
    property var shell
    color: Theme.background

    TransactionsPageModel {
        id: rules
        objectName: "transactionsRules"
        shell: page.shell
        services: page.services
    }

    // A control that comes with later work: shown dimmed and disabled, its hover help saying so.
    component Unavailable: Item {
        id: holder
        property string help
        property Item control
        implicitWidth: control ? control.implicitWidth : 0
        implicitHeight: control ? control.implicitHeight : 0
        onControlChanged: if (control) control.parent = holder
        HoverHandler { id: hover }
        Basic.ToolTip {
            visible: hover.hovered
            delay: 500
            text: holder.help
        }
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
                Unavailable {
                    Layout.alignment: Qt.AlignTop
                    help: rules.categoriesHelp
                    control: MacSecondaryButton {
                        objectName: "categoriesButton"
                        text: "Categories"
                        enabled: false
                        opacity: 0.4
                    }
                }
                Unavailable {
                    Layout.alignment: Qt.AlignTop
                    help: rules.importHelp
                    control: MacSecondaryButton {
                        objectName: "importButton"
                        text: "Import"
                        enabled: false
                        opacity: 0.4
                    }
                }
                MacPrimaryButton {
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

            // ---- Controls ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                MacPillPicker {
                    objectName: "kindPills"
                    options: rules.kinds
                    selection: rules.kind
                    onChosen: option => rules.kind = option
                }
                MacMenuPicker {
                    objectName: "monthMenu"
                    icon: "calendar"
                    options: rules.monthOptions
                    selection: rules.monthsAgo
                    title: option => rules.rangeLabel(option)
                    onChosen: option => rules.monthsAgo = option
                }
                MacSearchField {
                    objectName: "transactionsSearch"
                    // 240 wide; gives way first when the drawer narrows the page.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 240
                    Layout.maximumWidth: 240
                    Layout.minimumWidth: 60
                    prompt: "Search transactions…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
                Item { Layout.fillWidth: true }
                Unavailable {
                    help: rules.exportHelp
                    control: MacSecondaryButton {
                        objectName: "exportButton"
                        enabled: false
                        opacity: 0.4
                        leftPadding: 10
                        rightPadding: 10
                        Accessible.name: "Export CSV"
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
            }

            // ---- Table and pager: nothing at all while the list is empty ----
            ColumnLayout {
                objectName: "transactionsTable"
                Layout.fillWidth: true
                visible: !rules.empty
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    MacTableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            spacing: 0
                            Item {
                                Layout.preferredWidth: 28
                                Layout.fillHeight: true
                                Basic.CheckBox {
                                    objectName: "selectAllBox"
                                    anchors.centerIn: parent
                                    padding: 0
                                    opacity: rules.checkedCount > 0 ? 1 : 0
                                    checked: rules.allOnPageChecked
                                    Accessible.name: "Select all on this page"
                                    onToggled: rules.setAllOnPageChecked(checked)
                                }
                            }
                            Basic.Label { Layout.preferredWidth: 70; text: "Date" }
                            Basic.Label { Layout.fillWidth: true; text: "Description" }
                            Basic.Label { Layout.preferredWidth: 130; text: "Category" }
                            Basic.Label { Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight; text: "GST" }
                            Basic.Label { Layout.preferredWidth: 110; horizontalAlignment: Text.AlignRight; text: "Amount" }
                            Item { Layout.preferredWidth: 28 }
                        }
                    }

                    Repeater {
                        objectName: "transactionRows"
                        model: rules.pageRows
                        delegate: MacTableRow {
                            id: row
                            objectName: "transactionRow"
                            Layout.fillWidth: true
                            selected: page.shell ? page.shell.selectedTx === model.uuid : false
                            onActivated: rules.openEntry(model.uuid)

                            contentItem: RowLayout {
                                spacing: 0

                                MacRevealOnRow {
                                    Layout.preferredWidth: 28
                                    also: model.checked
                                    contentItem: Item {
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        Basic.CheckBox {
                                            anchors.centerIn: parent
                                            padding: 0
                                            checked: model.checked
                                            Accessible.name: "Select " + model.title
                                            onToggled: rules.setChecked(model.uuid, checked)
                                        }
                                    }
                                }
                                Basic.Label {
                                    Layout.preferredWidth: 70
                                    text: model.date
                                }
                                // Takes the whole remaining width; its pieces sit at the leading edge
                                // and are clipped at the cell's end.
                                Item {
                                    id: descriptionCell
                                    objectName: "descriptionCell"
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    implicitHeight: descriptionRow.implicitHeight
                                    clip: true

                                    Row {
                                        id: descriptionRow
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8

                                        MacRowIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            title: model.title
                                            category: model.category
                                            income: model.income
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            // Its own width, elided when it would not fit beside the icon.
                                            width: Math.min(implicitWidth, Math.max(0, descriptionCell.width - 42))
                                            text: model.title
                                            font.pixelSize: 13
                                            font.weight: Font.Medium
                                            color: Theme.textPrimary
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                        Repeater {
                                            model: tags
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
                                        Symbol {
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: model.receipt
                                            symbol: "doc.text"
                                            tint: "textSecondary"
                                            size: 13
                                        }
                                        Rectangle {
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: model.attention !== ""
                                            width: 7
                                            height: 7
                                            radius: 3.5
                                            color: Theme.warning
                                        }
                                        Text {
                                            objectName: "attentionNote"
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: model.attention !== ""
                                            text: model.attention
                                            font: Theme.fontCaption
                                            color: Theme.warning
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: model.notes !== ""
                                            text: model.notes
                                            font: Theme.fontCaption
                                            color: Theme.textSecondary
                                        }
                                    }
                                }
                                Basic.Label {
                                    Layout.preferredWidth: 130
                                    text: model.categoryText
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                }
                                Basic.Label {
                                    Layout.preferredWidth: 80
                                    horizontalAlignment: Text.AlignRight
                                    text: model.gst
                                    color: Theme.textSecondary
                                    font.family: Theme.fontMonospacedNumber.family
                                }
                                Basic.Label {
                                    objectName: "amountText"
                                    Layout.preferredWidth: 110
                                    horizontalAlignment: Text.AlignRight
                                    text: model.amount
                                    font.family: Theme.fontMonospacedNumber.family
                                    font.weight: Font.DemiBold
                                    color: model.income ? "#34C759" : Theme.textPrimary
                                }
                                MacRevealOnRow {
                                    Layout.preferredWidth: 28
                                    contentItem: MacPressButton {
                                        implicitWidth: 28
                                        implicitHeight: 28
                                        Accessible.name: "More"
                                        onClicked: rowMenu.popup()
                                        contentItem: Item {
                                            Symbol {
                                                anchors.centerIn: parent
                                                symbol: "ellipsis"
                                                size: 16
                                            }
                                        }
                                        Basic.Menu {
                                            id: rowMenu
                                            Basic.MenuItem {
                                                text: "Duplicate"
                                                font: Theme.fontBody
                                                onTriggered: rules.duplicate(model.uuid)
                                            }
                                            Basic.MenuItem {
                                                id: voidItem
                                                text: "Void entry"
                                                font: Theme.fontBody
                                                onTriggered: rules.voidEntry(model.uuid)
                                                contentItem: Text {
                                                    leftPadding: voidItem.leftPadding
                                                    text: voidItem.text
                                                    font: voidItem.font
                                                    color: Theme.destructive
                                                    verticalAlignment: Text.AlignVCenter
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                MacPager {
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
                        MacSecondaryButton {
                            objectName: "markReviewedButton"
                            visible: rules.checkedCount > 0
                            text: "Mark reviewed"
                            font.pixelSize: 13
                            topPadding: 6
                            bottomPadding: 6
                            onClicked: rules.markReviewed()
                        }
                        MacSecondaryButton {
                            id: bulkVoid
                            objectName: "bulkVoidButton"
                            visible: rules.checkedCount > 0
                            text: "Void entry"
                            font.pixelSize: 13
                            topPadding: 6
                            bottomPadding: 6
                            onClicked: rules.voidChecked()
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
}
