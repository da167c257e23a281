// The bills page and the bill form in the real window, driven with the mouse and keys as a person
// drives them (offscreen, and in the Xvfb run on a real display with Qt's default render loop): a
// bill written in the form, created, paid from its row menu; quit, start again, and it is still
// there. Then the page with bills of every status and the form with two lines and "More options"
// open, at the window's smallest and first sizes, with screenshots; and the form with the keyboard.
#include "app/DesktopAppFixture.h"

#include "support/StoreTestAccess.h"

#include <QGuiApplication>

#include <functional>

namespace vorstel::testing {
namespace {

class BillsWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) {
        const QString platform = QGuiApplication::platformName() == QLatin1String("offscreen") ? "B" : "X-B";
        screenshot(QStringLiteral("screenshot-%1-bills-%2.png").arg(platform, name).toLatin1().constData());
    }
    void openBills() {
        click("sidebarRow_Bills");
        ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
        settle();
    }
    // Opens the row's menu and picks the item.
    void menuItem(QQuickItem* row, const QString& itemText) {
        openMenu(row);
        clickAnywhere("billMenu_" + itemText);
        settle();
    }
    void openMenu(QQuickItem* row) {
        QQuickItem* button = nullptr;
        const std::function<void(QQuickItem*)> find = [&](QQuickItem* at) {
            if (at->objectName() == "billMenuButton") button = at;
            for (QQuickItem* child : at->childItems()) find(child);
        };
        find(row);
        ASSERT_NE(button, nullptr);
        const QPointF middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseMove(window, middle.toPoint());
        settle(100);
        click(button);
        settle();
    }
};

TEST_F(BillsWindowTest, ABillCreatedInTheFormAndPaidSurvivesARestart) {
    start();
    startLocally();
    openBills();
    // No bills: the header and the filters only.
    EXPECT_EQ(text("billsTitle"), "Bills");
    EXPECT_FALSE(shown("billsTable"));
    EXPECT_FALSE(shown("billsEmpty"));
    EXPECT_FALSE(item("importPdfButton")->isEnabled());

    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    EXPECT_FALSE(item("createBillButton")->isEnabled());
    EXPECT_TRUE(shown("billFormHint"));
    EXPECT_EQ(text("billTotal_Total"), "$0.00");
    typeInto("billSupplierField", "Acme Pty Ltd");
    typeInto("linePrice0", "100");
    EXPECT_EQ(text("billTotal_Total"), "$110.00");
    ASSERT_TRUE(item("createBillButton")->isEnabled());
    // Posting needs the supplier's number, under "More options".
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billFormError"); }));
    EXPECT_EQ(text("billFormError"), "Add the supplier\u2019s bill number.");
    click("moreOptionsToggle");
    typeInto("billNumberField", "A-1");
    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << logText();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(app->session()->store().bills().size(), 1u);  // the retry went on with the same draft
    EXPECT_EQ(text("billNumber"), "A-1");
    EXPECT_EQ(text("billAmount"), "$110");
    EXPECT_EQ(text("billsResults"), "1 result");
    EXPECT_EQ(item("billStatus")->property("text").toString(), "Unpaid");

    // A posted bill still owed: its four items, one under the other, "Void" in red.
    openMenu(visibleNamed("billRow").first());
    double below = -1;
    for (const char* entry : {"Pay in full", "Duplicate", "Void", "Archive"}) {
        QQuickItem* shownItem = anywhere(QStringLiteral("billMenu_") + entry);
        ASSERT_NE(shownItem, nullptr) << entry;
        EXPECT_GT(shownItem->height(), 0) << entry;
        EXPECT_GE(inWindow(shownItem).top(), below - 0.5) << entry;
        below = inWindow(shownItem).bottom();
        EXPECT_EQ(shownItem->property("destructive").toBool(), QString(entry) == "Void") << entry;
    }
    EXPECT_EQ(anywhere("billMenu_Create bill"), nullptr);
    key(Qt::Key_Escape);
    settle();
    menuItem(visibleNamed("billRow").first(), "Pay in full");
    ASSERT_TRUE(waitUntil([this] { return item("billStatus")->property("text").toString() == "Paid"; }));
    // Voiding a paid bill is refused in the alert.
    menuItem(visibleNamed("billRow").first(), "Void");
    ASSERT_TRUE(waitUntil([this] { return shown("billsAlert"); }));
    settle();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Couldn't do that");
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "Reverse the payments first.");
    EXPECT_EQ(anywhere("billsAlertCancel"), nullptr);  // "OK" alone
    clickAnywhere("billsAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return !shown("billsAlert"); }));

    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); }));
    stop();

    start();
    ASSERT_EQ(app->root().route(), "shell") << logText();
    settle();
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(text("billNumber"), "A-1");
    EXPECT_EQ(text("billSupplier"), "Acme Pty Ltd");
    EXPECT_EQ(item("billStatus")->property("text").toString(), "Paid");
}

