import QtQuick
import QtQuick.Layouts
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Entry
import Vorstel.QuickEntry
import Vorstel.Activity
import Vorstel.Compact

// The Home tab of the compact view: the business name, the month at a glance, the assistant bar,
// "Money in" and "Money out" (tap: the keypad entry; hold: a spoken entry while dictation works
// here), "Scan" (a picture read into the quick-add confirmation), the For You observation and the
// two newest entries. Every sheet opens as a card of this window; the rules live in HomeModel.
Item {
    id: tab
    required property ScreenServices services
    readonly property alias home: home
    readonly property alias summary: summary
    // A capture sentence waits to be scrolled into sight.
    property bool messageToReveal: false
    // "Scan" was pressed from the keys: the keys come back to it with its ring.
    property bool scanByKeys: false
    // The chat should come forward (the main window's, with its drawer open).
    signal chatRequested()
    signal activityRequested()
    // A page of the workspace: "money_owed", "coming_up", "appointments", "recurring".
    signal pageRequested(string key)

    // The keypad entry of `type`, editing `editingId` when given, filled with `prefill` when given.
    function openEntry(type, editingId, prefill) {
        entryLoader.setSource("qrc:/vorstel/imports/Vorstel/Entry/KeypadEntrySheet.qml",
                              { services: tab.services, type: type, editingId: editingId || "" })
        const sheet = entryLoader.item as KeypadEntrySheet
        if (prefill && sheet) {
            sheet.rules.applyScan(prefill)
            if (prefill.frequency) sheet.rules.frequency = prefill.frequency
        }
    }
    function openForYouSheet() { forYouLoader.active = true }

    // The capture sentence under the buttons is brought into sight once the column has made room
    // for it: each change of its place or of the content's height tries again until it is in sight
    // (or the person scrolls).
    function revealMessage() {
        tab.messageToReveal = true
        messageRevealer.restart()
    }
    // The scan's sheets are made while the chooser may hold the keys elsewhere: once they are done
    // the keys come back to "Scan".
    function scanFocusBack() { scanButton.forceActiveFocus(tab.scanByKeys ? Qt.TabFocusReason : Qt.OtherFocusReason) }
    function showMessage() {
        if (!tab.messageToReveal || !captureMessage.visible) return
        // Laid out, it stands below the buttons (its own y is above 0).
        if (captureMessage.y <= 0) return
        inView.reveal(captureMessage)
        const box = captureMessage.mapToItem(scroller.contentItem, 0, 0, captureMessage.width, captureMessage.height)
        if (box.y + box.height <= scroller.contentY + scroller.height) tab.messageToReveal = false
    }

    HomeModel {
        id: home
        objectName: "homeRules"
        services: tab.services
        onOpened: route => {
            if (route === "chat") tab.chatRequested()
            else tab.pageRequested(route)
        }
        onEntryRequested: type => tab.openEntry(type)
        // The scanner gives way once a picture is chosen: "Reading…" on the Scan button, then the
        // confirmation, or the sentence saying the picture could not be read.
        onCaptureChanged: if (home.scanReading) (scannerLoader.item as ScannerSheet)?.close()
        onQuickAddReady: {
            scannerLoader.active = false
            quickAddLoader.active = true
        }
        onVoiceReviewReady: (transcript, moneyIn) => {
            voiceLoader.transcript = transcript
            voiceLoader.moneyIn = moneyIn
            voiceLoader.active = true
        }
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        onContentHeightChanged: if (tab.messageToReveal) messageRevealer.restart()
        onMovementStarted: tab.messageToReveal = false
        FocusInView {
            id: inView
            flickable: scroller
        }

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 24

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Symbol {
                    visible: home.businessLabel !== ""
                    symbol: "building.2"
                    size: 14
                }
                Text {
                    objectName: "homeBusinessLabel"
                    Layout.fillWidth: true
                    visible: home.businessLabel !== ""
                    text: home.businessLabel
                    font: Theme.fontBodyBold
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                Item { Layout.fillWidth: home.businessLabel === "" }
                PressButton {
                    id: sparkle
                    objectName: "homeAskButton"
                    implicitWidth: 36
                    implicitHeight: 36
                    focusRadius: 20
                    Accessible.name: "Ask Vorstel"
                    onClicked: tab.chatRequested()
                    contentItem: Rectangle {
                        radius: 18
                        color: "white"
                        border.width: 1
                        border.color: "#E5E5EA"
                        Text {
                            anchors.centerIn: parent
                            text: "\u2726"
                            font.pixelSize: 15
                            font.bold: true
                            color: "black"
                        }
                    }
                }
            }

            HomeSummary {
                id: summary
                objectName: "homeSummary"
                Layout.fillWidth: true
                services: tab.services
            }

            PressButton {
                objectName: "homeAssistantBar"
                Layout.fillWidth: true
                implicitHeight: 56
                focusRadius: 30
                Accessible.name: "Ask Vorstel"
                onClicked: tab.chatRequested()
                contentItem: Rectangle {
                    radius: height / 2
                    color: Theme.textPrimary
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                        spacing: 10
                        Symbol {
                            symbol: "sparkles"
                            tint: "textInverted"
                            size: 15
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Ask Vorstel AI"
                            font: Theme.fontBodyBold
                            color: Theme.textInverted
                        }
                        // The microphone only where dictation works here.
                        Symbol {
                            objectName: "homeAssistantMic"
                            visible: home.canHold
                            symbol: "mic"
                            tint: "textInverted"
                            size: 15
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    HoldOrTapButton {
                        id: moneyIn
                        objectName: "homeMoneyInButton"
                        Layout.fillWidth: true
                        title: "Money in"
                        symbol: "arrow.down.left"
                        type: "income"
                        listening: home.holdingType === "income"
                        cancelled: home.holdCancelled
                        audioPower: home.audioPower
                        liveTranscript: home.liveTranscript
                        onTapped: home.tapEntry("income")
                        onHoldStarted: home.holdStarted("income")
                        onHoldCancelChange: cancelled => home.holdCancelChanged(cancelled)
                        onHoldFinished: home.holdFinished("income")
                    }
                    HoldOrTapButton {
                        id: moneyOut
                        objectName: "homeMoneyOutButton"
                        Layout.fillWidth: true
                        title: "Money out"
                        symbol: "arrow.up.right"
                        type: "expense"
                        listening: home.holdingType === "expense"
                        cancelled: home.holdCancelled
                        audioPower: home.audioPower
                        liveTranscript: home.liveTranscript
                        onTapped: home.tapEntry("expense")
                        onHoldStarted: home.holdStarted("expense")
                        onHoldCancelChange: cancelled => home.holdCancelChanged(cancelled)
                        onHoldFinished: home.holdFinished("expense")
                    }
                }
                PressButton {
                    id: scanButton
                    objectName: "homeScanButton"
                    Layout.fillWidth: true
                    implicitHeight: 44
                    focusRadius: 24
                    Accessible.name: home.scanReading ? "Reading\u2026" : "Scan"
                    // While a picture is read the button keeps the keys and opens nothing.
                    onClicked: {
                        if (home.scanReading) return
                        tab.scanByKeys = scanButton.visualFocus
                        scannerLoader.active = true
                    }
                    contentItem: Rectangle {
                        radius: height / 2
                        color: "white"
                        border.width: 1
                        border.color: "#E5E5EA"
                        RowLayout {
                            anchors.centerIn: parent
                            spacing: 8
                            Symbol {
                                symbol: "doc.text.viewfinder"
                                size: 14
                            }
                            Text {
                                text: home.scanReading ? "Reading\u2026" : "Scan"
                                font.pixelSize: 15
                                font.bold: true
                                color: "black"
                            }
                        }
                    }
                }
                Text {
                    id: captureMessage
                    objectName: "homeCaptureMessage"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: home.scanMessage !== "" ? home.scanMessage : home.dictationMessage
                    font: Theme.fontCaption
                    color: Theme.textSecondary
                    wrapMode: Text.WordWrap
                    // A new sentence scrolls into sight once it is laid out.
                    onTextChanged: if (text !== "") tab.revealMessage()
                    onYChanged: if (tab.messageToReveal) messageRevealer.restart()
                }
            }

            ColumnLayout {
                objectName: "homeForYou"
                Layout.fillWidth: true
                visible: home.forYouText !== ""
                spacing: 10
                Text {
                    Layout.leftMargin: 4
                    text: "FOR YOU"
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1
                    color: "#8E8E93"
                }
                PressButton {
                    objectName: "homeForYouCard"
                    Layout.fillWidth: true
                    implicitHeight: contentItem.implicitHeight
                    focusRadius: 18
                    Accessible.name: home.forYouText
                    onClicked: home.openForYou()
                    contentItem: Rectangle {
                        implicitHeight: children[0].implicitHeight + 32
                        radius: 16
                        color: "white"
                        border.width: 1
                        border.color: "#EBEBEF"
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 16
                            Text {
                                objectName: "homeForYouText"
                                Layout.fillWidth: true
                                text: home.forYouText
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                color: "black"
                                wrapMode: Text.WordWrap
                            }
                            Symbol {
                                symbol: "arrow.right"
                                tint: "textSecondary"
                                size: 13
                            }
                        }
                    }
                }
                PressButton {
                    objectName: "homeSeeInsights"
                    Layout.alignment: Qt.AlignRight
                    Accessible.name: "See all insights"
                    onClicked: tab.openForYouSheet()
                    contentItem: Text {
                        text: "See all insights"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "#8E8E93"
                    }
                }
            }

            ColumnLayout {
                objectName: "homeRecent"
                Layout.fillWidth: true
                visible: home.recent.length > 0
                spacing: 10
                Text {
                    Layout.leftMargin: 4
                    text: "RECENT"
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1
                    color: "#8E8E93"
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: recentColumn.implicitHeight
                    radius: 18
                    color: "white"
                    border.width: 1
                    border.color: "#EBEBEF"
                    ColumnLayout {
                        id: recentColumn
                        width: parent.width
                        spacing: 0
                        Repeater {
                            model: home.recent
                            delegate: PressButton {
                                id: recentRow
                                required property var modelData
                                required property int index
                                objectName: "homeRecentRow_" + index
                                Layout.fillWidth: true
                                implicitHeight: 68
                                focusRadius: 14
                                focusGap: -2
                                pressedScale: 1
                                Accessible.name: modelData.title + ", " + modelData.amountText
                                onClicked: tab.openEntry(recentRow.modelData.income ? "income" : "expense",
                                                         recentRow.modelData.id)
                                contentItem: Item {
                                    Rectangle {
                                        objectName: "homeRecentDivider"
                                        visible: recentRow.index > 0
                                        x: 70
                                        width: parent.width - 70
                                        height: 1
                                        color: "#EBEBEF"
                                    }
                                    RowLayout {
                                        anchors.fill: parent
                                        anchors.leftMargin: 16
                                        anchors.rightMargin: 16
                                        spacing: 14
                                        TransactionIconView { symbol: recentRow.modelData.icon }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text {
                                                Layout.fillWidth: true
                                                text: recentRow.modelData.title
                                                font.pixelSize: 15
                                                font.weight: Font.DemiBold
                                                color: "black"
                                                elide: Text.ElideRight
                                            }
                                            Text {
                                                objectName: "homeRecentSubtitle"
                                                Layout.fillWidth: true
                                                text: recentRow.modelData.subtitle
                                                font.pixelSize: 13
                                                color: "#8E8E93"
                                                elide: Text.ElideRight
                                            }
                                        }
                                        ColumnLayout {
                                            spacing: 2
                                            RowLayout {
                                                visible: recentRow.modelData.editedText !== ""
                                                Layout.alignment: Qt.AlignRight
                                                spacing: 4
                                                Text {
                                                    objectName: "homeRecentPrevious"
                                                    text: recentRow.modelData.editedText
                                                    font.pixelSize: 11
                                                    font.weight: Font.Medium
                                                    font.strikeout: true
                                                    color: "#8E8E93"
                                                }
                                                Rectangle {
                                                    implicitWidth: children[0].implicitWidth + 8
                                                    implicitHeight: children[0].implicitHeight + 2
                                                    radius: 4
                                                    color: "#F4F4F6"
                                                    Text {
                                                        anchors.centerIn: parent
                                                        text: "EDITED"
                                                        font.pixelSize: 8
                                                        font.bold: true
                                                        color: "#8E8E93"
                                                    }
                                                }
                                            }
                                            Text {
                                                objectName: "homeRecentAmount"
                                                Layout.alignment: Qt.AlignRight
                                                text: recentRow.modelData.amountText
                                                font.pixelSize: 15
                                                font.weight: Font.DemiBold
                                                color: "black"
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                PressButton {
                    objectName: "homeSeeAllActivity"
                    Layout.alignment: Qt.AlignRight
                    Layout.rightMargin: 4
                    Accessible.name: "See all activity"
                    onClicked: tab.activityRequested()
                    contentItem: RowLayout {
                        spacing: 4
                        Text {
                            text: "See all activity"
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: "black"
                        }
                        Symbol {
                            symbol: "arrow.right"
                            size: 12
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: entryLoader
        objectName: "homeEntryLoader"
        Connections {
            target: entryLoader.item
            ignoreUnknownSignals: true
            function onClosed() { entryLoader.source = "" }
        }
    }
    Loader {
        id: scannerLoader
        objectName: "homeScannerLoader"
        active: false
        sourceComponent: ScannerSheet {
            onChooseRequested: home.chooseScan()
            onClosed: {
                scannerLoader.active = false
                tab.scanFocusBack()
            }
        }
    }
    Loader {
        id: quickAddLoader
        objectName: "homeQuickAddLoader"
        active: false
        sourceComponent: QuickAddSheet {
            id: quickAdd
            services: tab.services
            Component.onCompleted: home.fillQuickAdd(quickAdd.rules)
            onChangeRequested: tab.openEntry(home.proposalPrefill().type, "", home.proposalPrefill())
            onClosed: {
                quickAddLoader.active = false
                if (!entryLoader.item) tab.scanFocusBack()
            }
        }
    }
    Loader {
        id: voiceLoader
        objectName: "homeVoiceReviewLoader"
        property string transcript
        property bool moneyIn
        active: false
        sourceComponent: VoiceReviewSheet {
            services: tab.services
            transcript: voiceLoader.transcript
            moneyIn: voiceLoader.moneyIn
            onChangeRequested: values => tab.openEntry(values.type, "", {
                amount: values.amount, merchant: values.merchantTitle, category: values.category,
                date: values.date, deductible: values.isTaxDeductible, frequency: values.frequency })
            onClosed: voiceLoader.active = false
        }
    }
    Loader {
        id: forYouLoader
        objectName: "homeForYouLoader"
        active: false
        sourceComponent: ForYouSheet {
            id: forYou
            services: tab.services
            onActionChosen: label => {
                const where = forYou.rules.destinationOf(label)
                if (where === "chat") tab.chatRequested()
                else if (where === "activity") tab.activityRequested()
                else tab.pageRequested(where)
            }
            // The action is handed over after the close: the sheet goes on the next turn.
            onClosed: forYouCloser.start()
        }
    }
    // Tries again, once the layout has settled, to bring the capture sentence into sight.
    Timer {
        id: messageRevealer
        interval: 0
        onTriggered: tab.showMessage()
    }
    Timer {
        id: forYouCloser
        interval: 0
        onTriggered: forYouLoader.active = false
    }
}
