// The stock screen in the real window's assistant drawer, driven with the mouse and keys as a new
// user drives them (offscreen, and in the Xvfb run on a real display with Qt's default render
// loop): ask about stock, follow the link, add two products, raise and receive an order, count the
// stock, quit and start again; the keyboard's way through the tabs, rows and sheets; and the screen
// and the stocktake sheet at the window's smallest and first sizes.
#include "app/DesktopAppFixture.h"

#include "assistant/AskVorstelModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/stock/StockOperations.h"

#include <QColor>

namespace vorstel::testing {
namespace {

// Drives the whole application through its window and compares two things after each step: what
// the screen shows and what the session's store holds. A test starts the application, opens the
// assistant drawer and then the stock screen, in that order, since each helper relies on the step
// before it. The first test makes all its data by hand and carries it over a restart. The keyboard
// and screen layout tests write theirs straight to the store with fillTheBooks before the screen
// opens. Clicks and typed keys take effect through the event loop, so the helpers wait for a
// visible result before a test reads on.
class StockWindowTest : public DesktopAppFixture {
protected:
    // Asked for afresh on each call, so the same helper reads the new session's store after the
    // restart. Don't keep the reference across quitWithKeysAndStartAgain.
    AccountingStore& store() const { return app->session()->store(); }
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }

    // An ASSERT_ in a helper leaves only that helper, and the test itself goes on. Wrap the call
    // in ASSERT_NO_FATAL_FAILURE where the following lines can't stand a failure. The same holds
    // for the other helpers that assert.
    void openDrawer() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
        settle();
    }
    // Takes the link straight to the chat's model, without a question or a click on an answer; the
    // first test covers that longer way.
    void openStock() {
        chat()->openTextLink(QStringLiteral("vorstel://stock"));
        ASSERT_TRUE(waitUntil([&] { return shown("stockView"); }));
        settle();
    }
    // Three products and two orders, one of them received.
    void fillTheBooks() {
        StockOperations stock(store());
        const Date now = app->session()->clock().now();
        // Cost comes before price here, but StockItem takes price before cost. Both are doubles,
        // so the compiler won't notice a swap. The item is returned because the orders below need
        // its random id, its name and its cost.
        auto product = [&](const char* name, double onHand, double cost, double price, const char* category,
                           const char* unit) {
            const StockItem item(Uuid::random(), name, "", category, price, cost, onHand, 5, 20, unit, std::nullopt,
                                 std::nullopt, true, now, now);
            EXPECT_TRUE(stock.addStockItem(item).ok());
            return item;
        };
        const StockItem beans = product("Espresso Beans 1kg", 12, 12.5, 20, "Coffee Beans", "Bags");
        product("Paper Cups", 3, 0.15, 0.5, "Packaging", "Sleeves");
        const StockItem milk = product("Oat Milk", 0, 2.8, 4.5, "Dairy", "Cartons");
        for (const auto& [item, ordered] : {std::pair{beans, 10.0}, std::pair{milk, 24.0}}) {
            // The order number is asked for inside the loop, after the previous order has been
            // stored, so the second order's number can take the first into account.
            const PurchaseOrder order(
                Uuid::random(), stock.nextPurchaseOrderNumber(), std::nullopt, "Harbour Supply Co.",
                PurchaseOrderStatus::sent, now, std::nullopt,
                {PurchaseOrderLineItem(Uuid::random(), item.id, item.name, ordered, 0, item.purchaseCost)},
                std::nullopt, std::nullopt);
            EXPECT_TRUE(stock.createPurchaseOrder(order).ok());
        }
        // Four units arrive on whichever order the store lists last. That is fewer than either
        // order asks for (10 or 24), so the receipt is a partial one in both cases.
        EXPECT_TRUE(stock
                        .receivePurchaseOrder(store().purchaseOrders().back().id,
                                              {{store().purchaseOrders().back().lineItems[0].id, 4}})
                        .ok());
    }
    // Scrolls the screen's list so that `target` shows, as a person scrolls to it, and clicks it.
    void scrollAndClick(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        QQuickItem* scroller = item("stockScroller");
        // Measured in the content's own coordinates, which don't change as the list scrolls, so
        // the result can be compared with contentY.
        const QRectF at = target->mapRectToItem(scroller->property("contentItem").value<QQuickItem*>(),
                                                QRectF(0, 0, target->width(), target->height()));
        const double viewport = scroller->height();
        // Scrolls down only, and only when the target's lower edge is below the visible part. With
        // a viewport of 400 and a target ending at 650, contentY becomes 258, which leaves the
        // target 8 pixels above the edge. A target above the visible part is not brought back.
        if (at.bottom() > scroller->property("contentY").toDouble() + viewport)
            scroller->setProperty("contentY", at.bottom() - viewport + 8);
        settle();
        click(target);
    }
    int shownCount(const char* name) const { return int(visibleNamed(name).size()); }
    // A missing item reads as an empty string, so a comparison with the expected text fails in the
    // test's report instead of crashing on a null pointer.
    QString textOf(QQuickItem* at) const { return at ? at->property("text").toString() : QString(); }
    QStringList textsOf(const char* name) const {
        QStringList texts;
        for (QQuickItem* at : visibleNamed(name)) texts << textOf(at);
        return texts;
    }
    void waitForSheet(const char* name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) != nullptr; })) << name;
        settle();
    }
    // The tests read the store straight after this, so a sheet's disappearance also stands for its
    // save being finished.
    void waitForSheetGone(const char* name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) == nullptr; })) << name;
        settle();
    }
};

