import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Money
import Vorstel.Entry
import Vorstel.Activity

// The activity list, "Transactions": the entries of the books by day, the newest first, under the
// search, the money in / money out line and the type filter, with the time scope and "Import" at
// the top and "Ask Vorstel" at the foot. A row opens the entry's detail sheet, from which it is
// edited, duplicated, split or deleted. It needs only the services; "Done" emits `done`, and
// "Ask Vorstel" `askRequested` (the host goes back to the chat). Where the host offers a way to add
// money, "+" asks for the chooser (`addRequested`) and the empty list's "Add one by hand" for the
// form sheet itself (`formRequested`). `reset()` starts afresh: All Time, All and no search. Every
// rule lives in ActivityListModel.
Item {
    id: page
    required property ScreenServices services
    // Hosts that offer a way to add money set it and answer `addRequested` (the chooser) and
    // `formRequested` (the form sheet).
    property bool canAdd: false
    property bool showDone: true
    readonly property alias list: list
    signal done()
    signal askRequested()
    signal addRequested()
    signal formRequested()

    function reset() {
        list.reset()
        detailHost.key = ""
        editHost.key = ""
        importHost.active = false
    }
    function openDetail(key) {
        detailHost.key = key
    }

    ActivityListModel {
        id: list
        objectName: "activityList"
        services: page.services
    }

    Rectangle {
        anchors.fill: parent
        color: "#FAFAFA"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            spacing: 8
            Text {
                objectName: "activityPageTitle"
                Layout.fillWidth: true
                text: "Transactions"
                font: Theme.fontTitle
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            // The time scope: a badge that turns black while a scope is in force.
            PressButton {
                id: scopeButton
                objectName: "activityScopeButton"
                Accessible.name: "Filter Activity"
                focusRadius: 10
                implicitWidth: 34
                implicitHeight: 30
                onClicked: scopeMenu.popup(scopeButton, 0, scopeButton.height + 4)
                background: Rectangle {
                    objectName: "activityScopeBadge"
                    radius: 10
                    color: list.scope === "All Time" ? "#F4F4F6" : "black"
                }
                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        symbol: list.scope === "All Time" ? "line.3.horizontal" : "line.3.horizontal.decrease.circle.fill"
                        tint: list.scope === "All Time" ? "textPrimary" : "textInverted"
                        size: 14
                    }
                }
            }
            PressButton {
                objectName: "activityImport"
                Accessible.name: "Import Bank Statement"
                focusRadius: 10
                implicitHeight: 30
                onClicked: importHost.active = true
                background: Rectangle {
                    radius: 10
                    color: "#F4F4F6"
                }
                contentItem: RowLayout {
                    spacing: 5
                    Symbol {
                        Layout.leftMargin: 10
                        symbol: "square.and.arrow.down"
                        size: 13
                    }
                    Text {
                        Layout.rightMargin: 10
                        text: "Import"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                }
            }
            PressButton {
                objectName: "activityDone"
                visible: page.showDone
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }

        // The search box, with a clear button while it holds anything.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            implicitHeight: 40
            radius: 12
            color: "#F4F4F6"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 8
                Symbol {
                    symbol: "magnifyingglass"
                    tint: "textSecondary"
                    size: 15
                }
                Basic.TextField {
                    id: searchField
                    objectName: "activitySearch"
                    Layout.fillWidth: true
                    placeholderText: "Search activity by merchant, category, amount\u2026"
                    placeholderTextColor: "#8E8E93"
                    color: "black"
                    // The hint stays whole in a narrow window: the type shrinks (not below 12) before
                    // the hint would be cut.
                    font.pixelSize: Math.max(12, Math.min(15, Math.floor(15 * width / Math.max(1, hintMetrics.advanceWidth))))
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    text: list.searchText
                    onTextEdited: list.searchText = text
                    TextMetrics {
                        id: hintMetrics
                        font.pixelSize: 15
                        text: searchField.placeholderText
                    }
                    FocusRing {
                        shown: searchField.activeFocus
                        radius: 8
                    }
                }
                PressButton {
                    objectName: "activitySearchClear"
                    visible: list.searchText !== ""
                    Accessible.name: "Clear search"
                    focusRadius: 10
                    onClicked: list.searchText = ""
                    contentItem: Symbol {
                        symbol: "xmark.circle.fill"
                        tint: "textSecondary"
                        size: 15
                    }
                }
            }
        }

        Text {
            objectName: "activitySummary"
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 20
            Layout.topMargin: 10
            text: list.summary
            font: Theme.fontCaptionMedium
            color: Theme.textSecondary
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            implicitHeight: 42
            radius: 21
            color: "#F4F4F6"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 4
                spacing: 4
                Repeater {
                    model: [["all", "All"], ["income", "Money in"], ["expense", "Money out"]]
                    delegate: FilterSegment {
                        required property var modelData
                        objectName: "activityFilter_" + modelData[0]
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: modelData[1]
                        selected: list.filter === modelData[0]
                        onClicked: list.filter = modelData[0]
                    }
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "activityScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 4
            clip: true
            contentWidth: width
            contentHeight: (list.empty ? emptyState.implicitHeight + 80 : rowsColumn.implicitHeight) + 96
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView { flickable: scroller }

            ColumnLayout {
                id: rowsColumn
                x: 20
                width: scroller.width - 40
                spacing: 0
                visible: !list.empty
                Repeater {
                    model: list.rows
                    delegate: ActivityRow {
                        Layout.fillWidth: true
                        onChosen: key => page.openDetail(key)
                    }
                }
            }

            // Nothing to show: what was searched for, or the ways to start.
            ColumnLayout {
                id: emptyState
                objectName: "activityEmpty"
                visible: list.empty
                x: 20
                y: 60
                width: scroller.width - 40
                spacing: 10
                Text {
                    objectName: "activityEmptyTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: list.emptyTitle
                    font: Theme.fontHeadline
                    color: Theme.textPrimary
                    wrapMode: Text.WordWrap
                }
                PressButton {
                    objectName: "activityClearSearch"
                    visible: list.searching
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: list.searchText = ""
                    contentItem: Text {
                        text: "Clear search"
                        font: Theme.fontBodyBold
                        color: Theme.textPrimary
                    }
                }
                Text {
                    visible: !list.searching
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Share a bank statement and I\u2019ll fill this in."
                    font: Theme.fontBody
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                }
                PrimaryButton {
                    objectName: "activityImportStatement"
                    visible: !list.searching
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    text: "Import a statement"
                    onClicked: importHost.active = true
                }
                PressButton {
                    objectName: "activityAddByHand"
                    visible: !list.searching && page.canAdd
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: page.formRequested()
                    contentItem: Text {
                        text: "Add one by hand"
                        font: Theme.fontBodyBold
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }

    // The floating bar: back to the chat, and (where the host offers it) the way to add money.
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 16
        spacing: 10
        PressButton {
            objectName: "activityAsk"
            Layout.fillWidth: true
            implicitHeight: 52
            focusRadius: 26
            onClicked: page.askRequested()
            background: Rectangle {
                radius: 26
                color: Theme.textPrimary
            }
            contentItem: RowLayout {
                spacing: 8
                Symbol {
                    Layout.leftMargin: 20
                    symbol: "sparkles"
                    tint: "textInverted"
                    size: 15
                }
                Text {
                    Layout.fillWidth: true
                    text: "Ask Vorstel"
                    font: Theme.fontBodyBold
                    color: Theme.textInverted
                }
                Symbol {
                    Layout.rightMargin: 20
                    symbol: "mic"
                    tint: "textInverted"
                    size: 15
                }
            }
        }
        PressButton {
            objectName: "activityAdd"
            visible: page.canAdd
            Accessible.name: "Add money in or out"
            implicitWidth: 52
            implicitHeight: 52
            focusRadius: 26
            onClicked: page.addRequested()
            background: Rectangle {
                radius: 26
                color: Theme.textPrimary
            }
            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    symbol: "plus"
                    tint: "textInverted"
                    size: 18
                }
            }
        }
    }

    // A time scope of the menu, ticked while it is in force.
    component ScopeItem: ScopeMenuItem {
        objectName: "activityScope_" + text
        checkedMark: list.scope === text
        onTriggered: list.scope = text
    }
    // The keys go back to where they were (the badge) once a scope is picked or the menu closes.
    FocusReturn {
        id: scopeReturn
    }
    Menu {
        id: scopeMenu
        objectName: "activityScopeMenu"
        onAboutToShow: scopeReturn.remember(page.Window.activeFocusItem)
        onClosed: scopeReturn.giveBack()
        Text {
            leftPadding: 10
            topPadding: 4
            bottomPadding: 4
            text: "Timeframe"
            font: Theme.fontCaption
            color: Theme.textSecondary
        }
        ScopeItem { text: "All Time" }
        ScopeItem { text: "Day" }
        ScopeItem { text: "Week" }
        ScopeItem { text: "Fortnight" }
        ScopeItem { text: "Month" }
        ScopeItem { text: "Year" }
    }

    // The detail sheet of the entry chosen, made anew for every entry.
    Loader {
        id: detailHost
        objectName: "activityDetailLoader"
        property string key
        active: key !== ""
        sourceComponent: ActivityDetailSheet {
            services: page.services
            key: detailHost.key
            onClosed: detailHost.key = ""
            onEditRequested: {
                const chosen = detailHost.key
                close()
                editHost.key = chosen
            }
        }
    }
    // Correcting an entry: the keypad entry sheet in its correcting form, over the window.
    Loader {
        id: editHost
        objectName: "activityEditLoader"
        property string key
        active: key !== ""
        sourceComponent: KeypadEntrySheet {
            services: page.services
            editingId: editHost.key
            onClosed: editHost.key = ""
        }
    }
    Loader {
        id: importHost
        objectName: "activityImportLoader"
        active: false
        sourceComponent: ImportStatementSheet {
            services: page.services
            onClosed: importHost.active = false
        }
    }
}
