import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.People
import Vorstel.Shell

// The customers page: the header with "Import CSV" and "New customer", the search with "Show
// archived", and the table of contacts; over its trailing edge either the add panel or the drawer
// of the chosen contact. Escape closes the open panel or drawer (an open sheet or question takes
// it first). Every rule lives in CustomersPageModel.
Rectangle {
    id: page
    objectName: "customersPage"
    required property ScreenServices services
    required property ShellModel shell
    readonly property alias rules: rules
    color: Theme.background

    CustomersPageModel {
        id: rules
        objectName: "customersRules"
        services: page.services
    }

    Shortcut {
        sequence: "Escape"
        enabled: (rules.adding || rules.selectedId !== "") && !rules.importShown
        onActivated: rules.adding ? rules.closePanel() : rules.closeDrawer()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {}
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: scroller.width - 64
            spacing: 20

            RowLayout {
                id: header
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 4
                    Text {
                        objectName: "customersTitle"
                        text: "Customers"
                        font: Theme.fontTitleLarge
                        color: Theme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "The people and businesses you invoice or pay."
                        font: Theme.fontBody
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                SecondaryButton {
                    objectName: "customersImport"
                    Layout.alignment: Qt.AlignTop
                    text: "Import CSV"
                    enabled: !rules.importing
                    onClicked: rules.pickImport()
                }
                PrimaryButton {
                    objectName: "customersNew"
                    Layout.alignment: Qt.AlignTop
                    text: "New customer"
                    symbol: "plus"
                    onClicked: rules.newCustomer()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                SearchField {
                    objectName: "customersSearch"
                    Layout.preferredWidth: 240
                    Layout.preferredHeight: 40
                    prompt: "Search customers…"
                    text: rules.search
                    onEdited: text => rules.search = text
                }
                CheckBox {
                    id: archivedBox
                    objectName: "customersShowArchived"
                    checked: rules.showArchived
                    Accessible.name: "Show archived"
                    onToggled: rules.showArchived = checked
                }
                Text {
                    text: "Show archived"
                    font: Theme.fontBody
                    color: Theme.textPrimary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: rules.showArchived = !rules.showArchived
                    }
                }
                Item { Layout.fillWidth: true }
            }

            // No customer yet: one line and the first step.
            ColumnLayout {
                objectName: "customersNone"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: !rules.hasCustomers
                spacing: 12
                Text {
                    objectName: "customersNoneText"
                    // The whole width, so the column is the page's and both lie on its middle.
                    Layout.fillWidth: true
                    text: "No customers yet. Add the people and businesses you invoice."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                SecondaryButton {
                    objectName: "customersNoneAdd"
                    Layout.alignment: Qt.AlignHCenter
                    text: "New customer"
                    onClicked: rules.newCustomer()
                }
            }

            Text {
                objectName: "customersEmpty"
                Layout.fillWidth: true
                Layout.margins: 40
                visible: rules.emptyText !== ""
                text: rules.emptyText
                horizontalAlignment: Text.AlignHCenter
                font: Theme.fontBody
                color: Theme.textSecondary
            }

            ColumnLayout {
                objectName: "customersTable"
                Layout.fillWidth: true
                visible: rules.rows.count > 0
                spacing: 0

                TableHeader {
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        spacing: 0
                        Basic.Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "Name" }
                        Basic.Label { Layout.preferredWidth: 220; text: "Email" }
                        Basic.Label { Layout.preferredWidth: 140; text: "Phone" }
                        Basic.Label { Layout.preferredWidth: 90; text: "Type" }
                        Item { Layout.preferredWidth: 24 }
                    }
                }
                Repeater {
                    model: rules.rows
                    delegate: TableRow {
                        id: row
                        required property int index
                        required property string personId
                        required property string name
                        required property bool archived
                        required property string business
                        required property string email
                        required property string phone
                        required property string type
                        required property bool selected
                        objectName: "customerRow" + index
                        Layout.fillWidth: true
                        implicitHeight: Math.max(48, cells.implicitHeight + 16)
                        selected: row.selected
                        Accessible.name: row.name
                        onActivated: rules.select(row.personId)

                        RowLayout {
                            id: cells
                            x: row.leftPadding
                            y: Math.round((row.height - height) / 2)
                            width: row.availableWidth
                            spacing: 0
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                spacing: 2
                                RowLayout {
                                    spacing: 6
                                    Layout.fillWidth: true
                                    Basic.Label {
                                        objectName: "customerName"
                                        Layout.minimumWidth: 0
                                        Layout.fillWidth: !row.archived
                                        text: row.name
                                        textFormat: Text.PlainText
                                        font.weight: Font.Medium
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        objectName: "customerArchived"
                                        visible: row.archived
                                        text: "Archived"
                                        font: Theme.fontCaption
                                        color: Theme.textSecondary
                                    }
                                    Item { Layout.fillWidth: row.archived }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: row.business !== ""
                                    text: row.business
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.fontCaption
                                    color: Theme.textSecondary
                                }
                            }
                            Basic.Label {
                                objectName: "customerEmail"
                                Layout.preferredWidth: 220
                                text: row.email
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Basic.Label {
                                objectName: "customerPhone"
                                Layout.preferredWidth: 140
                                text: row.phone
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Basic.Label {
                                objectName: "customerType"
                                Layout.preferredWidth: 90
                                text: row.type
                            }
                            Item {
                                Layout.preferredWidth: 24
                                implicitHeight: 16
                                Symbol {
                                    anchors.centerIn: parent
                                    symbol: "chevron.right"
                                    tint: "textTertiary"
                                    size: 12
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The trailing overlay: the add panel, or the chosen contact's drawer ----
    // It starts below the header, whose "New customer" stays within reach.
    Item {
        id: overlay
        anchors { top: parent.top; topMargin: header.height + 44; bottom: parent.bottom; right: parent.right }
        width: rules.adding ? 440 : (rules.selectedId !== "" ? 360 : 0)
        clip: false

        Loader {
            id: addLoader
            objectName: "customerAddLoader"
            anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
            width: 440
            active: rules.adding
            sourceComponent: CustomerAddPanel {
                rules: page.rules
            }
            onLoaded: addSlide.restart()
            NumberAnimation {
                id: addSlide
                target: addLoader.item
                property: "x"
                from: 440
                to: 0
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        // A fresh drawer for each contact chosen: its edit buffer never carries over.
        Repeater {
            model: !rules.adding && rules.selectedId !== "" ? [rules.selectedId] : []
            delegate: CustomerDetail {
                required property string modelData
                anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
                services: page.services
                shell: page.shell
                personId: modelData
                onCloseRequested: page.rules.closeDrawer()
            }
        }
    }

    Alert {
        objectName: "customersImportAlert"
        shown: rules.importShown
        title: rules.importTitle
        message: rules.importMessage
        primaryText: rules.importAction !== "" ? rules.importAction : "OK"
        cancelText: rules.importAction !== "" ? "Cancel" : ""
        onPrimary: rules.importAction !== "" ? rules.confirmImport() : rules.dismissImport()
        onCancel: rules.dismissImport()
    }
}