TEST_F(StockWindowTest, FollowTheLinkAddTwoProductsOrderReceiveCountAndFindThemAfterARestart) {
    start();
    startLocally();
    openDrawer();

    // The chat's answer about stock links to the screen.
    const int rows = chat()->rowList()->count();
    typeInto("chatComposer", "Is any stock running low?");
    key(Qt::Key_Return);
    // Both conditions are needed: the chat may not be busy yet just after Return, and the rows may
    // be there while the answer is still being worked on.
    ASSERT_TRUE(waitUntil([&] { return !chat()->busy() && chat()->rowList()->count() == rows + 2; })) << logText();
    settle();
    ASSERT_FALSE(visibleNamed("answerLink").isEmpty())
        << chat()->rowList()->value(rows + 1, "text").toString().toStdString();
    click(visibleNamed("answerLink").last());
    ASSERT_TRUE(waitUntil([&] { return shown("stockView"); }));
    settle();
    EXPECT_EQ(text("stockTitle"), "Stock & Purchasing");
    EXPECT_FALSE(shown("chatPageTitle"));
    EXPECT_EQ(text("stockTotalValue"), "$0");
    EXPECT_EQ(textsOf("stockEmptyMessage"), QStringList({"No stock items added yet"}));
    // The empty list's line and its button on the middle of the page's column.
    const double middle = inWindow(item("stockItemsEmpty")->parentItem()).center().x();
    EXPECT_NEAR(inWindow(visibleNamed("stockEmptyMessage").first()).center().x(), middle, 1);
    EXPECT_NEAR(inWindow(visibleNamed("stockEmptyButton").first()).center().x(), middle, 1);
    EXPECT_EQ(item("stockLowStock")->property("color").value<QColor>(), QColor("black"));

    // The first product from the empty list's button, typed field by field; Return saves.
    scrollAndClick(visibleNamed("stockEmptyButton").first());
    waitForSheet("addStockItemSheet");
    EXPECT_EQ(focusedName(), "stockField_nameInput");
    EXPECT_FALSE(anywhere("addStockItemSheetConfirm")->isEnabled());
    type("Espresso Beans 1kg");
    typeInto("stockField_categoryInput", "Coffee Beans");
    typeInto("stockField_unitInput", "Bags");
    typeInto("stockField_salesPriceInput", "20");
    // A decimal comma must be refused, not read as 125 or quietly as 12.5. The message shows while
    // typing and the confirm button stays disabled until the number is corrected.
    typeInto("stockField_purchaseCostInput", "12,5");
    EXPECT_EQ(textOf(anywhere("stockField_purchaseCostProblem")), "Enter a number like 12.50");
    EXPECT_FALSE(anywhere("addStockItemSheetConfirm")->isEnabled());
    typeInto("stockField_purchaseCostInput", "12.5");
    EXPECT_EQ(anywhere("stockField_purchaseCostProblem"), nullptr);
    typeInto("stockField_quantityInput", "12");
    key(Qt::Key_Return);
    waitForSheetGone("addStockItemSheet");
    ASSERT_EQ(store().stockItems().size(), 1u);
    EXPECT_DOUBLE_EQ(store().stockItems()[0].quantityOnHand, 12);
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 1; }));
    EXPECT_EQ(textsOf("stockItemDetail"),
              QStringList({QString::fromUtf8("Coffee Beans \u00B7 Buy $12.50 \u00B7 Sell $20.00")}));
    // Stock is valued at cost: 12 bags at 12.50 make 150, where the sales price would give 240.
    EXPECT_EQ(text("stockTotalValue"), "$150");

    // The second from "Add Item": a name alone, at the stock screen's defaults.
    click("stockAddItem");
    waitForSheet("addStockItemSheet");
    type("Paper Cups");
    clickAnywhere("addStockItemSheetConfirm");
    waitForSheetGone("addStockItemSheet");
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 2; }));
    // With no quantity typed the cups start at zero, so they alone carry a badge and count as low,
    // and the figure turns from black to orange.
    EXPECT_EQ(textsOf("stockBadgeText"), QStringList({"OUT OF STOCK"}));
    EXPECT_EQ(text("stockLowStock"), "1");
    EXPECT_EQ(item("stockLowStock")->property("color").value<QColor>(), QColor("#FF9500"));

    // An order for the beans, raised and received.
    click("stockNewOrder");
    waitForSheet("newPurchaseOrderSheet");
    EXPECT_EQ(focusedName(), "orderSupplierFieldInput");
    // The sheet opens with the beans chosen and their purchase cost filled in; only the supplier
    // is missing before it can be confirmed.
    EXPECT_EQ(textOf(anywhere("orderUnitCostFieldInput")), "12.50");
    EXPECT_EQ(textOf(anywhere("orderQuantityFieldInput")), "10");
    EXPECT_FALSE(anywhere("newPurchaseOrderSheetConfirm")->isEnabled());
    type("Harbour Supply Co.");
    typeInto("orderQuantityFieldInput", "0");
    EXPECT_EQ(textOf(anywhere("orderQuantityFieldProblem")), "Order at least 1 unit");
    // typeInto replaces what the field holds. Were it to append, the suggested 10 would have
    // become 100 above, and no problem would have shown.
    typeInto("orderQuantityFieldInput", "6");
    clickAnywhere("newPurchaseOrderSheetConfirm");
    waitForSheetGone("newPurchaseOrderSheet");
    ASSERT_EQ(store().purchaseOrders().size(), 1u);
    EXPECT_EQ(store().purchaseOrders()[0].poNumber, "1001");
    EXPECT_EQ(text("stockOpenOrders"), "1");

    click("stockTab2");
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockOrderRow") == 1; }));
    EXPECT_EQ(textsOf("orderNumber"), QStringList({"PO #1001"}));
    EXPECT_EQ(textsOf("orderStatus"), QStringList({"SENT"}));
    scrollAndClick(visibleNamed("receiveOrder").first());
    ASSERT_TRUE(waitUntil([this] { return textsOf("orderStatus") == QStringList({"RECEIVED"}); }));
    EXPECT_EQ(textsOf("orderUnits"), QStringList({"6 / 6 units received"}));
    EXPECT_EQ(shownCount("receiveOrder"), 0);
    // The 12 opening bags and the 6 received make 18. Raising the order moved no stock and wrote
    // no journal entry, and neither did the cups, which began at zero.
    EXPECT_DOUBLE_EQ(store().stockItems()[0].quantityOnHand, 18);
    EXPECT_EQ(store().journalEntries().size(), 2u) << "the opening stock's entry and the receipt's";

    // Count the stock: the beans are two short; Return in a count saves.
    click("stockStocktake");
    waitForSheet("stocktakeSheet");
    EXPECT_EQ(focusedName(), "stocktakeCountInput");
    EXPECT_EQ(textsOf("stocktakeExpected"), QStringList({"Expected: 18 Bags", "Expected: 0 Units"}));
    // Selects what is already in the count field, so that the typed 16 replaces it.
    key(Qt::Key_A, Qt::ControlModifier);
    type("16");
    key(Qt::Key_Return);
    waitForSheetGone("stocktakeSheet");
    EXPECT_DOUBLE_EQ(store().stockItems()[0].quantityOnHand, 16);
    ASSERT_EQ(store().stocktakeRecords().size(), 1u);
    // Two bags short at a cost of 12.50 each is -25; the untouched count of the cups adds nothing.
    EXPECT_DOUBLE_EQ(store().stocktakeRecords()[0].totalVarianceValue, -25);

    // The beans' history, newest first.
    click("stockTab0");
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 2; }));
    scrollAndClick(visibleNamed("stockItemRow").first());
    waitForSheet("stockDetailSheet");
    EXPECT_EQ(textOf(anywhere("detailOnHand")), "16 Bags");
    EXPECT_EQ(textsOf("movementType"), QStringList({"Spoilage / Wastage", "Purchase Receipt", "Opening Stock"}));
    // The signed movements add up to the quantity on hand: 12 + 6 - 2 = 16. The stocktake's
    // shortfall appears as wastage.
    EXPECT_EQ(textsOf("movementQuantity"), QStringList({"-2", "+6", "+12"}));
    clickAnywhere("stockDetailSheetConfirm");
    waitForSheetGone("stockDetailSheet");

    click("stockDone");
    ASSERT_TRUE(waitUntil([this] { return shown("chatComposer"); }));

    // A failed restart must end the test here, because the lines below reach into the new session.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_EQ(store().stockItems().size(), 2u);
    EXPECT_DOUBLE_EQ(store().stockItems()[0].quantityOnHand, 16);
    EXPECT_EQ(store().purchaseOrders().front().status, PurchaseOrderStatus::received);
    openDrawer();
    openStock();
    EXPECT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 2; }));
    // The 16 bags left at 12.50 each; the cups are still at zero.
    EXPECT_EQ(text("stockTotalValue"), "$200");
}

