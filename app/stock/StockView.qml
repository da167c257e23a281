pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Controls
import Vorstel.Shell
import Vorstel.Stock

// "Stock & Purchasing": what the stock on hand is worth and the counts of active, low and ordered
// items; "Add Item", "New PO" and "Stocktake"; the four tabs (items, low stock, purchase orders,
// profitability) over their lists. A page any page stack can push: give it the services while it
// shows (null while hidden: it then reads nothing) and pop it on `done`, which "Done" emits.
// Every rule lives in StockPageModel; the sheets open over the whole window.
//
// Keyboard: Tab walks "Done", the header's buttons, the selected tab, the search and the rows;
// Left and Right move between the tabs; Return opens a row or presses a button.
Item {
    id: page
    required property ScreenServices services
    readonly property alias stock: stock
    readonly property alias sheets: sheets
    signal done()

    StockPageModel {
        id: stock
        objectName: "stockPageModel"
        services: page.services
    }

    // A white card of the screen: 1-point "EBEBEF" outline.
    component CardFrame: Rectangle {
        color: "white"
        border.width: 1
        border.color: "#EBEBEF"
    }
    component Caption: Text {
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: "#8E8E93"
    }
    component Figure: ColumnLayout {
        id: figure
        property string label
        property int value
        property color valueColor: "black"
        property string valueName
        spacing: 2
        Text {
            text: figure.label
            font.pixelSize: 12
            font.weight: Font.Medium
            color: "#6E6E73"
        }
        Text {
            objectName: figure.valueName
            text: figure.value.toString()
            font.pixelSize: 15
            font.weight: Font.Bold
            color: figure.valueColor
        }
    }
    component EmptyLine: ColumnLayout {
        id: empty
        property string symbol
        property string message
        property string buttonText
        signal pressed()
        Layout.fillWidth: true
        Layout.topMargin: 20
        Layout.bottomMargin: 20
        spacing: 12
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            symbol: empty.symbol
            tint: "textTertiary"
            size: 32
        }
        Text {
            objectName: "stockEmptyMessage"
            // The whole width, so the column is the page's and all three lie on its middle.
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: empty.message
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "#6E6E73"
        }
        PressButton {
            objectName: "stockEmptyButton"
            visible: empty.buttonText !== ""
            Layout.alignment: Qt.AlignHCenter
            onClicked: empty.pressed()
            contentItem: Text {
                text: empty.buttonText
                font.pixelSize: 14
                font.weight: Font.Bold
                color: "black"
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#FAFAFA"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Text {
                objectName: "stockTitle"
                Layout.fillWidth: true
                text: "Stock & Purchasing"
                font.pixelSize: 20
                font.weight: Font.Bold
                color: "black"
                elide: Text.ElideRight
            }
            PressButton {
                objectName: "stockDone"
                onClicked: page.done()
                contentItem: Text {
                    text: "Done"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: "black"
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "stockScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 72
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            FocusInView { flickable: scroller }

            ColumnLayout {
                id: column
                x: 20
                y: 12
                width: scroller.width - 40
                spacing: 20

                // The value of the stock and the three counts.
                CardFrame {
                    objectName: "stockHeader"
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 36
                    radius: 18
                    ColumnLayout {
                        id: header
                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: 14
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Caption { text: "TOTAL STOCK VALUE" }
                                Text {
                                    objectName: "stockTotalValue"
                                    Layout.fillWidth: true
                                    text: stock.totalValue
                                    font.pixelSize: 28
                                    font.weight: Font.Bold
                                    color: "black"
                                    elide: Text.ElideRight
                                }
                            }
                            PressButton {
                                id: addItem
                                objectName: "stockAddItem"
                                focusRadius: 20
                                onClicked: sheets.open("addItem", "")
                                background: Rectangle {
                                    radius: 20
                                    color: "black"
                                }
                                contentItem: RowLayout {
                                    spacing: 6
                                    Symbol {
                                        Layout.leftMargin: 14
                                        Layout.topMargin: 8
                                        Layout.bottomMargin: 8
                                        symbol: "plus"
                                        tint: "textInverted"
                                        size: 12
                                    }
                                    Text {
                                        Layout.rightMargin: 14
                                        text: "Add Item"
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                }
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: "#EBEBEF"
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 20
                            Figure {
                                label: "Active Items"
                                value: stock.activeItems
                                valueName: "stockActiveItems"
                            }
                            Figure {
                                label: "Low Stock"
                                value: stock.lowStock
                                valueName: "stockLowStock"
                                valueColor: stock.lowStock >= 1 ? "#FF9500" : "black"
                            }
                            Figure {
                                label: "Open Orders"
                                value: stock.openOrders
                                valueName: "stockOpenOrders"
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }

                // "New PO" and "Stocktake", half the width each.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [["stockNewOrder", "doc.text", "New PO", "newOrder"],
                            ["stockStocktake", "checkmark", "Stocktake", "stocktake"]]
                        delegate: PressButton {
                            id: action
                            required property var modelData
                            objectName: action.modelData[0]
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            focusRadius: 12
                            onClicked: sheets.open(action.modelData[3], "")
                            background: CardFrame { radius: 12 }
                            contentItem: RowLayout {
                                spacing: 6
                                Item { Layout.fillWidth: true }
                                Symbol {
                                    symbol: action.modelData[1]
                                    size: 12
                                }
                                Text {
                                    Layout.topMargin: 10
                                    Layout.bottomMargin: 10
                                    text: action.modelData[2]
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: "black"
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }
                }

                // The tabs; the row scrolls sideways when it is wider than the page.
                Flickable {
                    id: tabScroller
                    objectName: "stockTabs"
                    Layout.fillWidth: true
                    Layout.preferredHeight: tabRow.implicitHeight + 8
                    contentWidth: tabRow.implicitWidth + 8
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: tabRow
                        x: 4
                        y: 4
                        spacing: 8
                        Repeater {
                            id: tabs
                            model: 4
                            delegate: PressButton {
                                id: chip
                                required property int index
                                readonly property bool selected: stock.tab === chip.index
                                objectName: "stockTab" + index
                                // Tab walks the chips; the arrows move along them and choose.
                                focusRadius: 14
                                onClicked: stock.tab = chip.index
                                onActiveFocusChanged: if (chip.activeFocus) tabScroller.show(chip)
                                Keys.onLeftPressed: tabScroller.select(chip.index - 1)
                                Keys.onRightPressed: tabScroller.select(chip.index + 1)
                                background: Rectangle {
                                    radius: 14
                                    color: chip.selected ? "black" : "white"
                                    border.width: chip.selected ? 0 : 1
                                    border.color: "#EBEBEF"
                                }
                                contentItem: Text {
                                    leftPadding: 10
                                    rightPadding: 10
                                    topPadding: 6
                                    bottomPadding: 6
                                    text: [stock.itemsTab, stock.lowStockTab, "Purchase Orders", "Profitability"][chip.index]
                                    font.pixelSize: 12
                                    font.weight: chip.selected ? Font.Bold : Font.Medium
                                    color: chip.selected ? "white" : "black"
                                }
                            }
                        }
                    }
                    function show(chip: Item) {
                        const left = chip.x + tabRow.x - 4
                        const right = chip.x + tabRow.x + chip.width + 4
                        if (left < contentX)
                            contentX = Math.max(0, left)
                        else if (right > contentX + width)
                            contentX = Math.min(contentWidth - width, right - width)
                    }
                    function select(index: int) {
                        if (index < 0 || index >= tabs.count)
                            return
                        stock.tab = index
                        tabs.itemAt(index).forceActiveFocus(Qt.TabFocusReason)
                    }
                }

                // The search of the two item tabs, kept while another tab shows.
                CardFrame {
                    visible: stock.tab < 2
                    Layout.fillWidth: true
                    implicitHeight: 44
                    radius: 12
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 8
                        Symbol {
                            symbol: "magnifyingglass"
                            tint: "textSecondary"
                            size: 13
                        }
                        Basic.TextField {
                            id: search
                            objectName: "stockSearch"
                            Layout.fillWidth: true
                            leftPadding: 0
                            rightPadding: 0
                            background: null
                            font.pixelSize: 14
                            color: "black"
                            placeholderText: "Search products, SKU, category..."
                            placeholderTextColor: "#AEAEB2"
                            selectionColor: "#D1D1D6"
                            selectedTextColor: "black"
                            text: stock.search
                            onTextEdited: stock.search = text
                            FocusRing {
                                shown: search.activeFocus
                                radius: 8
                                gap: 6
                            }
                        }
                        PressButton {
                            objectName: "stockSearchClear"
                            visible: stock.search !== ""
                            Accessible.name: "Clear search"
                            onClicked: stock.search = ""
                            contentItem: Symbol {
                                symbol: "xmark.circle.fill"
                                tint: "textSecondary"
                                size: 14
                            }
                        }
                    }
                }

                // Tabs 0 and 1: the item rows, or why there are none.
                CardFrame {
                    objectName: "stockItemCard"
                    visible: stock.tab < 2 && stock.items.count > 0
                    Layout.fillWidth: true
                    implicitHeight: itemRows.implicitHeight
                    radius: 18
                    ColumnLayout {
                        id: itemRows
                        width: parent.width
                        spacing: 0
                        Repeater {
                            id: itemRepeater
                            model: stock.items
                            delegate: ColumnLayout {
                                id: itemRow
                                required property int index
                                required property string key
                                required property string name
                                required property string badge
                                required property string badgeColor
                                required property string badgeFill
                                required property string detail
                                required property string quantity
                                required property string value
                                Layout.fillWidth: true
                                spacing: 0
                                PressButton {
                                    objectName: "stockItemRow"
                                    Layout.fillWidth: true
                                    focusGap: -2
                                    Accessible.name: itemRow.name
                                    onClicked: sheets.open("detail", itemRow.key)
                                    contentItem: RowLayout {
                                        spacing: 12
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            Layout.leftMargin: 16
                                            Layout.topMargin: 12
                                            Layout.bottomMargin: 12
                                            spacing: 3
                                            RowLayout {
                                                Layout.fillWidth: true
                                                spacing: 6
                                                Text {
                                                    objectName: "stockItemName"
                                                    Layout.fillWidth: itemRow.badge === ""
                                                    Layout.maximumWidth: implicitWidth
                                                    text: itemRow.name
                                                    font.pixelSize: 15
                                                    font.weight: Font.DemiBold
                                                    color: "black"
                                                    elide: Text.ElideRight
                                                }
                                                // The badge: its text on its colour at 10 %.
                                                Text {
                                                    objectName: "stockBadgeText"
                                                    visible: itemRow.badge !== ""
                                                    leftPadding: 6
                                                    rightPadding: 6
                                                    topPadding: 2
                                                    bottomPadding: 2
                                                    text: itemRow.badge
                                                    font.pixelSize: 9
                                                    font.weight: Font.Bold
                                                    color: itemRow.badgeColor
                                                    Rectangle {
                                                        anchors.fill: parent
                                                        z: -1
                                                        radius: 6
                                                        color: itemRow.badgeFill
                                                    }
                                                }
                                                Item { Layout.fillWidth: true }
                                            }
                                            Text {
                                                objectName: "stockItemDetail"
                                                Layout.fillWidth: true
                                                text: itemRow.detail
                                                font.pixelSize: 13
                                                color: "#6E6E73"
                                                elide: Text.ElideRight
                                            }
                                        }
                                        ColumnLayout {
                                            Layout.rightMargin: 16
                                            spacing: 2
                                            Text {
                                                objectName: "stockItemQuantity"
                                                Layout.alignment: Qt.AlignRight
                                                text: itemRow.quantity
                                                font.pixelSize: 15
                                                font.weight: Font.Bold
                                                color: "black"
                                            }
                                            Text {
                                                objectName: "stockItemValue"
                                                Layout.alignment: Qt.AlignRight
                                                text: itemRow.value
                                                font.pixelSize: 12
                                                color: "#6E6E73"
                                            }
                                        }
                                    }
                                }
                                Rectangle {
                                    objectName: "stockItemDivider"
                                    visible: itemRow.index < itemRepeater.count - 1
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.preferredHeight: 1
                                    color: "#EBEBEF"
                                }
                            }
                        }
                    }
                }
                EmptyLine {
                    objectName: "stockItemsEmpty"
                    visible: stock.tab < 2 && stock.items.count === 0
                    symbol: "shippingbox.fill"
                    message: stock.tab === 0 ? "No stock items added yet" : "All stock levels are healthy"
                    buttonText: stock.tab === 0 ? "Add first product" : ""
                    onPressed: sheets.open("addItem", "")
                }

                // Tab 2: a card per purchase order, or why there are none.
                Text {
                    objectName: "stockProblem"
                    visible: stock.tab === 2 && stock.problem !== ""
                    Layout.fillWidth: true
                    text: stock.problem
                    font.pixelSize: 13
                    color: "#FF3B30"
                    wrapMode: Text.WordWrap
                }
                Repeater {
                    model: stock.tab === 2 ? stock.orders : null
                    delegate: CardFrame {
                        id: order
                        required property string key
                        required property string number
                        required property string supplier
                        required property string status
                        required property string units
                        required property string total
                        required property bool receivable
                        objectName: "stockOrderRow"
                        Layout.fillWidth: true
                        implicitHeight: orderColumn.implicitHeight + 32
                        radius: 16
                        ColumnLayout {
                            id: orderColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 10
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        objectName: "orderNumber"
                                        text: order.number
                                        font.pixelSize: 15
                                        font.weight: Font.Bold
                                        color: "black"
                                    }
                                    Text {
                                        objectName: "orderSupplier"
                                        Layout.fillWidth: true
                                        text: order.supplier
                                        font.pixelSize: 13
                                        color: "#6E6E73"
                                        elide: Text.ElideRight
                                    }
                                }
                                Rectangle {
                                    Layout.alignment: Qt.AlignTop
                                    implicitWidth: statusText.implicitWidth + 16
                                    implicitHeight: statusText.implicitHeight + 8
                                    radius: 6
                                    color: Qt.rgba(0, 0, 0, 0.06)
                                    Text {
                                        id: statusText
                                        objectName: "orderStatus"
                                        anchors.centerIn: parent
                                        text: order.status
                                        font.pixelSize: 10
                                        font.weight: Font.Bold
                                        color: "black"
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    objectName: "orderUnits"
                                    Layout.fillWidth: true
                                    text: order.units
                                    font.pixelSize: 13
                                    color: "#6E6E73"
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "orderTotal"
                                    text: order.total
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: "black"
                                }
                            }
                            PressButton {
                                id: receive
                                objectName: "receiveOrder"
                                visible: order.receivable
                                Layout.fillWidth: true
                                onClicked: stock.receive(order.key)
                                background: Rectangle {
                                    radius: 8
                                    color: "black"
                                }
                                contentItem: Text {
                                    topPadding: 8
                                    bottomPadding: 8
                                    horizontalAlignment: Text.AlignHCenter
                                    text: "Receive Stock & Post Ledger"
                                    font.pixelSize: 13
                                    font.weight: Font.Bold
                                    color: "white"
                                }
                            }
                        }
                    }
                }
                EmptyLine {
                    objectName: "stockOrdersEmpty"
                    visible: stock.tab === 2 && stock.orders.count === 0
                    symbol: "doc.plaintext.fill"
                    message: "No purchase orders created yet"
                    buttonText: "Create Purchase Order"
                    onPressed: sheets.open("newOrder", "")
                }

                // Tab 3: each product's sales, best gross profit first; an empty card without any.
                CardFrame {
                    objectName: "stockProfitCard"
                    visible: stock.tab === 3
                    Layout.fillWidth: true
                    implicitHeight: Math.max(profitRows.implicitHeight, 24)
                    radius: 18
                    ColumnLayout {
                        id: profitRows
                        width: parent.width
                        spacing: 0
                        Repeater {
                            id: profitRepeater
                            model: stock.profits
                            delegate: ColumnLayout {
                                id: profit
                                required property int index
                                required property string name
                                required property string sales
                                required property string profit
                                required property string margin
                                required property bool marginGood
                                objectName: "stockProfitRow"
                                Layout.fillWidth: true
                                spacing: 0
                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.rightMargin: 16
                                    Layout.topMargin: 12
                                    Layout.bottomMargin: 12
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: profit.name
                                            font.pixelSize: 15
                                            font.weight: Font.DemiBold
                                            color: "black"
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            objectName: "profitSales"
                                            text: profit.sales
                                            font.pixelSize: 13
                                            color: "#6E6E73"
                                        }
                                    }
                                    ColumnLayout {
                                        spacing: 2
                                        Text {
                                            objectName: "profitFigure"
                                            Layout.alignment: Qt.AlignRight
                                            text: profit.profit
                                            font.pixelSize: 15
                                            font.weight: Font.Bold
                                            color: "black"
                                        }
                                        Text {
                                            objectName: "profitMargin"
                                            Layout.alignment: Qt.AlignRight
                                            text: profit.margin
                                            font.pixelSize: 12
                                            font.weight: Font.Medium
                                            color: profit.marginGood ? "#34C759" : "#6E6E73"
                                        }
                                    }
                                }
                                Rectangle {
                                    visible: profit.index < profitRepeater.count - 1
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.preferredHeight: 1
                                    color: "#EBEBEF"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    StockSheetHost {
        id: sheets
        objectName: "stockSheets"
        services: page.services
    }
}
