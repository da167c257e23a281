import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Books
import Vorstel.Activity

// "Transaction": one entry in full over the window (read when the sheet opens): the amount (struck
// previous amount and "EDITED" for a corrected one), title and date; its details; every change of
// its amount; the bill split of an expense; "Edit" and "More" (Duplicate, Delete). "Done" or Escape
// close it. A refused duplicate or delete keeps it open with the reason. Every rule lives in
// ActivityDetailModel.
Item {
    id: sheet
    required property ScreenServices services
    required property string key
    readonly property alias rules: rules
    signal closed()
    signal editRequested()

    function close() { book.close() }

    ActivityDetailModel {
        id: rules
        objectName: "activityDetailRules"
        services: sheet.services
        key: sheet.key
    }

    BookSheet {
        id: book
        cardName: "activityDetailSheet"
        sheetWidth: 440
        firstFocus: doneButton
        onClosed: sheet.closed()

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(doneButton.implicitHeight, titleText.implicitHeight)
            PressButton {
                id: doneButton
                objectName: "activityDetailDone"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: book.close()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: "black"
                }
            }
            Text {
                id: titleText
                anchors.centerIn: parent
                text: "Transaction"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "black"
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(cards.implicitHeight, Math.max(200, sheet.Window.height - 200))
            contentWidth: width
            contentHeight: cards.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView { flickable: scroller }

            ColumnLayout {
                id: cards
                width: scroller.width
                spacing: 12

                SheetCard {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        RowLayout {
                            visible: rules.edited
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 6
                            Text {
                                objectName: "activityDetailPrevious"
                                text: rules.previous
                                font.pixelSize: 14
                                font.strikeout: true
                                color: "#8E8E93"
                            }
                            Rectangle {
                                implicitWidth: editedText.implicitWidth + 10
                                implicitHeight: editedText.implicitHeight + 4
                                radius: 5
                                color: "#F4F4F6"
                                Text {
                                    id: editedText
                                    objectName: "activityDetailEdited"
                                    anchors.centerIn: parent
                                    text: "EDITED"
                                    font.pixelSize: 10
                                    font.weight: Font.Bold
                                    color: "#8E8E93"
                                }
                            }
                        }
                        Text {
                            objectName: "activityDetailAmount"
                            Layout.alignment: Qt.AlignHCenter
                            text: rules.amount
                            font.pixelSize: 34
                            font.weight: Font.Bold
                            color: "black"
                        }
                        Text {
                            objectName: "activityDetailTitle"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: rules.title
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: "black"
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            objectName: "activityDetailDate"
                            Layout.alignment: Qt.AlignHCenter
                            text: rules.date
                            font.pixelSize: 13
                            color: "#8E8E93"
                        }
                    }
                }

                SheetCard {
                    objectName: "activityDetailRows"
                    padding: 6
                    DetailRow {
                        objectName: "detailCategory"
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        title: "Category"
                        value: rules.category
                    }
                    DetailRow {
                        objectName: "detailGst"
                        visible: rules.gst !== ""
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        title: sheet.services.taxName
                        value: rules.gst
                    }
                    DetailRow {
                        objectName: "detailSource"
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        title: "Source"
                        value: rules.source
                        divider: rules.deductible || rules.notes !== ""
                    }
                    DetailRow {
                        objectName: "detailTax"
                        visible: rules.deductible
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        title: "Tax Treatment"
                        value: "Tax Deductible"
                        divider: rules.notes !== ""
                    }
                    DetailRow {
                        objectName: "detailNotes"
                        visible: rules.notes !== ""
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        title: "Notes"
                        value: rules.notes
                        divider: false
                    }
                }

                SheetCard {
                    objectName: "activityDetailChanges"
                    visible: rules.hasChanges
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 6
                        spacing: 6
                        Caption {
                            Layout.fillWidth: true
                            text: "CHANGES"
                        }
                        Symbol {
                            symbol: "clock.arrow.circlepath"
                            tint: "textSecondary"
                            size: 12
                        }
                        Text {
                            text: "Every edit is kept"
                            font.pixelSize: 12
                            color: "#8E8E93"
                        }
                    }
                    Repeater {
                        model: rules.changes
                        delegate: RowLayout {
                            id: change
                            required property string reason
                            required property string when
                            required property string from
                            required property string to
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            spacing: 6
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                Text {
                                    objectName: "changeReason"
                                    text: change.reason
                                    font.pixelSize: 14
                                    color: "black"
                                }
                                Text {
                                    text: change.when
                                    font.pixelSize: 11
                                    color: "#8E8E93"
                                }
                            }
                            Text {
                                text: change.from
                                font.pixelSize: 13
                                font.strikeout: true
                                color: "#8E8E93"
                            }
                            Symbol {
                                symbol: "arrow.right"
                                tint: "textSecondary"
                                size: 11
                            }
                            Text {
                                objectName: "changeTo"
                                text: change.to
                                font.pixelSize: 13
                                font.weight: Font.Bold
                                color: "black"
                            }
                        }
                    }
                }

                PressButton {
                    id: splitButton
                    objectName: "activityDetailSplit"
                    visible: rules.splittable
                    Layout.fillWidth: true
                    implicitHeight: 52
                    focusRadius: 14
                    scale: 1
                    onClicked: splitHost.active = true
                    background: Rectangle {
                        radius: 14
                        color: "white"
                        border.width: 1
                        border.color: "#EBEBEF"
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Symbol {
                            Layout.leftMargin: 16
                            symbol: "person.2.fill"
                            size: 15
                        }
                        Text {
                            objectName: "activityDetailSplitTitle"
                            Layout.fillWidth: true
                            text: rules.splitTitle
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: "black"
                        }
                        Text {
                            objectName: "activityDetailRepaid"
                            visible: rules.repaid !== ""
                            text: rules.repaid
                            font.pixelSize: 12
                            color: rules.allRepaid ? "#34C759" : "#8E8E93"
                        }
                        Symbol {
                            Layout.rightMargin: 16
                            symbol: "chevron.right"
                            tint: "textSecondary"
                            size: 12
                        }
                    }
                }
            }
        }

        Text {
            objectName: "activityDetailProblem"
            Layout.fillWidth: true
            visible: rules.problem !== ""
            text: rules.problem
            font: Theme.fontCaption
            color: Theme.destructive
            wrapMode: Text.WordWrap
        }

        PressButton {
            id: editButton
            objectName: "activityDetailEdit"
            Layout.fillWidth: true
            implicitHeight: 50
            focusRadius: 27
            onClicked: sheet.editRequested()
            background: Rectangle {
                radius: 25
                color: "black"
            }
            contentItem: Text {
                text: "Edit"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        PressButton {
            id: moreButton
            objectName: "activityDetailMore"
            Layout.fillWidth: true
            implicitHeight: 34
            onClicked: moreMenu.popup(moreButton, (moreButton.width - moreMenu.width) / 2, moreButton.height)
            contentItem: Text {
                text: "More"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "#8E8E93"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Menu {
        id: moreMenu
        objectName: "activityDetailMoreMenu"
        MenuItem {
            objectName: "activityDetailDuplicate"
            text: "Duplicate"
            onTriggered: if (rules.duplicate()) book.close()
        }
        MenuItem {
            objectName: "activityDetailDelete"
            text: "Delete"
            destructive: true
            onTriggered: deleteAlert.shown = true
        }
    }

    Alert {
        id: deleteAlert
        objectName: "activityDeleteAlert"
        title: "Delete this transaction?"
        primaryText: "Delete"
        cancelText: "Keep it"
        destructive: true
        onPrimary: {
            deleteAlert.shown = false
            if (rules.remove())
                book.close()
        }
        onCancel: deleteAlert.shown = false
    }

    // The bill split, over this sheet; what it saves shows the next time this sheet opens.
    Loader {
        id: splitHost
        objectName: "activitySplitLoader"
        active: false
        sourceComponent: BillSplitSheet {
            services: sheet.services
            key: sheet.key
            onClosed: splitHost.active = false
        }
    }
}