// The row click keeps the shell's selection; "New bill" clears it and closes the assistant, and
// the assistant closes the form.
TEST_F(BillsWindowTest, TheFormAndTheAssistantCloseEachOther) {
    start();
    startLocally();
    AccountingStore& store = app->session()->store();
    const Date now = app->session()->clock().now();
    const Bill bill("A-7", "Beta", now, now, {BillLine("Paper", 1, 20, 0, "Supplies")});
    ASSERT_TRUE(store.saveBillDraft(bill).ok());
    openBills();
    click("billRow");
    EXPECT_EQ(app->root().shell()->selectedBill(), QString::fromStdString(bill.id.text()));
    EXPECT_FALSE(shown("detailPanel"));  // no bill drawer yet
    app->root().shell()->setShowAI(true);
    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    EXPECT_FALSE(app->root().shell()->showAI());
    EXPECT_EQ(app->root().shell()->selectedBill(), "");
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); }));
}

struct WindowSize {
    int width;
    int height;
};

class BillsLayoutWindowTest : public BillsWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Eight bills of every status, one with a long supplier and a large amount.
    void startAt(WindowSize size) {
        start();
        window->resize(size.width, size.height);
        settle();
        startLocally();
        ASSERT_EQ(window->width(), size.width);
        AccountingStore& store = app->session()->store();
        const Calendar& calendar = store.calendar();
        const Date now = app->session()->clock().now();
        const auto day = [&](int days) { return calendar.addingDays(now, days); };
        std::vector<Bill> bills;
        const auto add = [&](std::string number, std::string supplier, int issued, int due, double price,
                             BillLifecycle lifecycle, double paid = 0) {
            Bill bill(std::move(number), std::move(supplier), day(issued), day(due),
                      {BillLine("Goods", 1, price, 0, "Supplies")}, lifecycle);
            if (lifecycle != BillLifecycle::draft) bill.postingRate = 0.1;
            if (paid > 0) bill.payments.push_back(BillPayment(paid, day(issued)));
            bills.push_back(std::move(bill));
        };
        add("INV-1042", "Officeworks", -1, 13, 45.5, BillLifecycle::draft);
        add("B-2231", "Acme Pty Ltd", -2, 11, 1200, BillLifecycle::posted);
        add("Q-77", "Invicta Supplies and Logistics of the Southern States Pty Ltd", -3, 20, 9'876'543.21,
            BillLifecycle::posted, 100);
        add("P-100", "Paper Co", -4, 9, 50, BillLifecycle::posted, 55);
        add("LATE-9", "Beta Hire", -5, -1, 300, BillLifecycle::posted);
        add("V-3", "Void Traders", -6, 8, 20, BillLifecycle::voided);
        add("DUE-0", "Today Cleaning", -7, 0, 75, BillLifecycle::posted);
        add("", "Telstra", -40, 12, 89.95, BillLifecycle::draft);  // on page 2
        StoreTestAccess{store}.setBills(std::move(bills));
        settle();
    }
    QString sizeName() const { return QStringLiteral("%1x%2").arg(GetParam().width).arg(GetParam().height); }
};

