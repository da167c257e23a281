// The book pages in the real window, driven with the mouse and keys as a person drives them
// (offscreen, and in the Xvfb run on a real display): the Accounts
// section's tabs, the Journals tab, the manual journal sheet posting an adjustment, the Settings
// stand-in's "Close the books" drawer closing the books; quit, start again, and both are still
// there. Then the pages at the window's smallest and first sizes, with screenshots, and the sheet
// and the form with the keyboard alone.
#include "app/DesktopAppFixture.h"

#include "books/JournalSheetModel.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class BooksWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) { platformShot("H-books-" + name); }
    // Every visible text under `root` lies inside the window and is not cut (a long memo is).
    void expectTextsWhole(QQuickItem* root, const QString& where) {
        DesktopAppFixture::expectTextsWhole(root, QRectF(0, 0, window->width(), window->height()), where,
                                            {"journalMemo"});
    }
    void openJournals() {
        click("sidebarRow_Accounts");
        ASSERT_TRUE(waitUntil([this] { return shown("accountsTabs"); }));
        click("pill_Journals");
        ASSERT_TRUE(waitUntil([this] { return shown("booksPageTitle"); }));
        settle();  // the page lays itself out
    }
    void openCloseForm() {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowCloseBooks"); }));
        click("rowCloseBooks");
        ASSERT_TRUE(waitUntil([this] { return shown("settingsDrawer"); }));
        settle();
    }
};

TEST_F(BooksWindowTest, AJournalPostedAndTheBooksClosedSurviveARestart) {
    start();
    startLocally();

    // The Accounts section opens on its Accounts tab, the accounts page.
    click("sidebarRow_Accounts");
    ASSERT_TRUE(waitUntil([this] { return shown("accountsTabs"); }));
    EXPECT_EQ(item("accountsTabs")->property("selection").toString(), "Accounts");
    EXPECT_EQ(text("accountsTitle"), "Accounts");
    click("pill_Journals");
    ASSERT_TRUE(waitUntil([this] { return shown("booksPageTitle"); }));
    settle();
    EXPECT_EQ(text("booksPageTitle"), "Journals");
    EXPECT_EQ(text("booksPageSubtitle"), "Every ledger entry. Adjustments you write by hand go here.");
    EXPECT_EQ(text("booksPageNewButton"), "New journal");
    EXPECT_TRUE(visibleNamed("journalRow").isEmpty());
    EXPECT_FALSE(shown("journalsNotice"));

    // A sheet with unequal totals, then equal ones, posted.
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("journalTotals")->property("text").toString(), "Debits $0.00 · Credits $0.00");
    EXPECT_FALSE(anywhere("sheetActionButton")->isEnabled());
    typeInto("journalMemoField", "Owner's loan");
    clickAnywhere("lineAccount0");
    clickAnywhere("option 1010 Cash & Bank");
    typeInto("lineDebit0", "100");
    clickAnywhere("lineAccount1");
    clickAnywhere("option 2010 Accounts Payable");
    typeInto("lineCredit1", "99.99");
    EXPECT_EQ(anywhere("journalTotals")->property("text").toString(), "Debits $100.00 · Credits $99.99");
    EXPECT_FALSE(anywhere("sheetActionButton")->isEnabled());
    typeInto("lineCredit1", "100");
    ASSERT_TRUE(anywhere("sheetActionButton")->isEnabled());
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") == nullptr; })) << logText();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("journalRow").size() == 1; }));
    EXPECT_EQ(text("journalMemo"), "Owner's loan");
    EXPECT_EQ(text("journalAmount"), "$100.00");
    EXPECT_EQ(text("journalDate"), "13 Dec 2025");

    // Close the books through the day the form offers: the end of November.
    openCloseForm();
    EXPECT_EQ(text("closeBooksStatus"), "The books are open, so any past period can still be edited.");
    EXPECT_FALSE(shown("closeBooksHistory"));
    click("closeBooksButton");
    ASSERT_TRUE(waitUntil([this] { return shown("closeBooksAlert"); }));
    settle();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Close the books through 30 Nov 2025?");
    clickAnywhere("closeBooksAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return text("closeBooksStatus") == "Books are closed through 30 Nov 2025."; }));
    EXPECT_TRUE(shown("reopenBooksButton"));
    EXPECT_TRUE(shown("closeBooksHistory"));
    EXPECT_EQ(text("historyLine"), "Closed through 30 Nov 2025 \u00B7 13 Dec 2025, 10:00\u202Fam");

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openJournals();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("journalRow").size() == 1; }));
    EXPECT_EQ(text("journalMemo"), "Owner's loan");
    openCloseForm();
    EXPECT_EQ(text("closeBooksStatus"), "Books are closed through 30 Nov 2025.");
    EXPECT_EQ(text("closeBooksDateField") == QString(), true);  // a date field has no text of its own

    // Leaving the section and coming back starts on the Accounts tab again.
    click("sidebarRow_Accounts");
    ASSERT_TRUE(waitUntil([this] { return shown("accountsTabs"); }));
    click("pill_Journals");
    click("sidebarRow_Overview");
    click("sidebarRow_Accounts");
    ASSERT_TRUE(waitUntil([this] { return shown("accountsTabs"); }));
    EXPECT_EQ(item("accountsTabs")->property("selection").toString(), "Accounts");
}

