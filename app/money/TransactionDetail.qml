import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// The right-hand drawer of one transaction; closes by clearing the shell's selection. Every text
// and rule comes from the TransactionDetailModel; this file only lays them out.
Item {
    id: drawer
    required property ScreenServices services
    required property ShellModel shell
    property string transactionId
    readonly property alias detail: detail
    property bool voidAsked: false

    TransactionDetailModel {
        id: detail
        objectName: "transactionDetailModel"
        services: drawer.services
        transactionId: drawer.transactionId
        onCloseRequested: drawer.close()
    }

    function close() {
        if (drawer.shell)
            drawer.shell.selectedTx = ""
    }

    // While editing, the entry panel replaces the details; it clears `editing` when it is done.
    Loader {
        id: editLoader
        objectName: "editPanelLoader"
        anchors.fill: parent
        active: detail.found && detail.editing
        sourceComponent: AddTransactionPanel {
            services: drawer.services
            editingId: detail.transactionId
            showHeader: true
            hasBills: false
            onClosed: detail.editing = false
        }
    }

    component DetailRow: ColumnLayout {
        id: detailRow
        property string label
        property string value
        property alias valueItem: valueText
        Layout.fillWidth: true
        spacing: Theme.space10
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space12
            Text {
                text: detailRow.label
                font: Theme.fontBody
                color: Theme.textSecondary
            }
            Item { Layout.fillWidth: true }
            Text {
                id: valueText
                Layout.maximumWidth: 220
                text: detailRow.value
                font: Theme.fontBody
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }

    ColumnLayout {
        id: details
        objectName: "transactionDetails"
        visible: detail.found && !detail.editing
        anchors.fill: parent
        anchors.margins: Theme.space20
        spacing: Theme.space12

        // Header: title and close button.
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space8
            Text {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: detail.title
                font: Theme.fontTitle
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            CloseButton {
                objectName: "detailCloseButton"
                onActivated: drawer.close()
            }
        }

        Text {
            objectName: "detailAmount"
            text: detail.amountText
            font: Theme.fontMonospacedLarge
            color: Theme.textPrimary
        }

        Text {
            objectName: "detailDate"
            text: detail.dateText
            font: Theme.fontBody
            color: Theme.textSecondary
        }

        RowLayout {
            objectName: "attentionNote"
            visible: detail.attentionNote !== ""
            spacing: Theme.space6
            Symbol {
                symbol: "exclamationmark.circle"
                tint: "warning"
                size: 15
            }
            Text {
                text: detail.attentionNote
                font: Theme.fontCaption
                color: Theme.warning
            }
        }

        DetailRow { objectName: "categoryRow"; label: "Category"; value: detail.categoryText }
        DetailRow { objectName: "gstRow"; label: drawer.services.taxName; value: detail.gstText; visible: detail.gstText !== "" }
        DetailRow { objectName: "sourceRow"; label: "Source"; value: detail.sourceText }
        DetailRow { objectName: "repeatsRow"; label: "Repeats"; value: detail.repeatsText }

        // Receipt section: the whole of it takes a dropped file (the first one), without a highlight.
        Item {
            objectName: "receiptSection"
            Layout.fillWidth: true
            implicitHeight: receiptColumn.implicitHeight

            DropArea {
                objectName: "receiptDropArea"
                anchors.fill: parent
                onEntered: drag => {
                    if (drag.hasUrls)
                        drag.accept(Qt.CopyAction)
                }
                onDropped: drop => {
                    if (!drop.hasUrls || drop.urls.length === 0)
                        return
                    drop.accept(Qt.CopyAction)
                    detail.attachDropped(drop.urls)
                }
            }

        ColumnLayout {
            id: receiptColumn
            width: parent.width
            spacing: Theme.space10

            Divider {}
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "Receipt"
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "receiptName"
                    text: detail.receiptNameText
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.space8
                SecondaryButton {
                    objectName: "previewReceiptButton"
                    visible: detail.hasReceiptFile
                    text: "Preview"
                    onClicked: detail.previewReceipt()
                }
                SecondaryButton {
                    objectName: "downloadReceiptButton"
                    visible: detail.hasReceiptFile
                    // The copy is made off the window's thread: one copy at a time.
                    text: detail.downloadingReceipt ? "Downloading…" : "Download"
                    enabled: !detail.attachingReceipt && !detail.downloadingReceipt
                    onClicked: detail.chooseDownload()
                }
                SecondaryButton {
                    objectName: "replaceReceiptButton"
                    visible: detail.hasReceiptFile
                    text: detail.attachingReceipt ? "Attaching…" : "Replace"
                    enabled: !detail.attachingReceipt && !detail.downloadingReceipt
                    onClicked: detail.chooseReceipt()
                }
                SecondaryButton {
                    objectName: "removeReceiptButton"
                    visible: detail.hasReceiptFile
                    text: "Remove"
                    contentItem: Text {
                        text: "Remove"
                        font: Theme.fontBodyMedium
                        color: Theme.destructive
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: detail.removeReceipt()
                }
                SecondaryButton {
                    objectName: "attachReceiptButton"
                    visible: !detail.hasReceiptFile
                    // While the picked file is copied in, off the window's thread: one at a time.
                    text: detail.attachingReceipt ? "Attaching…" : "Attach receipt"
                    enabled: !detail.attachingReceipt && !detail.downloadingReceipt
                    onClicked: detail.chooseReceipt()
                }
            }
            Text {
                objectName: "receiptNotice"
                visible: detail.receiptNotice !== ""
                Layout.fillWidth: true
                text: detail.receiptNotice
                font: Theme.fontCaption
                color: detail.receiptNoticeFailed ? Theme.warning : Theme.textSecondary
                wrapMode: Text.WrapAnywhere
            }
            Text {
                objectName: "receiptError"
                visible: detail.receiptError
                Layout.fillWidth: true
                text: detail.receiptErrorText
                font: Theme.fontCaption
                color: Theme.warning
                wrapMode: Text.Wrap
            }
        }
        }

        // Bank section.
        ColumnLayout {
            objectName: "bankSection"
            Layout.fillWidth: true
            spacing: Theme.space10

            Divider {}
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.alignment: Qt.AlignTop
                    text: "Bank match"
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: Theme.space2
                    Text {
                        objectName: "bankStatus"
                        Layout.alignment: Qt.AlignRight
                        text: detail.bankStatusText
                        font: Theme.fontBody
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "bankLine"
                        visible: detail.bankLineText !== ""
                        Layout.alignment: Qt.AlignRight
                        Layout.maximumWidth: 220
                        text: detail.bankLineText
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            SecondaryButton {
                objectName: "unmatchButton"
                visible: detail.bankAction === "unmatch"
                text: "Unmatch"
                onClicked: detail.unmatchBankLine()
            }
            SecondaryButton {
                id: matchButton
                objectName: "matchButton"
                visible: detail.bankAction === "match"
                text: "Match to a bank line"
                onClicked: matchMenu.open()
                Menu {
                    id: matchMenu
                    objectName: "matchMenu"
                    y: matchButton.height + 4
                    Repeater {
                        model: detail.bankCandidates
                        MenuItem {
                            required property string lineId
                            required property string title
                            text: title
                            onTriggered: detail.matchBankLine(lineId)
                        }
                    }
                }
            }
        }

        DetailRow {
            objectName: "reviewRow"
            visible: detail.isExpense
            label: "Review"
            value: detail.reviewText
        }
        DetailRow {
            objectName: "notesRow"
            visible: detail.notesText !== ""
            label: "Notes"
            value: detail.notesText
        }

        Item { Layout.fillHeight: true }

        SecondaryButton {
            objectName: "reviewButton"
            visible: detail.isExpense
            Layout.fillWidth: true
            text: detail.reviewButtonText
            onClicked: detail.toggleReviewed()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space8
            PrimaryButton {
                objectName: "editButton"
                visible: detail.canEdit
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: "Edit"
                onClicked: detail.startEditing()
            }
            Text {
                objectName: "linkedPaymentText"
                visible: !detail.canEdit
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: detail.linkedPaymentText
                font: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
            PressButton {
                id: moreButton
                objectName: "moreButton"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 40
                implicitHeight: 40
                onClicked: moreMenu.open()
                contentItem: Item {
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "ellipsis"
                        size: 18
                    }
                }
                Accessible.name: "More"
                Menu {
                    id: moreMenu
                    objectName: "drawerMenu"
                    y: -implicitHeight - 4
                    MenuItem {
                        objectName: "duplicateItem"
                        text: "Duplicate"
                        onTriggered: detail.duplicate()
                    }
                    MenuItem {
                        objectName: "voidItem"
                        text: "Void entry"
                        destructive: true
                        onTriggered: drawer.voidAsked = true
                    }
                }
            }
        }
    }

    VoidEntryAlert {
        objectName: "drawerVoidAlert"
        shown: drawer.voidAsked
        onPrimary: {
            drawer.voidAsked = false
            detail.voidEntry()
        }
        onCancel: drawer.voidAsked = false
    }

    // A void the books refused: why.
    Alert {
        objectName: "drawerVoidProblemAlert"
        shown: detail.voidProblem !== ""
        title: qsTr("Not voided")
        message: detail.voidProblem
        primaryText: qsTr("OK")
        cancelText: ""
        onPrimary: detail.clearVoidProblem()
        onCancel: detail.clearVoidProblem()
    }
}
