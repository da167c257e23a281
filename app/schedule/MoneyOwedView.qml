pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Money Owed to Me": a card per invoice of the books (who, what for, when due, what is owed, and
// "Mark Paid" while something is left to pay), and "Add Money Owed" at the foot, which opens the
// entry sheet over the window. Every rule lives in MoneyOwedModel.
Item {
    id: view
    required property ScreenServices services
    readonly property alias owed: owed

    MoneyOwedModel {
        id: owed
        objectName: "moneyOwedModel"
        services: view.services
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "moneyOwedList"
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
                spacing: 12

                ColumnLayout {
                    objectName: "moneyOwedEmpty"
                    visible: owed.empty
                    Layout.fillWidth: true
                    Layout.topMargin: 60
                    Layout.bottomMargin: 60
                    spacing: 6
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "No money owed to you"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Track outstanding payments and client debts here."
                        font.pixelSize: 13
                        color: "#6E6E73"
                        wrapMode: Text.WordWrap
                    }
                }
                Repeater {
                    model: owed.cards
                    delegate: MoneyOwedCard {
                        Layout.fillWidth: true
                        onMarkPaid: key => owed.markPaid(key)
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#E5E5EA"
        }
        AddPill {
            objectName: "addMoneyOwed"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: "Add Money Owed"
            onClicked: sheetHost.open()
        }
    }

    EntrySheetHost {
        id: sheetHost
        objectName: "addMoneyOwedLoader"
        services: view.services
        kind: "moneyOwed"
    }
}
