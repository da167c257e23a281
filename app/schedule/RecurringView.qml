pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Books
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Recurring": the books' recurring items, "GOING OUT" with its monthly total and "COMING IN", in
// the books' order. "+" opens the coming-up entry sheet; the "…" menu offers "New subscription",
// the monthly subscription sheet. Rows do nothing when clicked. "Done" emits `done`: the page's
// host pops it. Every rule lives in RecurringModel.
Rectangle {
    id: view
    required property ScreenServices services
    readonly property alias recurring: recurring
    signal done()
    color: "white"

    RecurringModel {
        id: recurring
        objectName: "recurringModel"
        services: view.services
    }

    component Section: ColumnLayout {
        id: section
        property string heading
        property string emptyText
        property var rows
        property string namePrefix
        property string total
        Layout.fillWidth: true
        spacing: 14
        Text {
            text: section.heading
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1
            color: "#6E6E73"
        }
        Text {
            objectName: section.namePrefix + "Empty"
            visible: section.rows.count === 0
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            text: section.emptyText
            font.pixelSize: 14
            color: "#6E6E73"
        }
        ColumnLayout {
            visible: section.rows.count > 0
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: section.rows
                delegate: ColumnLayout {
                    id: entry
                    required property int index
                    required property string key
                    required property string name
                    required property string line
                    required property string amount
                    Layout.fillWidth: true
                    spacing: 0
                    RecurringRow {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        namePrefix: section.namePrefix
                        key: entry.key
                        name: entry.name
                        line: entry.line
                        amount: entry.amount
                    }
                    Rectangle {
                        visible: entry.index < section.rows.count - 1
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: "#E5E5EA"
                    }
                }
            }
            Rectangle {
                visible: section.total !== ""
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                Layout.preferredHeight: 1
                color: "#E5E5EA"
            }
            Text {
                objectName: section.namePrefix + "Total"
                visible: section.total !== ""
                text: section.total
                font.pixelSize: 15
                font.weight: Font.Bold
                color: "black"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageBar {
            title: "Recurring"
            doneName: "recurringDone"
            onDone: view.done()
            PressButton {
                objectName: "recurringAdd"
                implicitWidth: 28
                implicitHeight: 28
                Accessible.name: "Add Recurring Entry"
                onClicked: sheetHost.open()
                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "plus"
                        size: 15
                    }
                }
            }
            RowMenuButton {
                objectName: "recurringMore"
                name: "recurringMenu"
                items: ["New subscription"]
                onChosen: subscriptionHost.open()
            }
        }
        Flickable {
            id: scroller
            objectName: "recurringList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 56
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            ColumnLayout {
                id: sections
                x: 24
                y: 16
                width: scroller.width - 48
                spacing: 28
                Section {
                    heading: "GOING OUT"
                    emptyText: "No recurring expenses"
                    rows: recurring.cards
                    namePrefix: "goingOut"
                    total: recurring.empty ? "" : recurring.totalText
                }
                Section {
                    heading: "COMING IN"
                    emptyText: "No recurring income"
                    rows: recurring.incoming
                    namePrefix: "comingIn"
                    total: ""
                }
            }
        }
    }

    EntrySheetHost {
        id: sheetHost
        objectName: "recurringComingUpLoader"
        services: view.services
        kind: "comingUp"
    }
    EntrySheetHost {
        id: subscriptionHost
        objectName: "subscriptionLoader"
        services: view.services
        kind: "subscription"
    }
}