TEST_F(StockWindowTest, TheKeyboardWalksTheTabsRowsAndSheets) {
    start();
    startLocally();
    fillTheBooks();
    openDrawer();
    openStock();
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 3; }));

    // Focus is set by hand to the item just before the screen's first stop, so the walk has a
    // known start. Its eleven stops are Done, three actions, four tabs, the search and the first
    // two of three rows.
    item("chatBack")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(11),
              QStringList({"stockDone", "stockAddItem", "stockNewOrder", "stockStocktake", "stockTab0", "stockTab1",
                           "stockTab2", "stockTab3", "stockSearch", "stockItemRow", "stockItemRow"}));
    // Back to the tabs: the arrows move between them.
    item("stockTab0")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedName(), "stockTab1");
    // The arrow changes the page as well as the focus, so the model's tab must follow.
    EXPECT_EQ(window->findChild<QObject*>("stockPageModel")->property("tab").toInt(), 1);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedName(), "stockTab3");
    EXPECT_EQ(shownCount("stockProfitRow"), 3);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    // One press more than needed: from tab 3, three reach tab 0 and the fourth must stay there
    // instead of wrapping round to tab 3.
    key(Qt::Key_Left);
    EXPECT_EQ(focusedName(), "stockTab0");

    // Return on a row opens its details; Escape closes them and gives the keys back.
    tabWalk(5);
    EXPECT_EQ(focusedName(), "stockItemRow");
    key(Qt::Key_Return);
    waitForSheet("stockDetailSheet");
    key(Qt::Key_Escape);
    waitForSheetGone("stockDetailSheet");
    EXPECT_EQ(focusedName(), "stockItemRow");

    // A sheet: Tab through its fields; Escape saves nothing.
    item("stockAddItem")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    waitForSheet("addStockItemSheet");
    EXPECT_EQ(focusedName(), "stockField_nameInput");
    type("Sugar");
    EXPECT_EQ(tabWalk(4), QStringList({"stockField_skuInput", "stockField_categoryInput", "stockField_unitInput",
                                       "stockField_salesPriceInput"}));
    key(Qt::Key_Escape);
    waitForSheetGone("addStockItemSheet");
    EXPECT_EQ(focusedName(), "stockAddItem");
    EXPECT_EQ(store().stockItems().size(), 3u);
}

