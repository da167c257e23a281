import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorstel.Design
import Vorstel.Controls
import Vorstel.Money
import Vorstel.Shell

// The statement import sheet, "Bank Import", over the whole window (dimmed behind it). It shows
// one of three states: the reading of a file, the review of a loaded statement (summary, banners,
// rows, skipped lines and the action bar), or the empty state with the three ways in and the undo
// of the last import. Every rule lives in ImportStatementSheetModel. The sheet opens when it is
// made; "Done", Escape or an import close it, and `closed` tells the host, after `imported` has
// said what an import brought in.
Item {
    id: sheet
    required property ScreenServices services
    // A statement to load at once (the chat hands one over).
    property url file
    readonly property alias rules: rules
    signal closed()
    // "3 transactions imported into Everyday account", as the sheet closes after an import.
    signal imported(string message)

    ImportStatementSheetModel {
        id: rules
        objectName: "importSheetRules"
        services: sheet.services
        file: sheet.file
        onCloseRequested: popup.close()
    }

    Component.onCompleted: popup.open()

    Basic.Popup {
        id: popup
        objectName: "importSheetPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(640, parent.width - 32)
        height: Math.min(760, parent.height - 32)
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onClosed: {
            rules.done()
            if (rules.importedText !== "")
                sheet.imported(rules.importedText)
            sheet.closed()
        }

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

        background: Item {
            objectName: "importSheet"
            Shadow {
                anchors.fill: parent
                radius: 14
                blur: 24
                offsetY: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // The title bar: "Bank Import" and "Done".
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                Text {
                    objectName: "importSheetTitle"
                    Layout.fillWidth: true
                    text: "Bank Import"
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                }
                PressButton {
                    id: doneButton
                    objectName: "importDoneButton"
                    text: "Done"
                    focusRadius: 8
                    contentItem: Text {
                        text: doneButton.text
                        font: Theme.fontBodyBold
                        color: Theme.textPrimary
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 4
                        bottomPadding: 4
                    }
                    onClicked: rules.done()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.border
            }

            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: rules.state === "review" ? reviewState
                               : rules.state === "reading" ? readingState : emptyState
            }
        }
    }

    // ---- Reading ----------------------------------------------------------------------------------
    Component {
        id: readingState
        Item {
            objectName: "importReading"
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                spacing: 14
                Basic.BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: true
                }
                Text {
                    objectName: "importReadingText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: rules.readingText
                    font: Theme.fontBody
                    color: Theme.textSecondary
                }
                Basic.ProgressBar {
                    objectName: "importReadingProgress"
                    Layout.fillWidth: true
                    visible: rules.readingProgress >= 0
                    value: Math.max(0, rules.readingProgress)
                }
            }
        }
    }

    // ---- Empty ------------------------------------------------------------------------------------
    Component {
        id: emptyState
        Item {
            objectName: "importEmpty"
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width
                spacing: 24

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 80
                    height: 80
                    radius: 40
                    color: "#F4F4F6"
                    Symbol {
                        anchors.centerIn: parent
                        symbol: "doc.text.viewfinder"
                        size: 32
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "importEmptyTitle"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Import Bank Statement"
                        font.family: Theme.fontTitle.family
                        font.pixelSize: 24
                        font.bold: true
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "importEmptyMessage"
                        Layout.fillWidth: true
                        Layout.leftMargin: 32
                        Layout.rightMargin: 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: rules.emptyMessage
                        font: Theme.fontBody
                        color: Theme.textSecondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.topMargin: 12
                    Layout.maximumWidth: 420
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    PrimaryButton {
                        objectName: "chooseStatementButton"
                        Layout.fillWidth: true
                        large: true
                        text: "Choose CSV or PDF"
                        onClicked: rules.chooseFile(false)
                    }
                    WayInButton {
                        objectName: "scanStatementButton"
                        text: "Choose a photo or scan of a statement"
                        symbol: "camera.viewfinder"
                        onClicked: rules.chooseFile(true)
                    }
                    WayInButton {
                        objectName: "pasteStatementButton"
                        text: "Paste text"
                        symbol: "doc.on.clipboard"
                        onClicked: pastePopup.open()
                    }
                }
                PressButton {
                    id: undoButton
                    objectName: "undoImportButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    visible: rules.undoTitle !== ""
                    text: rules.undoTitle
                    contentItem: Row {
                        spacing: 6
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrow.uturn.backward"
                            tint: "error"
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: undoButton.text
                            font: Theme.fontCaptionMedium
                            color: "#C62828"
                        }
                    }
                    onClicked: rules.undoLastImport()
                }
                Text {
                    objectName: "importNotice"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    visible: rules.notice !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: rules.notice
                    font: Theme.fontCaption
                    color: "#C62828"
                }
            }
        }
    }

    // One of the quieter ways in: the title with its symbol on a light grey capsule, 52 high. A
    // title wider than the capsule's inside wraps, and the capsule grows to hold its lines.
    component WayInButton: PressButton {
        id: wayIn
        property string symbol
        Layout.fillWidth: true
        implicitHeight: Math.max(52, implicitContentHeight + 20)
        focusRadius: 26
        contentItem: Item {
            // The row's height: one line, or the lines of a wrapped title.
            implicitHeight: children[0].implicitHeight
            Row {
                anchors.centerIn: parent
                spacing: 8
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: wayIn.symbol
                    size: 15
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    // The capsule's inside less its round ends and the symbol.
                    width: Math.min(implicitWidth, wayIn.width - 48 - 28)
                    text: wayIn.text
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.fontBodyBold
                    color: Theme.textPrimary
                }
            }
        }
        background: Rectangle {
            radius: 24
            color: "#F4F4F6"
        }
    }

    // ---- Review -----------------------------------------------------------------------------------
    Component {
        id: reviewState
        ColumnLayout {
            objectName: "importReview"
            spacing: 0

            // The summary: how many rows will be imported, the duplicates toggle, the hint and the
            // account. Over the list, so the account's drop-down opens over the rows.
            Rectangle {
                z: 2
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + 28
                color: "#F9F9FB"
                ColumnLayout {
                    id: summary
                    x: 24
                    y: 14
                    width: parent.width - 48
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "importFoundText"
                            Layout.fillWidth: true
                            text: rules.foundText
                            font.family: Theme.fontBodyBold.family
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.textPrimary
                        }
                        PressButton {
                            id: duplicatesToggle
                            objectName: "importDuplicatesToggle"
                            visible: rules.duplicatesText !== ""
                            text: rules.duplicatesText
                            focusRadius: 12
                            Accessible.checkable: true
                            Accessible.checked: rules.filterDuplicates
                            contentItem: Row {
                                spacing: 5
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 5
                                bottomPadding: 5
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 12
                                    height: 12
                                    radius: 6
                                    color: rules.filterDuplicates ? Theme.textPrimary : "transparent"
                                    border.width: rules.filterDuplicates ? 0 : 1.5
                                    border.color: Theme.textSecondary
                                    Symbol {
                                        anchors.centerIn: parent
                                        visible: rules.filterDuplicates
                                        symbol: "checkmark"
                                        tint: "textInverted"
                                        size: 8
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: duplicatesToggle.text
                                    font: Theme.fontCaptionMedium
                                    color: rules.filterDuplicates ? Theme.textPrimary : Theme.textSecondary
                                }
                            }
                            background: Rectangle {
                                radius: 12
                                color: "#F4F4F6"
                            }
                            onClicked: rules.filterDuplicates = !rules.filterDuplicates
                        }
                    }
                    Text {
                        objectName: "importReviewHint"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: rules.reviewHint
                        font: Theme.fontCaption
                        color: Theme.textSecondary
                    }
                    // The cash to start from, when the books know none and the statement's
                    // balances give it.
                    RowLayout {
                        objectName: "importOpeningBalance"
                        Layout.fillWidth: true
                        visible: rules.openingBalanceText !== ""
                        spacing: 10
                        CheckBox {
                            objectName: "importOpeningBalanceBox"
                            Layout.alignment: Qt.AlignTop
                            Accessible.name: rules.openingBalanceText
                            checked: rules.useOpeningBalance
                            onToggled: rules.useOpeningBalance = checked
                        }
                        Text {
                            objectName: "importOpeningBalanceText"
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: rules.openingBalanceText
                            font: Theme.fontCaptionMedium
                            color: Theme.textPrimary
                            MouseArea {
                                anchors.fill: parent
                                onClicked: rules.useOpeningBalance = !rules.useOpeningBalance
                            }
                        }
                    }
                    // Which account the statement is of, when the books have more than one.
                    RowLayout {
                        visible: rules.accounts.length > 1
                        spacing: 10
                        Text {
                            text: "Statement of"
                            font: Theme.fontCaptionMedium
                            color: Theme.textSecondary
                        }
                        Select {
                            objectName: "importAccountPicker"
                            Layout.preferredWidth: 240
                            options: rules.accounts.map((name, i) => i)
                            titles: rules.accounts
                            selection: rules.accountIndex
                            onChosen: option => rules.accountIndex = option
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.border
            }

            ListView {
                id: rowList
                objectName: "importRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: rules.rows
                keyNavigationEnabled: true
                Basic.ScrollBar.vertical: Basic.ScrollBar { }
                FocusInView { flickable: rowList }

                header: Column {
                    width: rowList.width
                    Repeater {
                        model: rules.banners
                        delegate: Column {
                            id: bannerItem
                            required property int index
                            required property string icon
                            required property string tint
                            required property string background
                            required property string text
                            required property string actionTitle
                            width: rowList.width
                            Rectangle {
                                objectName: "importBanner"
                                width: parent.width
                                height: bannerRow.implicitHeight + 24
                                color: bannerItem.background
                                RowLayout {
                                    id: bannerRow
                                    x: 24
                                    y: 12
                                    width: parent.width - 48
                                    spacing: 12
                                    Symbol {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.topMargin: 2
                                        symbol: bannerItem.icon
                                        tint: sheet.tintFor(bannerItem.tint)
                                        size: 14
                                    }
                                    Text {
                                        objectName: "importBannerText"
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignTop
                                        Layout.minimumWidth: 0
                                        wrapMode: Text.WordWrap
                                        text: bannerItem.text
                                        font: Theme.fontCaption
                                        color: Theme.textPrimary
                                    }
                                    PressButton {
                                        id: bannerButton
                                        objectName: "importBannerButton"
                                        Layout.alignment: Qt.AlignTop
                                        Layout.leftMargin: 8
                                        visible: bannerItem.actionTitle !== ""
                                        text: bannerItem.actionTitle
                                        contentItem: Text {
                                            text: bannerButton.text
                                            font: Theme.fontCaptionBold
                                            color: Theme.textPrimary
                                        }
                                        onClicked: rules.bannerAction(bannerItem.index)
                                    }
                                }
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }
                        }
                    }
                }

                delegate: Column {
                    id: rowItem
                    required property int index
                    required property string rowId
                    required property string title
                    required property bool income
                    required property string dayText
                    required property string category
                    required property bool duplicate
                    required property bool check
                    required property string reason
                    required property string matchText
                    required property string matchButton
                    required property string amountText
                    required property string taxText
                    width: rowList.width

                    PressButton {
                        id: rowButton
                        objectName: "importRow"
                        width: parent.width
                        leftPadding: 24
                        rightPadding: 24
                        topPadding: 14
                        bottomPadding: 14
                        focusGap: -2
                        scale: 1
                        text: rowItem.title
                        Accessible.description: "Fix this row"
                        onClicked: rules.editRow(rowItem.rowId)
                        background: Rectangle {
                            color: rowButton.hovered ? "#F9F9FB" : Theme.surface
                        }
                        contentItem: RowLayout {
                                spacing: 14
                                Rectangle {
                                    Layout.alignment: Qt.AlignVCenter
                                    width: 38
                                    height: 38
                                    radius: 19
                                    color: rowItem.income ? "#E8F5E9" : "#F4F4F6"
                                    Symbol {
                                        anchors.centerIn: parent
                                        symbol: rowItem.income ? "arrow.down.left" : "arrow.up.right"
                                        tint: rowItem.income ? "success" : "textPrimary"
                                        size: 14
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    spacing: 4
                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 6
                                        Text {
                                            objectName: "importRowTitle"
                                            // Whole pixels: a layout rounds a width of 84.4 down to
                                            // 84, and the title would lose its last letters.
                                            Layout.preferredWidth: Math.ceil(implicitWidth)
                                            Layout.maximumWidth: Math.ceil(implicitWidth)
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            elide: Text.ElideRight
                                            text: rowItem.title
                                            font.family: Theme.fontBody.family
                                            font.pixelSize: 15
                                            font.weight: Font.DemiBold
                                            color: Theme.textPrimary
                                        }
                                        RowBadge {
                                            objectName: "duplicateBadge"
                                            visible: rowItem.duplicate
                                            text: "DUPLICATE"
                                            tint: "#FF9500"
                                        }
                                        RowBadge {
                                            objectName: "checkBadge"
                                            visible: rowItem.check
                                            text: "CHECK"
                                            tint: "#C62828"
                                        }
                                        Item { Layout.fillWidth: true }
                                    }
                                    RowLayout {
                                        spacing: 8
                                        Text {
                                            text: rowItem.dayText
                                            font: Theme.fontCaption
                                            color: Theme.textSecondary
                                        }
                                        Text {
                                            text: "•"
                                            font.pixelSize: 10
                                            color: Theme.textSecondary
                                        }
                                        // The category as a chip.
                                        Text {
                                            leftPadding: 6
                                            rightPadding: 6
                                            topPadding: 2
                                            bottomPadding: 2
                                            text: rowItem.category
                                            font: Theme.fontCaptionMedium
                                            color: Theme.textPrimary
                                            Rectangle {
                                                z: -1
                                                anchors.fill: parent
                                                radius: 6
                                                color: "#F4F4F6"
                                            }
                                        }
                                    }
                                    // The tax the entry is booked with, on a line of its own so a
                                    // narrow sheet wraps it rather than widening the row.
                                    Text {
                                        objectName: "importRowTax"
                                        visible: rowItem.taxText !== ""
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 0
                                        wrapMode: Text.WordWrap
                                        text: rowItem.taxText
                                        font: Theme.fontCaption
                                        color: Theme.textSecondary
                                    }
                                    RowLayout {
                                        visible: rowItem.matchText !== ""
                                        Layout.fillWidth: true
                                        spacing: 6
                                        Text {
                                            objectName: "importMatchText"
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 0
                                            Layout.maximumWidth: Math.ceil(implicitWidth)
                                            wrapMode: Text.WordWrap
                                            text: rowItem.matchText
                                            font.family: Theme.fontCaption.family
                                            font.pixelSize: 11
                                            color: "#2E7D32"
                                        }
                                        PressButton {
                                            objectName: "importMatchButton"
                                            visible: rowItem.matchButton !== ""
                                            Layout.alignment: Qt.AlignTop
                                            text: rowItem.matchButton
                                            contentItem: Text {
                                                text: rowItem.matchButton
                                                font.family: Theme.fontCaption.family
                                                font.pixelSize: 11
                                                font.weight: Font.DemiBold
                                                color: Theme.textPrimary
                                            }
                                            onClicked: rules.toggleKeepSeparate(rowItem.rowId)
                                        }
                                        Item { Layout.fillWidth: true }
                                    }
                                    Text {
                                        objectName: "importRowReason"
                                        visible: rowItem.reason !== ""
                                        Layout.fillWidth: true
                                        wrapMode: Text.WordWrap
                                        text: rowItem.reason
                                        font.family: Theme.fontCaption.family
                                        font.pixelSize: 11
                                        color: "#C62828"
                                    }
                                }
                                Text {
                                    objectName: "importRowAmount"
                                    Layout.alignment: Qt.AlignVCenter
                                    text: rowItem.amountText
                                    font.family: Theme.fontBodyBold.family
                                    font.pixelSize: 15
                                    font.bold: true
                                    color: rowItem.income ? "#2E7D32" : Theme.textPrimary
                                }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.border
                    }
                }

                footer: Column {
                    width: rowList.width
                    PressButton {
                        id: skippedButton
                        objectName: "importSkippedButton"
                        visible: rules.skippedText !== ""
                        width: parent.width
                        implicitHeight: 40
                        scale: 1
                        focusGap: -2
                        text: rules.skippedText
                        onClicked: rules.showSkipped = !rules.showSkipped
                        contentItem: Item {
                            RowLayout {
                                x: 24
                                width: parent.width - 48
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                Symbol {
                                    symbol: "eye.slash"
                                    tint: "textSecondary"
                                    size: 13
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: skippedButton.text
                                    font: Theme.fontCaptionBold
                                    color: Theme.textSecondary
                                }
                                Symbol {
                                    symbol: rules.showSkipped ? "chevron.up" : "chevron.down"
                                    tint: "textSecondary"
                                    size: 12
                                }
                            }
                        }
                    }
                    Repeater {
                        model: rules.skipped
                        delegate: Column {
                            id: skippedItem
                            required property string reason
                            required property string line
                            width: rowList.width
                            Column {
                                x: 24
                                width: parent.width - 48
                                topPadding: 8
                                bottomPadding: 8
                                spacing: 3
                                Text {
                                    objectName: "importSkippedReason"
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    text: skippedItem.reason
                                    font: Theme.fontCaptionMedium
                                    color: "#C62828"
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.WrapAnywhere
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: skippedItem.line
                                    font.family: "monospace"
                                    font.pixelSize: 11
                                    color: Theme.textSecondary
                                }
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }
                        }
                    }
                    Item {
                        width: 1
                        height: 24
                    }
                }
            }

            // The action bar: the account the bank lines go to, "Clear" and the import.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.border
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 12
                SecondaryButton {
                    objectName: "importClearButton"
                    text: "Clear"
                    cornerRadius: 24
                    background: Rectangle {
                        radius: 24
                        color: "#F4F4F6"
                    }
                    onClicked: rules.clear()
                }
                PrimaryButton {
                    objectName: "importAllButton"
                    Layout.fillWidth: true
                    large: true
                    text: rules.importTitle
                    enabled: rules.canImport
                    fillColor: rules.canImport ? Theme.textPrimary : "#C7C7CC"
                    onClicked: rules.importAll()
                }
            }
        }
    }

    // A small capital badge on a row: white bold letters on the tint.
    component RowBadge: Rectangle {
        property string text
        property color tint
        implicitWidth: badgeText.implicitWidth + 10
        implicitHeight: badgeText.implicitHeight + 4
        radius: 4
        color: tint
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: parent.text
            font.family: Theme.fontCaption.family
            font.pixelSize: 9
            font.bold: true
            color: "white"
        }
    }

    // The icon tint of a banner colour.
    function tintFor(hex) {
        switch (hex.toUpperCase()) {
        case "#2E7D32": return "success"
        case "#C62828": return "error"
        case "#5856D6": return "assistant"
        case "#FF9500": return "warning"
        default: return "textPrimary"
        }
    }

    // ---- Paste ------------------------------------------------------------------------------------
    Basic.Popup {
        id: pastePopup
        objectName: "pastePopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(560, parent.width - 48)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        onOpened: pasteEditor.forceActiveFocus(Qt.TabFocusReason)

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 16
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "pasteTitle"
                    Layout.fillWidth: true
                    text: "Paste Statement"
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                }
                SecondaryButton {
                    objectName: "pasteCancelButton"
                    text: "Cancel"
                    onClicked: pastePopup.close()
                }
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Paste the rows from your bank's export or online statement:"
                font.family: Theme.fontBody.family
                font.pixelSize: 14
                color: Theme.textSecondary
            }
            Basic.ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 240
                Basic.TextArea {
                    id: pasteEditor
                    objectName: "pasteEditor"
                    text: rules.pasteText
                    onTextChanged: rules.pasteText = text
                    font.family: "monospace"
                    font.pixelSize: 13
                    padding: 8
                    wrapMode: TextEdit.NoWrap
                    selectByMouse: true
                    background: Rectangle {
                        radius: 12
                        color: "#F9F9FB"
                        border.width: 1
                        border.color: pasteEditor.activeFocus ? Theme.textSecondary : Theme.border
                    }
                }
            }
            PrimaryButton {
                objectName: "readPasteButton"
                Layout.fillWidth: true
                large: true
                text: "Read text"
                enabled: rules.canReadPaste
                onClicked: {
                    pastePopup.close()
                    rules.readPaste()
                }
            }
        }
    }

    // ---- Choose columns ---------------------------------------------------------------------------
    // Which column holds the date, the description and the money, when the reader could not tell.
    Basic.Popup {
        id: columnsPopup
        objectName: "columnsPopup"
        parent: T.Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(520, parent.width - 48)
        padding: 24
        modal: true
        dim: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape
        // Follows the sheet's state; closing it with Escape tells the sheet.
        readonly property bool choosing: rules.choosingColumns
        onChoosingChanged: choosing ? open() : close()
        onClosed: if (rules.choosingColumns) rules.closeColumns()
        onOpened: {
            dateColumn = -1
            descriptionColumn = -1
            amountColumn = -1
            outColumn = -1
            inColumn = -1
        }

        property int dateColumn: -1
        property int descriptionColumn: -1
        property int amountColumn: -1
        property int outColumn: -1
        property int inColumn: -1
        readonly property var choices: {
            const out = [-1]
            for (let i = 0; i < rules.columnLabels.length; ++i)
                out.push(i)
            return out
        }
        readonly property var choiceTitles: {
            const out = ["None"]
            for (let i = 0; i < rules.columnLabels.length; ++i)
                out.push(rules.columnLabels[i])
            return out
        }
        readonly property bool usable: dateColumn >= 0 && (amountColumn >= 0 || outColumn >= 0 || inColumn >= 0)

        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
        background: Rectangle {
            radius: 14
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "columnsTitle"
                    Layout.fillWidth: true
                    text: "Choose Columns"
                    font: Theme.fontTitle
                    color: Theme.textPrimary
                }
                SecondaryButton {
                    objectName: "columnsCancelButton"
                    text: "Cancel"
                    onClicked: rules.closeColumns()
                }
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Pick the date column and either one amount column or the money out and money in columns."
                font.family: Theme.fontBody.family
                font.pixelSize: 14
                color: Theme.textSecondary
            }
            Repeater {
                model: [
                    { title: "Date", key: "dateColumn" },
                    { title: "Description", key: "descriptionColumn" },
                    { title: "Amount (signed)", key: "amountColumn" },
                    { title: "Money out", key: "outColumn" },
                    { title: "Money in", key: "inColumn" }
                ]
                delegate: RowLayout {
                    id: columnRow
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 10
                    // An open list lies over the rows below it.
                    z: picker.open ? 1 : 0
                    Text {
                        Layout.preferredWidth: 130
                        text: columnRow.modelData.title
                        font: Theme.fontCaptionMedium
                        color: Theme.textSecondary
                    }
                    Select {
                        id: picker
                        objectName: "columnPicker_" + columnRow.modelData.key
                        Layout.fillWidth: true
                        options: columnsPopup.choices
                        titles: columnsPopup.choiceTitles
                        selection: columnsPopup[columnRow.modelData.key]
                        onChosen: option => columnsPopup[columnRow.modelData.key] = option
                    }
                }
            }
            PrimaryButton {
                objectName: "useColumnsButton"
                Layout.fillWidth: true
                large: true
                text: "Read with these columns"
                enabled: columnsPopup.usable
                onClicked: rules.useColumns(columnsPopup.dateColumn, columnsPopup.descriptionColumn,
                                            columnsPopup.amountColumn, columnsPopup.outColumn, columnsPopup.inColumn)
            }
        }
    }

    // ---- Fix Row ----------------------------------------------------------------------------------
    Loader {
        objectName: "fixRowLoader"
        active: rules.editor !== null
        sourceComponent: EditParsedRowSheet {
            editor: rules.editor
            services: sheet.services
            onCancelled: rules.closeEditor()
        }
    }

    // ---- Alerts -----------------------------------------------------------------------------------
    Alert {
        objectName: "importErrorAlert"
        shown: rules.errorMessage !== ""
        title: "Couldn't read that"
        message: rules.errorMessage
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.dismissError()
        onCancel: rules.dismissError()
    }
    Alert {
        objectName: "importProblemAlert"
        shown: rules.importProblem !== ""
        title: rules.importProblemTitle
        message: rules.importProblem
        primaryText: "OK"
        cancelText: ""
        onPrimary: rules.done()
        onCancel: rules.done()
    }
}
