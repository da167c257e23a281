pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls

// "Design gallery": every shared control and design component in one scrolling window, with fixed
// sample values and the live values it owns (as a screen would own them). Above, the desktop
// controls (ControlsGallery); below, the orbs and the design components. `orbsPaused` stills every
// orb of the page (for screenshots).
Basic.ApplicationWindow {
    id: window
    objectName: "designGallery"
    title: "Design gallery"
    width: 1360
    height: 820
    minimumWidth: 800
    minimumHeight: 500
    visible: true
    color: Theme.background
    // Brought to the front whenever it is shown again.
    onVisibleChanged: if (visible) {
        raise()
        requestActivate()
    }

    property bool orbsPaused: false
    property int segment: 1
    property string chip: "Food"
    property string amount: ""
    property string search: ""
    property string question: ""
    property string lastQuestion: ""
    property bool notify: true
    property string profileName: "Acme Co"

    component Caption: Text {
        font: Theme.fontOverline
        color: Theme.textSecondary
    }

    Shortcut {
        sequence: "Ctrl+W"
        onActivated: window.close()
    }

    Basic.ScrollView {
        id: scroller
        objectName: "galleryScroll"
        anchors.fill: parent
        contentWidth: page.implicitWidth
        contentHeight: page.implicitHeight
        clip: true

        ColumnLayout {
            id: page
            width: implicitWidth
            spacing: 0

            ControlsGallery {
                Layout.preferredWidth: 1320
                Layout.preferredHeight: 860
            }

            GridLayout {
                Layout.margins: 24
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 24
                rowSpacing: 14

                // Orbs, badges and the empty state.
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 400
                    Layout.maximumWidth: 400
                    spacing: 14

                    Caption { text: "THINKING ORBS" }
                    Grid {
                        columns: 5
                        spacing: 12
                        Repeater {
                            model: ["working", "searching", "solving", "listening", "connecting", "weaving", "composing",
                                "breathing", "shaping"]
                            ThinkingOrbView {
                                required property string modelData
                                objectName: "galleryOrb"
                                orbState: modelData
                                size: 40
                                paused: window.orbsPaused
                            }
                        }
                    }
                    AgentStatusBadge {
                        orbState: "breathing"
                        paused: window.orbsPaused
                    }
                    Caption { text: "STATUS" }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: ["Draft", "Sent", "Open", "Paid", "Overdue", "Paused"]
                            StatusBadge {
                                required property string modelData
                                status: modelData
                            }
                        }
                    }
                    Caption { text: "EMPTY STATE" }
                    EmptyStateView {
                        Layout.fillWidth: true
                        title: "No invoices yet"
                        message: "Invoices you send show here, with what is paid and what is overdue."
                        actionTitle: "New invoice"
                        hasAction: true
                    }
                    Caption { text: "AVATARS" }
                    Row {
                        spacing: 12
                        AvatarImageView { fallbackText: "émile"; size: 40 }
                        AvatarImageView { fallbackText: "ßtrand"; size: 40 }
                        AvatarImageView { fallbackText: ""; size: 40 }
                        AvatarImageView { fallbackText: "Dana"; size: 56; pictureData: "not a picture" }
                    }
                }

                // Inputs, buttons and the composer.
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 400
                    Layout.maximumWidth: 400
                    spacing: 14

                    Caption { text: "INPUTS" }
                    CurrencyInputField {
                        objectName: "galleryCurrency"
                        text: window.amount
                        onEdited: text => window.amount = text
                    }
                    SearchInputField {
                        objectName: "gallerySearch"
                        Layout.fillWidth: true
                        text: window.search
                        onEdited: text => window.search = text
                    }
                    Caption { text: "CHOICES" }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: ["Food", "Travel", "Office"]
                            CategoryChip {
                                required property string modelData
                                title: modelData
                                selected: window.chip === modelData
                                onClicked: window.chip = modelData
                            }
                        }
                    }
                    SegmentedControl {
                        objectName: "gallerySegments"
                        Layout.fillWidth: true
                        options: ["Week", "Month", "Year"]
                        selectedIndex: window.segment
                        onSelected: index => window.segment = index
                    }
                    Caption { text: "BUTTON STYLES" }
                    StyledButton {
                        objectName: "galleryGlow"
                        Layout.fillWidth: true
                        text: "Send reminder"
                    }
                    StyledButton {
                        objectName: "gallerySecondaryStyle"
                        Layout.fillWidth: true
                        buttonStyle: "secondary"
                        text: "Not now"
                    }
                    Caption { text: "ASSISTANT" }
                    AskComposer {
                        objectName: "galleryComposer"
                        Layout.fillWidth: true
                        text: window.question
                        onEdited: text => window.question = text
                        onSubmitted: question => window.lastQuestion = question
                    }
                    Text {
                        objectName: "galleryLastQuestion"
                        Layout.fillWidth: true
                        text: window.lastQuestion === "" ? "Nothing asked yet" : "Asked: " + window.lastQuestion
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }

                // Cards and rows.
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 400
                    Layout.maximumWidth: 400
                    spacing: 14

                    Caption { text: "SUMMARY" }
                    SummaryCard {
                        objectName: "gallerySummary"
                        Layout.fillWidth: true
                        income: 1234.5
                        expenses: 80
                        net: 1154.5
                    }
                    Caption { text: "ROWS" }
                    Card {
                        Layout.fillWidth: true
                        implicitHeight: rows.implicitHeight
                        ColumnLayout {
                            id: rows
                            width: parent.width
                            spacing: 0
                            TransactionRow {
                                Layout.fillWidth: true
                                title: "Client payment"
                                subtitle: "Invoice INV-0042"
                                amount: 1250.4
                                income: true
                            }
                            TransactionRow {
                                Layout.fillWidth: true
                                title: "Coffee"
                                subtitle: "Meals"
                                amount: 7
                            }
                            PersonRow {
                                Layout.fillWidth: true
                                name: "émile Laurent"
                                businessName: "Laurent & Fils"
                                roleDescription: "Customer"
                            }
                        }
                    }
                    Card {
                        Layout.fillWidth: true
                        implicitHeight: menuRows.implicitHeight
                        ColumnLayout {
                            id: menuRows
                            width: parent.width
                            spacing: 0
                            BusinessMenuRow {
                                Layout.fillWidth: true
                                icon: "building.2"
                                title: "Business profile"
                                detail: "Acme Co"
                            }
                            BusinessMenuRow {
                                Layout.fillWidth: true
                                icon: "globe"
                                title: "Country & tax"
                                detail: "Australia"
                                badgeText: "Set up"
                            }
                        }
                    }
                }

                // Headers, tiles and the remaining rows and cards.
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 400
                    Layout.maximumWidth: 400
                    spacing: 14

                    LargeHeader {
                        Layout.fillWidth: true
                        title: "Money"
                        subtitle: "December so far"
                        trailingIcon: "plus"
                        hasTrailingAction: true
                    }
                    SectionHeader {
                        Layout.fillWidth: true
                        title: "Recent activity"
                        actionTitle: "See all"
                        hasAction: true
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        MetricTile {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            symbol: "banknote"
                            title: "Owed to you"
                            detail: "$2,340"
                        }
                        SingleNumberCard {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            headline: "Spent this month"
                            value: "$1,154"
                            explanation: "Less than November"
                        }
                    }
                    CardBackground {
                        objectName: "galleryGroupedCard"
                        Layout.fillWidth: true
                        cornerRadius: 18
                        borderColor: Theme.border
                        backgroundColor: Theme.surface
                        implicitHeight: grouped.implicitHeight
                        ColumnLayout {
                            id: grouped
                            width: parent.width
                            spacing: 0
                            SelectionRow {
                                Layout.fillWidth: true
                                symbol: "person.2"
                                title: "Team"
                                detail: "3 people"
                            }
                            ToggleRow {
                                Layout.fillWidth: true
                                Layout.leftMargin: 14
                                Layout.rightMargin: 14
                                title: "Payment reminders"
                                subtitle: "Three days before a bill is due"
                                checked: window.notify
                                onToggled: on => window.notify = on
                            }
                        }
                    }
                    TopCapsule {
                        title: "Ask Vorstel"
                        leadingIcon: "sparkles"
                        trailingIcon: "chevron.down"
                    }
                    ProfileTextField {
                        Layout.fillWidth: true
                        label: "Business name"
                        text: window.profileName
                        onEdited: text => window.profileName = text
                    }
                }
            }
        }
    }
}