// Adds the window size as a parameter. WithParamInterface is used because the fixture already
// derives from a gtest Test, which TestWithParam would bring in a second time.
class StockLayoutWindowTest : public StockWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(StockLayoutWindowTest, TheStockScreenAndTheStocktakeSheet) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    // Goes into each picture's name, so the runs at different sizes don't overwrite one another.
    const std::string size = sizeName(GetParam());
    fillTheBooks();
    openDrawer();
    openStock();
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockItemRow") == 3; }));
    // The rows run on below the fold under the chat's own card: the list scrolls, so only the sides
    // must hold every text until it is scrolled to its end.
    const QRectF page = inWindow(item("stockView"));
    expectTextsWhole(item("stockView"), QRectF(page.left(), page.top(), page.width(), 1e6), "stock screen");
    platformShot(QString::fromStdString("stock-" + size));
    QQuickItem* scroller = item("stockScroller");
    // The furthest the list can scroll: content 900 high in a viewport of 500 gives 400. The max
    // keeps a list shorter than its viewport at 0 instead of a negative position.
    scroller->setProperty("contentY",
                          std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
    settle();
    expectTextsWhole(item("stockView"), page, "stock rows");
    platformShot(QString::fromStdString("stock-rows-" + size));
    scroller->setProperty("contentY", 0.0);
    click("stockTab2");
    ASSERT_TRUE(waitUntil([this] { return shownCount("stockOrderRow") == 2; }));
    expectTextsWhole(item("stockView"), QRectF(page.left(), page.top(), page.width(), 1e6), "stock orders");
    platformShot(QString::fromStdString("stock-orders-" + size));

    click("stockStocktake");
    waitForSheet("stocktakeSheet");
    QQuickItem* sheet = anywhere("stocktakeSheet");
    const QRectF placed = inWindow(sheet);
    EXPECT_NEAR(placed.center().x(), window->width() / 2.0, 1.0) << "over the whole window, not the drawer";
    EXPECT_LE(placed.bottom(), window->height());
    expectTextsWhole(sheet, placed, "stocktake sheet");
    platformShot(QString::fromStdString("stocktake-sheet-" + size));
    key(Qt::Key_Escape);
    waitForSheetGone("stocktakeSheet");
    // Escape must drop the stocktake without leaving a record, even though the sheet had opened
    // with its counts.
    EXPECT_TRUE(store().stocktakeRecords().empty());
}

