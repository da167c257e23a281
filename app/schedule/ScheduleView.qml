pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls
import Vorstel.Design
import Vorstel.Shell
import Vorstel.Schedule

// "Schedule": the books' recurring items as a forecast: a "GOING OUT" and a "COMING IN" card, each
// by day of the month and closed by its monthly total (a card without items is left out), then the
// monthly net. Each row's trash button deletes it at once. "Add Recurring Entry" at the foot opens
// the coming-up entry sheet. "Done" emits `done`: the page's host pops it. Every rule lives in
// ScheduleModel.
Rectangle {
    id: view
    required property ScreenServices services
    readonly property alias schedule: schedule
    signal done()
    color: "#FAFAFA"

    ScheduleModel {
        id: schedule
        objectName: "scheduleModel"
        services: view.services
    }

    component Card: ColumnLayout {
        id: card
        property string heading
        property var rows
        property string total
        property string namePrefix
        Layout.fillWidth: true
        spacing: 10
        Text {
            Layout.leftMargin: 4
            text: card.heading
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1
            color: "#6E6E73"
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: cardRows.implicitHeight
            radius: 18
            color: "white"
            border.width: 1
            border.color: "#EBEBEF"
            ColumnLayout {
                id: cardRows
                width: parent.width
                spacing: 0
                Repeater {
                    model: card.rows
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
                            Layout.leftMargin: 16
                            Layout.rightMargin: 12
                            Layout.topMargin: 14
                            Layout.bottomMargin: 14
                            namePrefix: card.namePrefix
                            deletable: true
                            key: entry.key
                            name: entry.name
                            line: entry.line
                            amount: entry.amount
                            onDeleted: key => schedule.remove(key)
                        }
                        Rectangle {
                            visible: entry.index < card.rows.count - 1
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.preferredHeight: 1
                            color: "#EBEBEF"
                        }
                    }
                }
            }
        }
        Text {
            objectName: card.namePrefix + "Total"
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 4
            text: card.total
            font.pixelSize: 13
            font.weight: Font.Medium
            color: "#6E6E73"
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageBar {
            title: "Schedule"
            doneName: "scheduleDone"
            onDone: view.done()
        }
        Flickable {
            id: scroller
            objectName: "scheduleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: cards.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView { flickable: scroller }

            ColumnLayout {
                id: cards
                x: 20
                y: 16
                width: scroller.width - 40
                spacing: 24

                ColumnLayout {
                    objectName: "scheduleEmpty"
                    visible: schedule.nothing
                    Layout.fillWidth: true
                    Layout.topMargin: 60
                    Layout.bottomMargin: 60
                    spacing: 8
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Nothing scheduled"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Add recurring income or bills to forecast your cash flow."
                        font.pixelSize: 14
                        color: "#6E6E73"
                        wrapMode: Text.WordWrap
                    }
                }
                Card {
                    objectName: "goingOutCard"
                    visible: !schedule.empty
                    heading: "GOING OUT"
                    rows: schedule.cards
                    total: schedule.outTotal
                    namePrefix: "scheduleOut"
                }
                Card {
                    objectName: "comingInCard"
                    visible: schedule.incoming.count > 0
                    heading: "COMING IN"
                    rows: schedule.incoming
                    total: schedule.inTotal
                    namePrefix: "scheduleIn"
                }
                RowLayout {
                    visible: !schedule.nothing
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    Text {
                        text: "Monthly net"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "#6E6E73"
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "monthlyNet"
                        text: schedule.netText
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        color: schedule.netPositive ? "#34C759" : "black"
                    }
                }
                Text {
                    objectName: "scheduleProblem"
                    visible: schedule.problem !== ""
                    Layout.fillWidth: true
                    text: schedule.problem
                    font: Theme.fontCaption
                    color: Theme.destructive
                    wrapMode: Text.WordWrap
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#EBEBEF"
        }
        AddPill {
            objectName: "scheduleAdd"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 16
            text: "Add Recurring Entry"
            onClicked: sheetHost.open()
        }
    }

    EntrySheetHost {
        id: sheetHost
        objectName: "scheduleComingUpLoader"
        services: view.services
        kind: "comingUp"
    }
}