// A dismissed question changes nothing; Escape closes the sheet without posting.
TEST_F(BooksWindowTest, CancelAndEscapeChangeNothing) {
    start();
    startLocally();
    openCloseForm();
    click("closeBooksButton");
    ASSERT_TRUE(waitUntil([this] { return shown("closeBooksAlert"); }));
    settle();
    clickAnywhere("closeBooksAlertCancel");
    ASSERT_TRUE(waitUntil([this] { return !shown("closeBooksAlert"); }));
    settle();
    EXPECT_FALSE(app->session()->store().extras().lockedThrough.has_value());
    EXPECT_FALSE(app->session()->store().extras().closeLog.has_value());

    openJournals();
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") != nullptr; }));
    settle();
    typeInto("lineDebit0", "5");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") == nullptr; }));
    EXPECT_TRUE(app->session()->store().journalEntries().empty());
}

// Every field, select and button of the sheet and of the close form in reading order with Tab,
// each showing its focus ring; the sheet posts and the books close with keys alone.
TEST_F(BooksWindowTest, TheSheetAndTheCloseFormWorkWithTheKeyboard) {
    const auto tabTo = [&](const char* name) {
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    };
    start();
    startLocally();
    openJournals();
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") != nullptr; }));
    settle();
    ASSERT_EQ(focusedName(), "journalDateField");
    tabTo("journalMemoField");
    type("Accrual");
    tabTo("lineAccount0");
    key(Qt::Key_Space);
    for (int i = 0; i < 3 && focusedName() != "option 1010 Cash & Bank"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "option 1010 Cash & Bank");
    key(Qt::Key_Return);
    ASSERT_EQ(focusedName(), "lineAccount0");
    tabTo("lineDebit0");
    type("42");
    tabTo("lineCredit0");
    tabTo("lineAccount1");
    key(Qt::Key_Space);
    for (int i = 0; i < 8 && focusedName() != "option 2010 Accounts Payable"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "option 2010 Accounts Payable");
    key(Qt::Key_Return);
    tabTo("lineDebit1");
    tabTo("lineCredit1");
    type("42");
    tabTo("addJournalLine");
    tabTo("sheetCancelButton");
    tabTo("sheetActionButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") == nullptr; })) << logText();
    ASSERT_EQ(app->session()->store().journalEntries().size(), 1u);
    EXPECT_EQ(app->session()->store().journalEntries().front().memo, "Accrual");
    EXPECT_DOUBLE_EQ(app->session()->store().journalEntries().front().totalDebits, 42);

    openCloseForm();
    // Through the Settings page's rows, the drawer's close button (and, where the window's chain
    // wraps first, the sidebar's rows), to the form's day.
    for (int i = 0; i < 60 && focusedName() != "closeBooksDateField"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "closeBooksDateField");
    EXPECT_TRUE(ringOnFocus());
    tabTo("closeBooksButton");
    key(Qt::Key_Space);
    // The keys belong to the question once it has come in, not while it fades in.
    ASSERT_TRUE(
        waitUntil([this] { return shown("closeBooksAlert") && item("closeBooksAlert")->property("ready").toBool(); }));
    settle();
    // The question starts on "Cancel": Return alone leaves the books open.
    ASSERT_EQ(focusedName(), "closeBooksAlertCancel");
    EXPECT_TRUE(ringOnFocus());
    shot("close-books-question");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("closeBooksAlert"); }));
    settle();
    EXPECT_FALSE(app->session()->store().extras().lockedThrough.has_value());
    EXPECT_FALSE(app->session()->store().extras().closeLog.has_value());
    // Asked again, Tab reaches "Close" and Return closes them.
    ASSERT_EQ(focusedName(), "closeBooksButton");
    key(Qt::Key_Space);
    // The keys belong to the question once it has come in, not while it fades in.
    ASSERT_TRUE(
        waitUntil([this] { return shown("closeBooksAlert") && item("closeBooksAlert")->property("ready").toBool(); }));
    settle();
    ASSERT_EQ(focusedName(), "closeBooksAlertCancel");
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "closeBooksAlertPrimary");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("reopenBooksButton"); }));
    EXPECT_TRUE(app->session()->store().extras().lockedThrough.has_value());
}