TEST_P(BillsLayoutWindowTest, ThePageAndTheFormFitTheWindow) {
    startAt(GetParam());
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 7; }));
    settle();
    shot("page-" + sizeName());
    QStringList statuses;
    for (QQuickItem* badge : visibleNamed("billStatus")) statuses << badge->property("text").toString();
    EXPECT_EQ(statuses, (QStringList{"Draft", "Unpaid", "Part paid", "Paid", "Overdue", "Cancelled", "Unpaid"}));
    EXPECT_EQ(text("billsResults"), "8 results");
    const QRectF page = inWindow(item("billsLoader"));
    expectTextsWhole(item("billsTable"), page, "page", {"billSupplier"});  // a long name is cut
    for (QQuickItem* row : visibleNamed("billRow")) EXPECT_LE(inWindow(row).right(), page.right() - 32 + 0.5);
    EXPECT_LE(inWindow(item("newBillButton")).right(), page.right() - 32 + 0.5);
    EXPECT_LE(inWindow(item("billsSearch")).right(), page.right() - 32 + 0.5);

    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    typeInto("billSupplierField", "Acme Pty Ltd");
    typeInto("lineDescription0", "Printer paper");
    typeInto("linePrice0", "45.50");
    click("addBillLine");
    typeInto("lineDescription1", "Toner");
    typeInto("linePrice1", "120");
    // Below the fold at these sizes: the keyboard brings the toggle and the field into sight.
    for (int i = 0; i < 6 && focusedName() != "moreOptionsToggle"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "moreOptionsToggle");
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "billNumberField");
    type("INV-2044");
    settle();
    shot("form-" + sizeName());
    const QRectF number = inWindow(item("billNumberField"));
    EXPECT_GE(number.top(), inWindow(item("billFormScroller")).top() - 0.5);
    EXPECT_LE(number.bottom(), inWindow(item("billFormScroller")).bottom() + 0.5);
    QQuickItem* form = item("billFormScroller");
    const QRectF formBox = inWindow(form);
    EXPECT_LE(formBox.right(), window->width() + 0.5);
    // The fields scroll: below the fold is out of sight, not cut; across, everything fits.
    expectTextsWhole(form->parentItem(), QRectF(formBox.left(), 0, formBox.width(), 1e6), "form");
    EXPECT_EQ(text("billTotal_Total"), "$182.05");
    // The footer's buttons sit inside the drawer, side by side.
    const QRectF save = inWindow(item("saveDraftButton"));
    const QRectF paid = inWindow(item("createPaidButton"));
    const QRectF create = inWindow(item("createBillButton"));
    EXPECT_LE(save.right(), paid.left());
    EXPECT_LE(paid.right(), create.left());
    EXPECT_LE(create.right(), window->width() + 0.5);
    EXPECT_LE(create.bottom(), window->height() + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BillsLayoutWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The form with the keyboard alone: from the supplier through the lines to "Create bill", each
// control showing its focus ring.
TEST_F(BillsWindowTest, TheFormWorksWithTheKeyboard) {
    const auto ringOnFocus = [this] {
        for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
            for (QQuickItem* child : at->childItems())
                if (child->isVisible() && child->property("shown").toBool() && child->property("gap").isValid())
                    return true;
        return false;
    };
    start();
    startLocally();
    openBills();
    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    click("billSupplierField");
    type("Keyboard Co");
    const auto tabTo = [&](const char* name) {
        for (int i = 0; i < 4 && focusedName() != QString::fromLatin1(name); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    };
    tabTo("billIssueField");
    tabTo("billDueField");
    tabTo("lineDescription0");
    type("Pens");
    tabTo("lineQuantity0");
    tabTo("linePrice0");
    key(Qt::Key_A, Qt::ControlModifier);
    type("12");
    tabTo("lineDetailsToggle0");
    tabTo("addBillLine");
    tabTo("moreOptionsToggle");
    key(Qt::Key_Space);
    tabTo("billNumberField");
    type("K-1");
    tabTo("billRepeatsSelect");
    tabTo("billReferenceField");
    tabTo("billNotesField");
    tabTo("attachBillFileButton");
    tabTo("saveDraftButton");
    tabTo("createPaidButton");
    tabTo("createBillButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << logText();
    ASSERT_EQ(app->session()->store().bills().size(), 1u);
    EXPECT_EQ(app->session()->store().bills().front().number, "K-1");
    EXPECT_EQ(app->session()->store().bills().front().lifecycle, BillLifecycle::posted);
}

}  // namespace
}  // namespace vorstel::testing