TEST_P(StockLayoutWindowTest, TheNewProductSheetLinesUpItsPriceFields) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const std::string size = sizeName(GetParam());
    openDrawer();
    openStock();
    click("stockAddItem");
    waitForSheet("addStockItemSheet");
    settle();
    platformShot(QString::fromStdString("add-stock-item-" + size));
    // The two prices side by side, their boxes on one line, and both above the quantities' group.
    const QRectF selling = inWindow(anywhere("stockField_salesPriceInput"));
    const QRectF cost = inWindow(anywhere("stockField_purchaseCostInput"));
    // Half a pixel of tolerance allows for fractional positions in the layout while still catching
    // a box pushed down by a label that wraps.
    EXPECT_NEAR(selling.top(), cost.top(), 0.5);
    EXPECT_NEAR(selling.height(), cost.height(), 0.5);
    const QRectF quantity = inWindow(anywhere("stockField_quantity"));
    EXPECT_LE(selling.bottom(), quantity.top());
    EXPECT_LE(cost.bottom(), quantity.top());
    QQuickItem* sheet = anywhere("addStockItemSheet");
    expectTextsWhole(sheet, inWindow(sheet), "new product sheet");
}

// gtest builds test names from sizeName, so it must give a different name for each size, made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, StockLayoutWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
