pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Schedule

// "Coming Up": a card per recurring item of the books, by day of the month (the direction's
// arrow, the name, when it next falls and how often, the amount), and "Add Recurring Entry" at the
// foot, which opens the entry sheet over the window. Cards do nothing when clicked. Every rule
// lives in ComingUpModel.
Item {
    id: view
    required property ScreenServices services
    readonly property alias comingUp: comingUp

    ComingUpModel {
        id: comingUp
        objectName: "comingUpModel"
        services: view.services
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "comingUpList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: cards.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            ColumnLayout {
                id: cards
                x: 20
                y: 16
                width: scroller.width - 40
                spacing: 12

                ColumnLayout {
                    objectName: "comingUpEmpty"
                    visible: comingUp.empty
                    Layout.fillWidth: true
                    Layout.topMargin: 60
                    Layout.bottomMargin: 60
                    spacing: 6
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Nothing coming up"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Add recurring income or upcoming bills to track your schedule."
                        font.pixelSize: 13
                        color: "#6E6E73"
                        wrapMode: Text.WordWrap
                    }
                }
                Repeater {
                    model: comingUp.cards
                    delegate: Rectangle {
                        id: card
                        required property string name
                        required property string schedule
                        required property bool income
                        required property string amount
                        objectName: "comingUpCard"
                        Layout.fillWidth: true
                        implicitHeight: cardRow.implicitHeight + 28
                        radius: 12
                        color: "white"
                        border.width: 1
                        border.color: "#E5E5EA"

                        RowLayout {
                            id: cardRow
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            anchors.topMargin: 14
                            anchors.bottomMargin: 14
                            spacing: 10
                            Text {
                                objectName: "comingUpArrow"
                                text: card.income ? "\u2191" : "\u2193"
                                font.pixelSize: 16
                                font.weight: Font.Bold
                                color: card.income ? "#248A3D" : "black"
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    objectName: "comingUpName"
                                    Layout.fillWidth: true
                                    text: card.name
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: "black"
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "comingUpSchedule"
                                    text: card.schedule
                                    font.pixelSize: 13
                                    color: "#6E6E73"
                                }
                            }
                            Text {
                                objectName: "comingUpAmount"
                                text: card.amount
                                font.pixelSize: 16
                                font.weight: Font.Bold
                                color: "black"
                            }
                        }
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
            objectName: "addComingUp"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: "Add Recurring Entry"
            onClicked: sheetHost.open()
        }
    }

    EntrySheetHost {
        id: sheetHost
        objectName: "addComingUpLoader"
        services: view.services
        kind: "comingUp"
    }
}
