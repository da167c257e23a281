pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// Every shared desktop control in its states, on one page: for looking at the controls side by
// side (and for screenshots). The page owns the values the controls show, as a screen would.
Rectangle {
    id: gallery
    width: 1320
    height: 860
    color: Theme.background

    property string payment: "Choose…"
    property string period: "This month"
    property string tab: "Invoices"
    property date day: new Date(2024, 1, 10)
    property string query: ""
    property int page: 1
    property int selectedRow: 1

    component Caption: Text {
        font: Theme.fontOverline
        color: Theme.textSecondary
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        // Inputs.
        ColumnLayout {
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.alignment: Qt.AlignTop
            spacing: 14

            Caption { text: "SELECTION" }
            FormField {
                Layout.fillWidth: true
                label: "Paid from"
                Select {
                    Layout.fillWidth: true
                    options: ["Choose…", "Cash", "Business card", "Bank account"]
                    selection: gallery.payment
                    placeholder: "Choose…"
                    onChosen: option => gallery.payment = option
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Tax"
                Select {
                    Layout.fillWidth: true
                    options: ["GST 10%", "GST free", "Input taxed"]
                    selection: "GST 10%"
                }
            }
            RowLayout {
                spacing: 10
                MenuPicker {
                    options: ["This month", "Last month", "This year"]
                    selection: gallery.period
                    icon: "calendar"
                    onChosen: option => gallery.period = option
                }
                PillPicker { options: [] }
            }
            PillPicker {
                options: ["Invoices", "Quotes", "Recurring"]
                selection: gallery.tab
                onChosen: option => gallery.tab = option
            }

            Caption { text: "DATE AND TEXT" }
            FormField {
                Layout.fillWidth: true
                label: "Date"
                DateField {
                    Layout.fillWidth: true
                    selection: gallery.day
                    onChosen: date => gallery.day = date
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Description"
                Field { Layout.fillWidth: true; placeholderText: "What was it for?" }
            }
            FormField {
                Layout.fillWidth: true
                label: "Reference"
                Field { Layout.fillWidth: true; text: "INV-0042" }
            }
            FormField {
                Layout.fillWidth: true
                label: "PIN"
                Field { Layout.fillWidth: true; text: "123456"; echoMode: TextInput.Password }
            }
            SearchField {
                Layout.fillWidth: true
                text: gallery.query
                prompt: "Search transactions"
                onEdited: text => gallery.query = text
            }
            SearchField {
                Layout.fillWidth: true
                text: "coffee"
                prompt: "Search transactions"
            }
        }

        // Buttons, badges, table.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 14

            Caption { text: "BUTTONS" }
            RowLayout {
                spacing: 10
                PrimaryButton { text: "Save" }
                PrimaryButton { text: "Save"; enabled: false }
                SecondaryButton { text: "Cancel" }
                SecondaryButton { text: "Cancel"; enabled: false }
                PressButton { contentItem: Text { text: "Bare"; font: Theme.fontBody } }
                CloseButton {}
            }
            RowLayout {
                spacing: 10
                PrimaryButton { text: "Import"; symbol: "arrow.down.doc" }
                PrimaryButton { text: "Delete"; destructive: true }
                PrimaryButton { text: "Continue"; enabled: false }
            }
            RowLayout {
                spacing: 16
                ToggleSwitch { text: "Split across categories"; checked: true }
                ToggleSwitch { text: "Off" }
                ToggleSwitch { text: "Disabled"; enabled: false }
                CheckBox { checked: true; enabled: false; Accessible.name: "Disabled tick box" }
            }
            RowLayout {
                spacing: 8
                Badge { text: "Paid"; color: Theme.textPrimary }
                Badge { text: "Overdue"; color: Theme.destructive }
                Badge { text: "Due soon"; color: Theme.warning }
                Badge { text: "Draft" }
                Badge { text: "" ; color: Theme.destructive }
            }

            Caption { text: "TABLE" }
            Card {
                Layout.fillWidth: true
                Layout.preferredHeight: table.implicitHeight
                ColumnLayout {
                    id: table
                    width: parent.width
                    spacing: 0
                    TableHeader {
                        Layout.fillWidth: true
                        contentItem: RowLayout {
                            Basic.Label { text: "Name"; Layout.preferredWidth: 190 }
                            Basic.Label { text: "Category"; Layout.fillWidth: true }
                            Basic.Label { text: "Amount"; Layout.preferredWidth: 80 }
                            Item { Layout.preferredWidth: 30 }
                        }
                    }
                    Repeater {
                        model: [
                            { title: "Bean Street Cafe", category: "Meals", amount: "−$12.50", income: false },
                            { title: "Acme Consulting", category: "Client work", amount: "$1,200.00", income: true },
                            { title: "Officeworks", category: "Supplies", amount: "−$86.10", income: false },
                            { title: "Refund", category: "", amount: "$20.00", income: true },
                        ]
                        TableRow {
                            id: galleryRow
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            selected: gallery.selectedRow === index
                            onActivated: gallery.selectedRow = index
                            contentItem: RowLayout {
                                RowLayout {
                                    Layout.preferredWidth: 190
                                    Layout.maximumWidth: 190
                                    spacing: 10
                                    RowIcon { title: galleryRow.modelData.title; category: galleryRow.modelData.category; income: galleryRow.modelData.income }
                                    Basic.Label { text: galleryRow.modelData.title; font.weight: Font.Medium; Layout.fillWidth: true; elide: Text.ElideRight }
                                }
                                Basic.Label { text: galleryRow.modelData.category; Layout.fillWidth: true; color: Theme.textSecondary }
                                Basic.Label { text: galleryRow.modelData.amount; Layout.preferredWidth: 80 }
                                RevealOnRow {
                                    Layout.preferredWidth: 30
                                    contentItem: Basic.Label { text: "Edit"; color: Theme.textSecondary }
                                }
                            }
                        }
                    }
                    Pager {
                        Layout.fillWidth: true
                        Layout.margins: 12
                        page: gallery.page
                        pageCount: 3
                        leading: Basic.Label { text: "4 of 12 entries" }
                        onPageRequested: page => gallery.page = page
                    }
                }
            }
            Pager {
                Layout.fillWidth: true
                page: 0
                pageCount: 0
                leading: Basic.Label { text: "No entries" }
            }
        }

        Drawer {
            Layout.fillHeight: true
            title: "New category"
            subtitle: "Group spending the way you think about it"
            ColumnLayout {
                width: parent.width
                spacing: 14
                FormField {
                    Layout.fillWidth: true
                    label: "Name"
                    Field { Layout.fillWidth: true; placeholderText: "Category name" }
                }
                Card {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    Text {
                        anchors.centerIn: parent
                        text: "A card"
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }
}