class BooksLayoutWindowTest : public BooksWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void startAt(WindowSize size) {
        ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));
        // A fixture journal: an income, and a voided expense with its reversal, one memo long.
        AccountingStore& store = app->session()->store();
        Transaction income;
        income.id = Uuid::random();
        income.title = "Acme retainer";
        income.amount = 12'345'678.90;
        income.type = TransactionType::income;
        income.category = "Client";
        income.date = app->session()->clock().now();
        ASSERT_TRUE(TransactionOperations(store).addTransaction(income));
        Transaction expense = income;
        expense.id = Uuid::random();
        expense.title =
            "Quarterly subscription to the professional association of independent bookkeepers and "
            "accountants of the southern states";
        expense.amount = 90;
        expense.type = TransactionType::expense;
        expense.category = "Subscriptions";
        ASSERT_TRUE(TransactionOperations(store).addTransaction(expense));
        ASSERT_TRUE(TransactionOperations(store).deleteTransaction(expense.id));
        BookExtras extras = store.extras();
        extras.closeLog = std::vector<std::string>{};
        for (int i = 1; i <= 7; ++i)
            extras.closeLog->push_back("2025-0" + std::to_string(i + 1) + "-01T02:15:00Z Closed through 2025-0" +
                                       std::to_string(i) + "-28");
        StoreTestAccess{store}.setExtras(extras);
        settle();
    }
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(BooksLayoutWindowTest, TheJournalsTheSheetAndTheCloseFormFitTheWindow) {
    startAt(GetParam());
    openJournals();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("journalRow").size() == 3; }));
    settle();
    shot("journals-" + sizeName());
    // One reversal badge, on the reversal alone.
    EXPECT_EQ(visibleNamed("reversalBadge").size(), 1);
    expectTextsWhole(item("journalsPageLoader"), "journals");
    QQuickItem* newButton = item("booksPageNewButton");
    EXPECT_LE(inWindow(newButton).right(), window->width() - 32 + 0.5);
    for (QQuickItem* row : visibleNamed("journalRow")) {
        const QRectF r = inWindow(row);
        EXPECT_LE(r.right(), window->width() - 32 + 0.5);
        QQuickItem* amount = findQuickItem(row, "journalAmount");
        ASSERT_NE(amount, nullptr);
        EXPECT_LE(amount->property("contentWidth").toDouble(), amount->width() + 0.5);
        EXPECT_LE(inWindow(amount).right(), r.right() + 0.5);
    }

    // The sheet with unequal totals.
    click("booksPageNewButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") != nullptr; }));
    settle();
    typeInto("lineDebit0", "100");
    typeInto("lineCredit1", "99.99");
    settle();
    shot("journal-sheet-" + sizeName());
    QQuickItem* sheet = anywhere("journalSheet");
    ASSERT_NE(sheet, nullptr);
    const QRectF sheetRect = inWindow(sheet);
    EXPECT_GE(sheetRect.top(), -0.5);
    EXPECT_LE(sheetRect.bottom(), window->height() + 0.5);
    EXPECT_GE(sheetRect.left(), -0.5);
    EXPECT_LE(sheetRect.right(), window->width() + 0.5);
    expectTextsWhole(sheet, "sheet");
    for (const char* name : {"lineDebit1", "lineCredit1", "journalTotals", "sheetActionButton", "addJournalLine"}) {
        QQuickItem* part = anywhere(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_LE(inWindow(part).right(), sheetRect.right() - 24 + 0.5) << name;
        EXPECT_LE(inWindow(part).bottom(), sheetRect.bottom() - 24 + 0.5) << name;
    }
    // The totals line and the Add line button do not meet.
    EXPECT_LE(inWindow(anywhere("addJournalLine")).right(), inWindow(anywhere("journalTotals")).left());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("journalSheet") == nullptr; }));

    // The close form with its history in the drawer.
    openCloseForm();
    ASSERT_EQ(visibleNamed("historyLine").size(), 5);
    EXPECT_EQ(text("historyLine"), "Closed through 28 Jul 2025 \u00B7 1 Aug 2025, 12:15\u202Fpm");
    shot("close-books-" + sizeName());
    QQuickItem* drawer = item("settingsDrawer");
    EXPECT_LE(inWindow(drawer).right(), window->width() + 0.5);
    expectTextsWhole(drawer, "close form");
    for (QQuickItem* line : visibleNamed("historyLine"))
        EXPECT_LE(inWindow(line).right(), inWindow(drawer).right() - 20 + 0.5);
    // The parts follow one another down the drawer without overlapping.
    double previousBottom = 0;
    for (const char* name :
         {"closeBooksStatus", "closeBooksDateField", "closeBooksButton", "closeBooksFootnote", "closeBooksHistory"}) {
        QQuickItem* part = item(QString::fromLatin1(name));
        ASSERT_TRUE(part && part->isVisible()) << name;
        EXPECT_GE(inWindow(part).top(), previousBottom - 0.5) << name;
        previousBottom = inWindow(part).bottom();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BooksLayoutWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
