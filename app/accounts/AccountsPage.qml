import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Books
import Vorstel.Accounts
import Vorstel.Shell

// The accounts page: the books' bank, savings, card and cash accounts with their types and
// balances, a search of names and institutions, "Add account", and a row menu to transfer from,
// edit or archive an account. With no account at all only the header shows. The forms open as
// sheets over the page, each made anew. Every rule lives in AccountsPageModel.
Rectangle {
    id: page
    required property ScreenServices services
    readonly property alias rules: rules
    // The account whose edit form or transfer form is open; empty while none is.
    property string editing: ""
    property string transferFrom: ""
    property bool adding: false
    color: Theme.background

    AccountsPageModel {
        id: rules
        objectName: "accountsRules"
        services: page.services
    }

    function runMenuItem(accountId, item) {
        if (item === "Transfer money") page.transferFrom = accountId
        else if (item === "Edit account") page.editing = accountId
        else if (item === "Archive account") rules.archive(accountId)
    }

    TextMetrics {
        id: balanceMetrics
        font.family: Theme.fontMonospacedNumber.family
        font.pixelSize: 13
        font.weight: Font.DemiBold
        text: "-$10,000,000.00"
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
                spacing: 12
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "accountsTitle"
                        text: "Accounts"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "accountsSubtitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "Manage your bank, cash and other accounts."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                SearchField {
                    objectName: "accountsSearch"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 40
                    prompt: "Search accounts…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
                PrimaryButton {
                    objectName: "addAccountButton"
                    Layout.alignment: Qt.AlignTop
                    text: "Add account"
                    symbol: "plus"
                    large: true
                    onClicked: page.adding = true
                }
            }

            // No account yet: one line and the first step.
            ColumnLayout {
                objectName: "accountsEmpty"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: !rules.hasAccounts
                spacing: 12
                Text {
                    objectName: "accountsEmptyText"
                    // The whole width, so the column is the page's and both lie on its middle.
                    Layout.fillWidth: true
                    text: "No accounts yet. Add your bank account, card or cash to see their balances here."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                SecondaryButton {
                    objectName: "accountsEmptyAdd"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Add account"
                    onClicked: page.adding = true
                }
            }

            ColumnLayout {
                objectName: "accountsTable"
                Layout.fillWidth: true
                visible: rules.hasAccounts
                spacing: 0

                TableHeader {
                    objectName: "accountsHeader"
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        spacing: 8
                        Basic.Label {
                            Layout.fillWidth: true
                            text: "Account"
                        }
                        Basic.Label {
                            Layout.preferredWidth: 160
                            text: "Type"
                        }
                        Basic.Label {
                            Layout.preferredWidth: Math.max(130, Math.ceil(balanceMetrics.advanceWidth) + 8)
                            horizontalAlignment: Text.AlignRight
                            text: "Balance"
                        }
                        Item { Layout.preferredWidth: 28 }
                    }
                }
                Repeater {
                    objectName: "accountRows"
                    model: rules.rows
                    delegate: TableRow {
                        id: row
                        objectName: "accountRow"
                        required property string accountId
                        required property string name
                        required property string caption
                        required property string typeText
                        required property string symbol
                        required property string balance
                        Layout.fillWidth: true
                        implicitHeight: 56
                        actionable: false

                        RowLayout {
                            x: row.leftPadding
                            y: row.topPadding
                            width: row.availableWidth
                            height: row.availableHeight
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                spacing: 12
                                Rectangle {
                                    Layout.preferredWidth: 34
                                    Layout.preferredHeight: 34
                                    radius: 17
                                    color: Theme.surfaceSecondary
                                    Symbol {
                                        anchors.centerIn: parent
                                        symbol: row.symbol
                                        size: 14
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    spacing: 2
                                    Text {
                                        objectName: "accountName"
                                        Layout.fillWidth: true
                                        text: row.name
                                        font.pixelSize: 13
                                        font.weight: Font.Medium
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    Text {
                                        objectName: "accountCaption"
                                        Layout.fillWidth: true
                                        text: row.caption
                                        font: Theme.fontCaption
                                        color: Theme.textSecondary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }
                            Text {
                                objectName: "accountType"
                                Layout.preferredWidth: 160
                                text: row.typeText
                                font.pixelSize: 13
                                color: Theme.textSecondary
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "accountBalance"
                                Layout.preferredWidth: Math.max(130, Math.ceil(balanceMetrics.advanceWidth) + 8)
                                horizontalAlignment: Text.AlignRight
                                text: row.balance
                                font.family: Theme.fontMonospacedNumber.family
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                            RevealOnRow {
                                Layout.preferredWidth: 28
                                contentItem: RowMenuButton {
                                    objectName: "accountMenuButton"
                                    name: "accountMenu"
                                    items: rules.menu
                                    onChosen: item => page.runMenuItem(row.accountId, item)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The forms, each made anew at every opening.
    Loader {
        objectName: "accountFormLoader"
        active: page.adding || page.editing !== ""
        sourceComponent: AccountForm {
            services: page.services
            accountId: page.editing
            onClosed: {
                page.adding = false
                page.editing = ""
            }
        }
    }
    Loader {
        objectName: "transferFormLoader"
        active: page.transferFrom !== ""
        sourceComponent: TransferForm {
            services: page.services
            sourceId: page.transferFrom
            onClosed: page.transferFrom = ""
        }
    }
}
