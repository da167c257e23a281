// The window's questions, menus, tick boxes and close buttons are drawn in the design's look, not the
// Basic style's: rounded cards with the design's colours, a destructive action in the design's red,
// the dimming over the whole window. Screenshots of them go beside the others.
#include "DesktopAppFixture.h"

#include <QColor>
#include <QGuiApplication>

#include <functional>

namespace vorstel::testing {
namespace {

const QColor kDestructive("#FF3B30");

class DialogsAndMenusWindowTest : public DesktopAppFixture {
protected:
    QString shotName(const char* what) const {
        return QStringLiteral("screenshot-%1-%2.png")
            .arg(QGuiApplication::platformName() == QLatin1String("offscreen") ? "I" : "X-I",
                 QString::fromLatin1(what));
    }
    // A visible plain rectangle over the whole window in the dimming colour.
    bool windowDimmed() const {
        bool dimmed = false;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            const QColor colour = item->property("color").value<QColor>();
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (colour.isValid() && colour.alpha() > 0 && colour.alpha() < 255 && colour.red() == 0 &&
                area.contains(QRectF(0, 0, window->width(), window->height())))
                dimmed = true;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return dimmed;
    }
    static QString typeName(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }
    // The radius of the rounded card drawn behind a popup (its background's outlined rectangle).
    static double cardRadius(QObject* popup) {
        QQuickItem* background = popup->property("background").value<QQuickItem*>();
        if (!background) return -1;
        for (QQuickItem* child : background->childItems())
            if (child->property("border").isValid() && child->property("radius").toDouble() > 0)
                return child->property("radius").toDouble();
        return background->property("radius").toDouble();
    }
    // A popup by name: a child object of some item of the window (items that repeaters make have no
    // object parent for a search from the window to follow).
    QObject* popupNamed(const QString& name) const {
        QObject* found = nullptr;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!found) found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return found;
    }
    // Opens the first row's menu as the pointer does: the button shows while the pointer is over
    // the row.
    void openRowMenu(QObject* rowMenu) {
        QQuickItem* menuButton = item("transactionMenuButton");
        ASSERT_NE(menuButton, nullptr);
        QTest::mouseMove(window,
                         menuButton->mapToScene(QPointF(menuButton->width() / 2, menuButton->height() / 2)).toPoint());
        settle(100);
        click(menuButton);
        ASSERT_TRUE(waitUntil([&] { return rowMenu->property("visible").toBool(); }));
        settle();
    }
};

TEST_F(DialogsAndMenusWindowTest, TheExistingBooksQuestionDimsTheWholeWindow) {
    start();
    addExpense();
    click("startLocallyButton");
    ASSERT_TRUE(waitUntil([this] { return shown("existingBooksAlert"); }));
    settle();
    screenshot(shotName("existing-books-question").toLatin1().constData());
    EXPECT_TRUE(windowDimmed());
    QObject* card = popupNamed("existingBooksAlertCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(cardRadius(card), 14);
    EXPECT_EQ(item("alertMessage")->property("text").toString(),
              "This computer already holds a ledger (1 transaction, 0 invoices). Nothing is changed until you choose.");
}

TEST_F(DialogsAndMenusWindowTest, DiscardingAnEntryAsksInTheDesignsLookWithTheActionInRed) {
    start();
    startLocally();
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();
    type("Printer paper");
    click("cancelButton");
    ASSERT_TRUE(waitUntil([this] { return shown("discardDialog"); }));
    settle();
    screenshot(shotName("discard-question").toLatin1().constData());
    EXPECT_EQ(item("alertTitle")->property("text").toString(), "Discard this entry?");
    EXPECT_TRUE(windowDimmed());
    EXPECT_EQ(cardRadius(popupNamed("discardDialogCard")), 14);
    QQuickItem* discard = item("discardDialogPrimary");
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->property("text").toString(), "Discard");
    EXPECT_EQ(discard->property("background").value<QQuickItem*>()->property("color").value<QColor>(), kDestructive);
    click("discardDialogPrimary");
    EXPECT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); }));
}

// "Void entry" sits beside "Duplicate" in the row menu and the drawer's menu, and a voided entry
// leaves every total for good: each asks first, and "Cancel" keeps the entry.
TEST_F(DialogsAndMenusWindowTest, VoidingAnEntryAsksFirstFromTheRowMenuAndTheDrawer) {
    start();
    startLocally();
    addExpense("Officeworks paper", 45.5);
    addExpense("Printer ink", 60);
    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("transactionsTable"); }));
    const auto entries = [this] { return app->session()->store().activeTransactions().size(); };
    ASSERT_EQ(entries(), 2u);

    // The row menu.
    QObject* rowMenu = popupNamed("rowMenu");
    ASSERT_NE(rowMenu, nullptr);
    ASSERT_NO_FATAL_FAILURE(openRowMenu(rowMenu));
    click(findQuickItemByText(window->contentItem(), "Void entry"));
    ASSERT_TRUE(waitUntil([this] { return shown("voidEntryAlert"); }));
    settle();
    screenshot(shotName("void-question").toLatin1().constData());
    EXPECT_EQ(item("alertTitle")->property("text").toString(), "Void this entry?");
    EXPECT_EQ(item("voidEntryAlertPrimary")->property("text").toString(), "Void entry");
    EXPECT_EQ(entries(), 2u) << "voided before the answer";
    click("voidEntryAlertCancel");
    ASSERT_TRUE(waitUntil([this] { return !shown("voidEntryAlert"); }));
    EXPECT_EQ(entries(), 2u);
    settle();  // the dimming fades out

    // The drawer's menu, answered with the action.
    click("transactionRow");
    ASSERT_TRUE(waitUntil([this] { return shown("detailCloseButton"); }));
    QObject* drawerMenu = popupNamed("drawerMenu");
    ASSERT_NE(drawerMenu, nullptr);
    QMetaObject::invokeMethod(drawerMenu, "open");
    ASSERT_TRUE(waitUntil([&] { return drawerMenu->property("visible").toBool(); }));
    settle();
    click("voidItem");
    ASSERT_TRUE(waitUntil([this] { return shown("drawerVoidAlert"); }));
    EXPECT_EQ(entries(), 2u);
    click("drawerVoidAlertPrimary");
    ASSERT_TRUE(waitUntil([&] { return entries() == 1u; }));
    EXPECT_TRUE(waitUntil([this] { return !shown("drawerVoidAlert"); }));
}

