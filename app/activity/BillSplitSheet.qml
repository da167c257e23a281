pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Books
import Vorstel.Activity

// "Split Bill": an expense shared in equal parts with friends, as a casual IOU: the person's share
// and what the friends still owe, the number of ways (2 to 5), and each friend with a tick for
// "Paid you back". Nothing is kept before "Save Split"; "Cancel" or Escape leave the stored split
// as it was. A refusal keeps the sheet open with the reason. Every rule lives in BillSplitModel.
Item {
    id: sheet
    required property ScreenServices services
    required property string key
    readonly property alias rules: rules
    signal closed()

    function close() { book.close() }

    BillSplitModel {
        id: rules
        objectName: "billSplitRules"
        services: sheet.services
        key: sheet.key
    }

    BookSheet {
        id: book
        cardName: "billSplitSheet"
        sheetWidth: 440
        firstFocus: saveButton
        onClosed: sheet.closed()

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(cancelButton.implicitHeight, titleText.implicitHeight)
            PressButton {
                id: cancelButton
                objectName: "billSplitCancel"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: book.close()
                contentItem: Text {
                    text: "Cancel"
                    font.pixelSize: 15
                    color: "black"
                }
            }
            Text {
                id: titleText
                anchors.centerIn: parent
                text: "Split Bill"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
            PressButton {
                id: saveButton
                objectName: "billSplitSave"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onClicked: if (rules.save()) book.close()
                contentItem: Text {
                    text: "Save Split"
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: "black"
                }
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(sections.implicitHeight, Math.max(200, sheet.Window.height - 160))
            contentWidth: width
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView { flickable: scroller }

            ColumnLayout {
                id: sections
                width: scroller.width
                spacing: 12

                SheetCard {
                    Caption {
                        text: "CASUAL BILL SPLIT & IOU"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: rules.title
                                font.pixelSize: 16
                                font.weight: Font.Bold
                                color: "black"
                                elide: Text.ElideRight
                            }
                            Text {
                                text: rules.category
                                font.pixelSize: 13
                                color: "#8E8E93"
                            }
                        }
                        Text {
                            objectName: "billSplitAmount"
                            text: rules.amount
                            font.pixelSize: 22
                            font.weight: Font.Bold
                            color: "black"
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        Layout.preferredHeight: 1
                        color: "#EBEBEF"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 2
                            Caption {
                                text: "YOUR SHARE"
                            }
                            Text {
                                objectName: "billSplitMyShare"
                                text: rules.myShare
                                font.pixelSize: 20
                                font.weight: Font.Bold
                                color: "black"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 2
                            Caption {
                                text: "FRIENDS OWE YOU"
                            }
                            Text {
                                objectName: "billSplitOwed"
                                text: rules.owed
                                font.pixelSize: 20
                                font.weight: Font.Bold
                                color: rules.settled ? "#34C759" : "#FF9500"
                            }
                        }
                    }
                }

                Caption {
                    Layout.topMargin: 4
                    text: "SPLIT HOW MANY WAYS?"
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: [2, 3, 4, 5]
                        delegate: PressButton {
                            id: wayButton
                            required property int modelData
                            readonly property bool chosen: rules.ways === modelData
                            objectName: "billSplitWays" + modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 40
                            focusRadius: 12
                            onClicked: rules.choose(modelData)
                            background: Rectangle {
                                radius: 10
                                color: wayButton.chosen ? "black" : "white"
                                border.width: 1
                                border.color: "#EBEBEF"
                            }
                            contentItem: Text {
                                text: wayButton.modelData + " ways"
                                font.pixelSize: 14
                                font.weight: wayButton.chosen ? Font.Bold : Font.Medium
                                color: wayButton.chosen ? "white" : "black"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }

                Caption {
                    Layout.topMargin: 4
                    text: "FRIENDS & REIMBURSEMENT STATUS"
                }
                SheetCard {
                    padding: 4
                    Repeater {
                        model: rules.members
                        delegate: ColumnLayout {
                            id: member
                            required property int row
                            required property string name
                            required property string share
                            required property bool paid
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: 10
                                spacing: 12
                                PressButton {
                                    objectName: "billSplitToggle"
                                    Accessible.name: member.name + (member.paid ? ", paid you back" : ", pending")
                                    focusRadius: 14
                                    implicitWidth: 26
                                    implicitHeight: 26
                                    onClicked: rules.toggle(member.row)
                                    contentItem: Item {
                                        Rectangle {
                                            objectName: "billSplitTicked"
                                            anchors.centerIn: parent
                                            visible: member.paid
                                            width: 22
                                            height: 22
                                            radius: 11
                                            color: "#34C759"
                                            Symbol {
                                                anchors.centerIn: parent
                                                symbol: "checkmark"
                                                tint: "textInverted"
                                                size: 11
                                            }
                                        }
                                        Rectangle {
                                            anchors.centerIn: parent
                                            visible: !member.paid
                                            width: 22
                                            height: 22
                                            radius: 11
                                            color: "transparent"
                                            border.width: 2
                                            border.color: "#C7C7CC"
                                        }
                                    }
                                }
                                ColumnLayout {
                                    spacing: 1
                                    Text {
                                        objectName: "billSplitName"
                                        text: member.name
                                        font.pixelSize: 15
                                        font.weight: Font.DemiBold
                                        color: "black"
                                    }
                                    Text {
                                        objectName: "billSplitStatus"
                                        text: member.paid ? "Paid you back \u2713" : "Pending transfer"
                                        font.pixelSize: 12
                                        color: member.paid ? "#34C759" : "#8E8E93"
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                Text {
                                    objectName: "billSplitShare"
                                    text: member.share
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    color: "black"
                                }
                            }
                            Rectangle {
                                visible: member.row < rules.members.count - 1
                                Layout.fillWidth: true
                                Layout.leftMargin: 48
                                Layout.preferredHeight: 1
                                color: "#EBEBEF"
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "billSplitProblem"
            Layout.fillWidth: true
            visible: rules.problem !== ""
            text: rules.problem
            font: Theme.fontCaption
            color: Theme.destructive
            wrapMode: Text.WordWrap
        }
    }
}
