pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Assistant
import Vorstel.People
import Vorstel.Schedule
import Vorstel.Invoices
import Vorstel.Insights
import Vorstel.Activity
import Vorstel.Stock
import Vorstel.Entry

// The assistant chat in the drawer: the conversation (or the starter), the thinking indicator or
// the answer as it is written, and the composer; its menu, the history and evidence sheets, the
// statement import, and the pages an answer links to, pushed inside the chat under a back row.
// Every rule lives in AskVorstelModel; the drawer keeps this built while closed.
Item {
    id: view
    required property ScreenServices services
    readonly property alias chat: chat
    // The report pages.
    readonly property bool reportPage: chat.topPage === "reports" || chat.topPage === "tax_summary"
                                       || chat.topPage === "where_money_went"
    // Puts the keys in the question field.
    function focusComposer() {
        composer.forceActiveFocus(Qt.OtherFocusReason)
    }
    // A statement given to the chat was imported: what it brought in, for the shell's notice.
    signal statementImported(string message)
    // An answer's link named the overview, a page of the main window.
    signal overviewRequested()

    AskVorstelModel {
        id: chat
        objectName: "askVorstelModel"
        services: view.services
    }
    // The composer's microphone, shown while dictation works here; what it hears joins the question.
    ComposerMicrophoneModel {
        id: microphone
        objectName: "chatMicrophoneRules"
        services: view.services
        onHeard: words => chat.queryText = microphone.joined(chat.queryText, words)
    }

    DropArea {
        anchors.fill: parent
        onEntered: drag => drag.accept(drag.hasUrls ? Qt.CopyAction : Qt.IgnoreAction)
        onDropped: drop => {
            if (!drop.hasUrls || drop.urls.length === 0)
                return
            chat.attach(drop.urls[0].toString())
            drop.accept(Qt.CopyAction)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: chat.pages.length === 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 14
            Layout.topMargin: 6
            Item { Layout.fillWidth: true }
            PressButton {
                id: menuButton
                objectName: "chatMenuButton"
                Accessible.name: "More"
                onClicked: chatMenu.popup(menuButton, 0, menuButton.height)
                contentItem: Symbol {
                    symbol: "ellipsis"
                    size: 14
                }
            }
            Menu {
                id: chatMenu
                objectName: "chatMenu"
                MenuItem {
                    objectName: "newConversation"
                    text: "New conversation"
                    onTriggered: chat.newConversation()
                }
                MenuItem {
                    objectName: "showHistory"
                    text: "History\u2026"
                    onTriggered: chat.showHistory()
                }
                MenuItem {
                    objectName: "deleteConversation"
                    text: "Delete conversation"
                    destructive: true
                    onTriggered: chat.deleteActiveConversation()
                }
            }
        }

        Flickable {
            id: messages
            objectName: "chatMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)

            ColumnLayout {
                id: column
                x: 24
                y: 16
                width: messages.width - 48
                spacing: 20

                ChatStarter {
                    objectName: "chatStarter"
                    visible: chat.starter
                    Layout.fillWidth: true
                    model: chat
                }
                Repeater {
                    model: chat.rows
                    delegate: MessageRow {
                        Layout.fillWidth: true
                        chat: view.chat
                    }
                }
                RowLayout {
                    objectName: "typingIndicator"
                    visible: chat.busy && chat.liveAnswer === ""
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 10
                    ChatOrb {
                        state: chat.orbState
                        size: 20
                    }
                    Text {
                        objectName: "thinkingCaption"
                        text: chat.caption
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: "#8E8E93"
                    }
                }
                Text {
                    objectName: "liveAnswer"
                    visible: chat.busy && chat.liveAnswer !== ""
                    Layout.fillWidth: true
                    text: chat.liveAnswer
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: "black"
                    wrapMode: Text.WordWrap
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#EBEBEF"
        }
        RowLayout {
            objectName: "pictureChip"
            visible: chat.pictureName !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            spacing: 6
            Symbol {
                symbol: "photo"
                tint: "textSecondary"
                size: 13
            }
            Text {
                text: chat.pictureName
                font.pixelSize: 13
                color: "#8E8E93"
                elide: Text.ElideMiddle
                Layout.maximumWidth: 300
            }
            PressButton {
                objectName: "removePicture"
                Accessible.name: "Remove picture"
                onClicked: chat.removePicture()
                contentItem: Symbol {
                    symbol: "xmark.circle.fill"
                    tint: "textSecondary"
                    size: 13
                }
            }
            Item { Layout.fillWidth: true }
        }
        // The "Ask out loud" tip, only where the microphone shows. (A Repeater of one, as on the
        // transactions page.)
        Repeater {
            objectName: "dictateTipHolder"
            model: view.visible && microphone.available && view.services.tips.enabled
                   && view.services.tips.isEligible("dictate") ? 1 : 0
            delegate: TipCard {
                objectName: "dictateTip"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 10
                tips: view.services.tips
                tipId: "dictate"
            }
        }
        Text {
            objectName: "speechNotice"
            visible: microphone.notice !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            text: microphone.notice
            font.pixelSize: 12
            color: Theme.destructive
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 6
            spacing: 10
            PressButton {
                objectName: "attachButton"
                Accessible.name: "Attach a picture"
                Basic.ToolTip.text: "Attach a bank statement, or a picture of a bill, receipt or invoice"
                onClicked: chat.pickFile()
                contentItem: Symbol {
                    symbol: "paperclip"
                    tint: "textSecondary"
                    size: 18
                }
            }
            PressButton {
                id: microphoneButton
                objectName: "microphoneButton"
                visible: microphone.available
                Accessible.name: microphone.listening ? "Stop dictating" : "Dictate"
                Basic.ToolTip.text: "Dictate your question"
                onClicked: microphone.press()
                contentItem: Item {
                    implicitWidth: 30
                    implicitHeight: 30
                    Rectangle {
                        anchors.centerIn: parent
                        visible: microphone.listening
                        width: 28
                        height: 28
                        radius: 14
                        color: Qt.rgba(1, 0.23, 0.19, 0.18)
                        scale: 1 + 0.5 * microphone.audioPower
                        Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                    }
                    // Stop: a red disc with a square in it.
                    Rectangle {
                        anchors.centerIn: parent
                        visible: microphone.listening
                        width: 18
                        height: 18
                        radius: 9
                        color: Theme.destructive
                        Rectangle {
                            anchors.centerIn: parent
                            width: 7
                            height: 7
                            radius: 1.5
                            color: "white"
                        }
                    }
                    Symbol {
                        anchors.centerIn: parent
                        visible: !microphone.listening
                        symbol: "mic"
                        tint: "textSecondary"
                        size: 18
                    }
                }
            }
            Field {
                id: composer
                objectName: "chatComposer"
                Layout.fillWidth: true
                placeholderText: microphone.placeholder
                font.pixelSize: 15
                text: chat.queryText
                onTextEdited: chat.queryText = text
                Keys.onReturnPressed: event => {
                    if (chat.queryText.trim() === "" && chat.returnPressed()) {
                        event.accepted = true
                        return
                    }
                    chat.send()
                    event.accepted = true
                }
                Keys.onEnterPressed: event => Keys.returnPressed(event)
            }
            PressButton {
                id: sendButton
                objectName: "sendButton"
                enabled: chat.canSend
                Accessible.name: "Send"
                onClicked: chat.send()
                contentItem: Item {
                    implicitWidth: 32
                    implicitHeight: 32
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: sendButton.enabled ? "black" : "#C7C7CC"
                    }
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "arrow.up"
                        tint: "textInverted"
                        size: 16
                    }
                }
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            text: "Vorstel can make mistakes. Check important figures."
            font.pixelSize: 11
            color: "#8E8E93"
        }
    }

    // A page an answer linked to, over the chat, with the way back.
    ColumnLayout {
        objectName: "chatPage"
        anchors.fill: parent
        visible: chat.pages.length > 0
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 20
            Layout.topMargin: 8
            PressButton {
                objectName: "chatBack"
                onClicked: chat.back()
                contentItem: RowLayout {
                    spacing: 4
                    Symbol {
                        symbol: "chevron.left"
                        size: 13
                    }
                    Text {
                        text: "Ask Vorstel"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "black"
                    }
                }
            }
            Item { Layout.fillWidth: true }
            // The lists leave with "Done" too; like the back row it only pops the page.
            PressButton {
                objectName: "chatPageDone"
                visible: view.chat.topPage === "money_owed" || view.chat.topPage === "coming_up" || view.reportPage
                onClicked: chat.back()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }
        // The contacts: the people list, afresh each time the page is pushed.
        ContactsView {
            id: contactsView
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "contacts"
            services: view.services
        }
        // The invoices: the invoice list, on "All" with no sheet open each time the page is pushed.
        InvoiceList {
            id: invoiceList
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "invoices"
            services: view.services
        }
        Text {
            objectName: "chatPageTitle"
            visible: chat.topPage !== "contacts" && chat.topPage !== "invoices" && chat.topPage !== "activity"
                     && chat.topPage !== "stock"
            Layout.leftMargin: 24
            Layout.topMargin: 16
            text: chat.pages.length > 0 ? chat.pages[chat.pages.length - 1] : ""
            font: Theme.fontTitle
            color: Theme.textPrimary
        }
        // Money owed and coming up: the lists, which read the books only while shown.
        MoneyOwedView {
            objectName: "moneyOwedView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "money_owed"
            services: visible ? view.services : null
        }
        ComingUpView {
            objectName: "comingUpView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "coming_up"
            services: visible ? view.services : null
        }
        // The report pages, which read the books only while shown and open afresh each time.
        ReportsScreen {
            objectName: "chatReports"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "reports"
            services: visible ? view.services : null
            showsHeader: false
        }
        TaxSummaryScreen {
            objectName: "chatTaxSummary"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "tax_summary"
            services: visible ? view.services : null
            showsHeader: false
        }
        WhereMoneyWentScreen {
            objectName: "chatWhereMoneyWent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "where_money_went"
            services: visible ? view.services : null
            showsHeader: false
        }
        // The activity list, with its own title and "Done"; "Ask Vorstel" comes back here too.
        ActivityPage {
            id: activityPage
            objectName: "activityPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "activity"
            services: visible ? view.services : null
            canAdd: true
            onDone: view.chat.back()
            onAskRequested: view.chat.back()
            onAddRequested: chatAddFlow.open()
            onFormRequested: chatAddFlow.openForm()
        }
        // Adding money from the activity list: the chooser and what it opens, over the window.
        AddMoneyFlow {
            id: chatAddFlow
            services: view.services
            onChatRequested: view.chat.back()
            onImported: message => view.statementImported(message)
        }
        // Stock & Purchasing, under its own title with "Done"; it reads the books only while shown.
        StockView {
            objectName: "stockView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.chat.topPage === "stock"
            services: visible ? view.services : null
            onDone: view.chat.back()
        }
    }

    Connections {
        target: view.chat
        function onOverviewRequested() { view.overviewRequested() }
        function onPagesChanged() {
            if (view.chat.topPage === "contacts")
                contactsView.reset()
            else if (view.chat.topPage === "invoices")
                invoiceList.reset()
            else if (view.chat.topPage === "activity")
                activityPage.reset()
        }
    }
    EvidenceSheet {
        chat: view.chat
    }
    HistorySheet {
        chat: view.chat
    }
    Alert {
        objectName: "addressAlert"
        shown: chat.pendingAddress !== ""
        title: "Open this address?"
        message: chat.pendingAddress
        primaryText: "Open"
        onPrimary: chat.confirmAddress()
        onCancel: chat.cancelAddress()
    }
    ChatStatementImport {
        chat: view.chat
        services: view.services
        onImported: message => view.statementImported(message)
    }
}