// The menu bar's labels stand whole inside its slim strip, at the window's smallest size too.
TEST_F(DialogsAndMenusWindowTest, TheMenuBarsLabelsAreNotCut) {
    start();
    startLocallyAt(WindowSize{1180, 700});
    QQuickItem* bar = item("menuBar");
    ASSERT_NE(bar, nullptr);
    const QRectF strip = inWindow(bar);
    for (const char* title : {"&File", "&Window", "&Help"}) {
        QQuickItem* heading = findQuickItemByText(bar, QString::fromLatin1(title));
        ASSERT_NE(heading, nullptr) << title;
        QQuickItem* label = heading->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr) << title;
        const QRectF at = inWindow(label);
        EXPECT_LE(inWindow(heading).bottom(), strip.bottom() + 0.5) << title;
        EXPECT_GE(at.top(), strip.top() - 0.5) << title;
        EXPECT_LE(at.bottom(), strip.bottom() + 0.5) << title << ": the label runs below the strip";
        EXPECT_GE(label->height(), label->implicitHeight() - 0.5) << title << ": the label is squeezed";
    }
}

TEST_F(DialogsAndMenusWindowTest, MenusTickBoxesAndCloseButtonsAreTheDesignsOwn) {
    start();
    startLocally();
    addExpense();
    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("transactionsTable"); }));

    // The row menu: a rounded card, "Void entry" in red, opened by the row's button and lying
    // beside it, clear of the row's amount.
    QObject* rowMenu = popupNamed("rowMenu");
    ASSERT_NE(rowMenu, nullptr);
    EXPECT_TRUE(typeName(rowMenu).startsWith("Menu")) << typeName(rowMenu).toStdString();
    ASSERT_NO_FATAL_FAILURE(openRowMenu(rowMenu));
    QQuickItem* menuButton = item("transactionMenuButton");
    const QRectF buttonBox = menuButton->mapRectToScene(QRectF(0, 0, menuButton->width(), menuButton->height()));
    QQuickItem* menuCard = rowMenu->property("background").value<QQuickItem*>();
    ASSERT_NE(menuCard, nullptr);
    const QRectF menuBox = menuCard->mapRectToScene(QRectF(0, 0, menuCard->width(), menuCard->height()));
    EXPECT_TRUE(menuBox.top() >= buttonBox.bottom() || menuBox.bottom() <= buttonBox.top())
        << "the menu covers its row";
    EXPECT_NEAR(menuBox.right(), buttonBox.right(), 2);
    QQuickItem* amount = item("amountText");
    ASSERT_NE(amount, nullptr);
    EXPECT_FALSE(menuBox.intersects(amount->mapRectToScene(QRectF(0, 0, amount->width(), amount->height()))));
    screenshot(shotName("row-menu").toLatin1().constData());
    EXPECT_EQ(cardRadius(rowMenu), 12);
    QQuickItem* voidItem = findQuickItemByText(window->contentItem(), "Void entry");
    ASSERT_NE(voidItem, nullptr);
    EXPECT_EQ(voidItem->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>(), kDestructive);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !rowMenu->property("visible").toBool(); }));

    // The month menu and the drawer's menu are the same kind of menu.
    QObject* monthMenu = item("monthMenu")->property("menu").value<QObject*>();
    ASSERT_NE(monthMenu, nullptr);
    EXPECT_TRUE(typeName(monthMenu).startsWith("Menu")) << typeName(monthMenu).toStdString();
    click("transactionRow");
    ASSERT_TRUE(waitUntil([this] { return shown("detailCloseButton"); }));
    QObject* drawerMenu = popupNamed("drawerMenu");
    ASSERT_NE(drawerMenu, nullptr);
    EXPECT_TRUE(typeName(drawerMenu).startsWith("Menu"));

    // Tick boxes.
    QQuickItem* tick = item("rowCheckBox");
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(typeName(tick).startsWith("CheckBox")) << typeName(tick).toStdString();
    QQuickItem* box = tick->property("indicator").value<QQuickItem*>();
    EXPECT_EQ(box->property("radius").toDouble(), 5);
    // The box sits inside its 28-point cell, clear of the date beside it.
    QQuickItem* cell = tick->parentItem();
    const QRectF boxArea = box->mapRectToItem(cell, QRectF(0, 0, box->width(), box->height()));
    EXPECT_GE(boxArea.left(), 0);
    EXPECT_LE(boxArea.right(), cell->width());
    EXPECT_TRUE(typeName(item("selectAllBox")).startsWith("CheckBox"));

    // The close buttons of the drawers and the workbench are one control.
    const QString detailClose = typeName(item("detailCloseButton"));
    EXPECT_TRUE(detailClose.startsWith("CloseButton")) << detailClose.toStdString();
    EXPECT_EQ(typeName(item("drawerCloseButton")), detailClose);
    app->root().shell()->setAddingTx(true);
    ASSERT_TRUE(waitUntil([this] { return shown("workbenchClose"); }));
    EXPECT_EQ(typeName(item("workbenchClose")), detailClose);
}

}  // namespace
}  // namespace vorstel::testing
