// The activity list in the real window's assistant drawer, driven with the mouse and keys as a new
// user drives it (offscreen, and in the Xvfb run on a real display):
// follow the chat's activity link, find an entry, open its detail, split it, correct it, delete it,
// quit and start again; the keyboard's way through the list and the sheets; a refusal said on the
// sheet; and the list at the window's smallest and first sizes.
#include "app/activity/ActivitySteps.h"

#include "assistant/AskVorstelModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QColor>

namespace vorstel::testing {
namespace {

// These tests drive the real window and check each step twice where it matters, in the items on
// screen and in the store behind them. A test starts the app, adds its entries straight to the
// store, opens the drawer and then the activity page, in that order, since each step needs the one
// before. Because the window reacts after a delay, actions are followed by a wait for a visible
// result before the next click or key. The layout tests at the end reuse the same helpers at two
// window sizes.
class ActivityWindowTest : public ActivitySteps<DesktopAppFixture> {
protected:
    // Fetched through the app at each call and not kept, so it belongs to whatever session the app
    // holds at that moment, also after a restart.
    AccountingStore& store() const { return app->session()->store(); }
    // Null while there is no window or when no model of that object name is found in it.
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }

    // Officeworks 45.50 out yesterday (GST 4.14 included) and the Acme retainer 120 in three days ago.
    void addTwoEntries() {
        // Dates are counted in the store's own calendar from the session's clock, so "yesterday"
        // here is the same day as in the list. The DEC 10 heading expected below is three days
        // before the clock's 13 December.
        const Calendar& calendar = store().calendar();
        const Date now = app->session()->clock().now();
        Transaction officeworks;
        officeworks.id = Uuid::random();
        officeworks.title = "Officeworks";
        officeworks.amount = 45.5;
        officeworks.type = TransactionType::expense;
        officeworks.category = "Supplies";
        officeworks.date = calendar.addingDays(now, -1);
        // The tax is contained in the price: 45.50 at 10% holds 45.50 / 11 = 4.136, rounded to
        // 4.14.
        officeworks.taxAmount = 4.14;
        officeworks.taxRate = 0.1;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(officeworks));
        // A copy saves repeating the common fields, but it needs an id of its own, and the tax
        // must be cleared or the income would carry the GST of the purchase.
        Transaction acme = officeworks;
        acme.id = Uuid::random();
        acme.title = "Acme retainer";
        acme.amount = 120;
        acme.type = TransactionType::income;
        acme.category = "Client";
        acme.taxAmount.reset();
        acme.taxRate.reset();
        acme.date = calendar.addingDays(now, -3);
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(acme));
        settle();
    }
    // Searches the active transactions, so a deleted entry gives null; the tests use that to prove
    // a deletion.
    const Transaction* stored(const std::string& title) const {
        for (const Transaction& t : store().activeTransactions())
            if (t.title == title) return &t;
        return nullptr;
    }
    // Opens the drawer through the shell model instead of a click, as the way into the drawer is
    // not what these tests are about.
    void openDrawer() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
        settle();
    }
    // Follows the chat's link to the activity list, as an answer's "vorstel://activity" does.
    void openActivity() {
        chat()->openTextLink(QStringLiteral("vorstel://activity"));
        ASSERT_TRUE(waitUntil([this] { return shown("activityPage"); }));
        settle();
    }
};

TEST_F(ActivityWindowTest, FollowTheLinkFindAnEntrySplitCorrectAndDeleteItAndFindThatAfterARestart) {
    start();
    startLocally();
    addTwoEntries();
    openDrawer();
    openActivity();

    EXPECT_EQ(text("activityPageTitle"), "Transactions");
    EXPECT_EQ(texts("activityGroup"), (QStringList{"YESTERDAY", "DEC 10"}));
    EXPECT_EQ(texts("activityAmount"), (QStringList{"-$46", "+$120"}));
    EXPECT_EQ(text("activitySummary"), QString::fromUtf8("Money in $120 \u00B7 Money out $46"));

    // Search: one entry, then nothing, then everything again.
    click("activitySearch");
    // Capitals find "Officeworks", so case does not count in the window either. The next typing is
    // appended in the same field, which makes the whole search OFFICExyz.
    type("OFFICE");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 1; }));
    type("xyz");
    ASSERT_TRUE(waitUntil([this] { return shown("activityEmpty"); }));
    EXPECT_EQ(text("activityEmptyTitle"), QString::fromUtf8("Nothing matches \u2018OFFICExyz\u2019."));
    // This button is clicked while nothing matches; it is a different item from
    // activitySearchClear, which goes away once the text is gone.
    click("activityClearSearch");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));
    EXPECT_FALSE(shown("activitySearchClear"));
    // Spaces filter nothing, yet the clear button shows for them.
    click("activitySearch");
    type("   ");
    ASSERT_TRUE(waitUntil([this] { return shown("activitySearchClear"); }));
    EXPECT_EQ(visibleNamed("activityRow").size(), 2);
    click("activitySearchClear");
    ASSERT_TRUE(waitUntil([this] { return !shown("activitySearchClear"); }));
    EXPECT_EQ(text("activitySearch"), "");

    // The week's scope from the menu: the badge turns black and the menu ticks it.
    click("activityScopeButton");
    // Neither entry is from today, so this scope empties the list without any search, and the
    // empty title must then not quote a search text.
    clickAnywhere("activityScope_Day");
    ASSERT_TRUE(waitUntil([this] { return shown("activityEmpty"); }));
    EXPECT_EQ(text("activityEmptyTitle"), "No transactions yet.");
    EXPECT_EQ(item("activityScopeBadge")->property("color").value<QColor>(), QColor("black"));
    click("activityScopeButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityScope_Day") != nullptr; }));
    settle();
    // The loop alone would also pass with no tick visible at all; the count makes sure there is
    // exactly one, and that it sits on the chosen scope.
    int ticks = 0;
    for (QQuickItem* check : visibleNamed("activityScopeCheck")) {
        ++ticks;
        EXPECT_TRUE(anywhere("activityScope_Day")->isAncestorOf(check));
    }
    EXPECT_EQ(ticks, 1);
    // Back to all entries, as the steps below need the Officeworks row.
    clickAnywhere("activityScope_All Time");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));

    // The detail of the expense.
    openRow("Officeworks");
    // The detail shows cents, where the row above rounds the same amount to -$46.
    EXPECT_EQ(textAnywhere("activityDetailAmount"), "-$45.50");
    EXPECT_EQ(textAnywhere("activityDetailTitle"), "Officeworks");
    EXPECT_EQ(textAnywhere("activityDetailSplitTitle"), "Split with Friends");
    EXPECT_EQ(anywhere("activityDetailChanges"), nullptr) << "no edits, no changes card";
    platformShot("activity-detail");

    // Split three ways, one friend has paid back.
    clickAnywhere("activityDetailSplit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    EXPECT_EQ(texts("billSplitName"), QStringList{"Friend 1"});
    // Two ways to begin with: 45.50 / 2 = 22.75 for the friend and for the person.
    EXPECT_EQ(textAnywhere("billSplitMyShare"), "$22.75");
    clickAnywhere("billSplitWays3");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billSplitName").size() == 2; }));
    // 45.50 / 3 = 15.1667, so each friend owes 15.17 and the person keeps the rest, 45.50 - 30.34
    // = 15.16.
    EXPECT_EQ(texts("billSplitShare"), (QStringList{"$15.17", "$15.17"}));
    EXPECT_EQ(textAnywhere("billSplitMyShare"), "$15.16");
    click(visibleNamed("billSplitToggle").first());
    // Asking for value(0) gives an empty string when the list is empty, so the wait goes on
    // instead of reading past the end.
    ASSERT_TRUE(
        waitUntil([this] { return texts("billSplitStatus").value(0) == QString::fromUtf8("Paid you back \u2713"); }));
    // Ticking one friend takes that share off the 30.34 owed and leaves 15.17.
    EXPECT_EQ(textAnywhere("billSplitOwed"), "$15.17");
    EXPECT_EQ(anywhere("billSplitOwed")->property("color").value<QColor>(), QColor("#FF9500"));
    platformShot("bill-split");
    clickAnywhere("billSplitSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") == nullptr; }));
    // Stops the test when no split was stored, because the next line reads into the optional.
    ASSERT_TRUE(stored("Officeworks")->splitMembers().has_value());
    // The stored members are the friends without the person, so three ways make two members.
    EXPECT_EQ(stored("Officeworks")->splitMembers()->size(), 2u);
    closeDetail();
    // Opened afresh to see the detail built from the stored split; its button now offers to view
    // or edit.
    openRow("Officeworks");
    EXPECT_EQ(textAnywhere("activityDetailSplitTitle"), "View / Edit Bill Split");
    // Counts the friends who paid back out of all friends, with the person left out.
    EXPECT_EQ(textAnywhere("activityDetailRepaid"), "1/2 repaid");

    // Correct the amount in the keypad sheet's correcting form.
    ASSERT_NO_FATAL_FAILURE(correctAmount("50"));
    ASSERT_TRUE(waitUntil([this] { return texts("activityAmount").value(0) == "-$50"; }));
    EXPECT_DOUBLE_EQ(stored("Officeworks")->amount, 50);
    // Correcting closes the detail sheet, so the row has to be opened again before the deletion
    // below.
    openRow("Officeworks");
    EXPECT_EQ(textAnywhere("activityDetailAmount"), "-$50.00");

    // Delete, after the question.
    clickAnywhere("activityDetailMore");
    clickAnywhere("activityDetailDelete");
    ASSERT_TRUE(waitUntil([this] { return shown("activityDeleteAlert"); }));
    EXPECT_EQ(textAnywhere("alertTitle"), "Delete this transaction?");
    clickAnywhere("activityDeleteAlertCancel");
    ASSERT_TRUE(waitUntil([this] { return !shown("activityDeleteAlert"); }));
    EXPECT_NE(stored("Officeworks"), nullptr) << "Keep it keeps it";
    // The detail sheet has to survive the cancelled question, since deleteShownEntry begins from
    // an open one.
    EXPECT_NE(anywhere("activityDetailSheet"), nullptr);
    settle();
    ASSERT_NO_FATAL_FAILURE(deleteShownEntry());
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 1; }));
    EXPECT_EQ(stored("Officeworks"), nullptr);

    // "Done" goes back to the chat.
    click("activityDone");
    ASSERT_TRUE(waitUntil([this] { return shown("chatComposer"); }));

    // Nothing of the open page is relied on after the restart: drawer and activity page are opened
    // again, and the row that comes back can come from the saved books alone.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openDrawer();
    openActivity();
    EXPECT_EQ(texts("activityAmount"), QStringList{"+$120"});
    EXPECT_EQ(texts("activityGroup"), QStringList{"DEC 10"});
}

TEST_F(ActivityWindowTest, TheKeyboardReachesSearchFiltersRowsAndEveryControlOfTheSheets) {
    start();
    startLocally();
    addTwoEntries();
    openDrawer();
    openActivity();

    // Before the search: the time scope and "Import"; the menu's scopes answer the arrow keys.
    item("activitySearch")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "activityDone");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "activityImport");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "activityScopeButton");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    // Week is not the scope chosen here; its item merely shows that the menu has opened.
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityScope_Week") != nullptr; }));
    settle();
    // The first Down lands on All Time, as the second visit to the menu shows, and the next one on
    // Day.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "activityScope_Day");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("activityEmpty"); }));
    // Because focus returns to the badge, the Space that follows opens the menu again without any
    // Tab.
    EXPECT_EQ(focusedName(), "activityScopeButton") << "the keys go back to the badge";
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityScope_All Time") != nullptr; }));
    settle();
    key(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "activityScope_All Time");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));

    item("activitySearch")->forceActiveFocus(Qt::TabFocusReason);
    // The walk ends on the second row. Two steps back go over the first row to the expense filter,
    // which Space then presses.
    EXPECT_EQ(tabWalk(5), (QStringList{"activityFilter_all", "activityFilter_income", "activityFilter_expense",
                                       "activityRow", "activityRow"}));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([this] { return texts("activityAmount") == QStringList{"-$46"}; }))
        << "Space on Money out filters";
    // With the filter on, one row is left, and it follows directly after the last filter button.
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "activityRow");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "activityDetailDone");
    EXPECT_EQ(tabWalk(3), (QStringList{"activityDetailSplit", "activityDetailEdit", "activityDetailMore"}));
    // From "More" two steps back pass "Edit" and reach the split button.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "activityDetailSplit");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "billSplitSave");
    // A two-way split has one friend, hence a single toggle between the ways and "Cancel".
    EXPECT_EQ(tabWalk(6), (QStringList{"billSplitWays2", "billSplitWays3", "billSplitWays4", "billSplitWays5",
                                       "billSplitToggle", "billSplitCancel"}));
    // One step back from "Cancel" is the friend's toggle. Space ticks it, so that Escape has a
    // real change to throw away.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") == nullptr; }));
    EXPECT_FALSE(stored("Officeworks")->splitMembers().has_value()) << "Escape keeps nothing, the tick neither";
    EXPECT_NE(anywhere("activityDetailSheet"), nullptr) << "Escape closes the top sheet first";
    // Focus comes back to the button that opened the sheet, and the Return below relies on it to
    // open the split again.
    EXPECT_EQ(focusedName(), "activityDetailSplit");

    // Return saves the split: the keys start on "Save Split".
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    // Nothing was changed this time, so Return stores the proposed split with its one friend.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") == nullptr; }));
    ASSERT_TRUE(stored("Officeworks")->splitMembers().has_value());
    EXPECT_EQ(stored("Officeworks")->splitMembers()->front().name, "Friend 1");

    // "More" with the keys: Delete asks first; Escape keeps the entry.
    EXPECT_EQ(focusedName(), "activityDetailSplit");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "activityDetailMore");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailDelete") != nullptr; }));
    settle();
    // Delete is the second entry of the menu reached with Down, so two presses are needed.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "activityDetailDelete");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("activityDeleteAlert"); }));
    settle();
    // With the focus starting on the button that keeps the entry, a hasty Return does not delete
    // it.
    EXPECT_EQ(focusedName(), "activityDeleteAlertCancel") << "the keys start on \"Keep it\"";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("activityDeleteAlert"); }));
    settle();
    EXPECT_EQ(focusedName(), "activityDetailMore");
    EXPECT_NE(stored("Officeworks"), nullptr);
    ASSERT_NE(anywhere("activityDetailSheet"), nullptr);

    // The earlier Escape closed the question alone; this one closes the detail sheet.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailSheet") == nullptr; }));
    EXPECT_EQ(focusedName(), "activityRow") << "the keys go back to the row";
}

TEST_F(ActivityWindowTest, ARefusedDeleteKeepsTheSheetOpenWithTheReason) {
    start();
    startLocally();
    addTwoEntries();
    // The entries go in before the books are locked. Locking up to the present moment takes in
    // yesterday's date, which is what makes the store refuse the deletion.
    ASSERT_TRUE(PeriodCloseOperations(store()).lockBooks(app->session()->clock().now()));
    settle();
    openDrawer();
    openActivity();
    openRow("Officeworks");
    clickAnywhere("activityDetailMore");
    clickAnywhere("activityDetailDelete");
    ASSERT_TRUE(waitUntil([this] { return shown("activityDeleteAlert"); }));
    clickAnywhere("activityDeleteAlertPrimary");
    // The wait compares the full wording, and on failure the text actually shown is printed.
    EXPECT_TRUE(waitUntil([this] {
        return textAnywhere("activityDetailProblem") == "That date is in a closed period. Nothing was saved.";
    })) << textAnywhere("activityDetailProblem").toStdString();
    // The text was read from a property, which would also work on a hidden item, so visibility is
    // checked separately.
    EXPECT_TRUE(anywhere("activityDetailProblem")->isVisible());
    EXPECT_NE(anywhere("activityDetailSheet"), nullptr);
    EXPECT_NE(stored("Officeworks"), nullptr);
    EXPECT_EQ(visibleNamed("activityRow").size(), 2);
}

// Adds the window size as a parameter to the fixture. The tests declared for the base class are
// not repeated for each size; the parameterised test below is.
class ActivityLayoutWindowTest : public ActivityWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ActivityLayoutWindowTest, TheListInTheDrawerAndItsSheets) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    // The size goes into the names of the screenshots, so the runs do not overwrite each other's
    // pictures.
    const std::string size = sizeName(GetParam());
    addTwoEntries();
    openDrawer();
    openActivity();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));
    // The page's own rectangle is handed over as the limit for its texts; the sheets below are
    // checked against their cards in the same way.
    expectTextsWhole(item("activityPage"), inWindow(item("activityPage")), "activity list");
    platformShot(QString::fromStdString("activity-" + size));

    openRow("Officeworks");
    QQuickItem* card = anywhere("activityDetailSheet");
    expectTextsWhole(card, inWindow(card), "detail sheet");
    ASSERT_NO_FATAL_FAILURE(expectDetailRowsApart());
    // A sheet may not reach below the window's lower edge, where its last controls could not be
    // clicked.
    EXPECT_LE(inWindow(card).bottom(), window->height());
    platformShot(QString::fromStdString("activity-detail-" + size));
    clickAnywhere("activityDetailSplit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    // Five ways is the largest split offered and gives four friends, so this is the sheet at its
    // fullest.
    clickAnywhere("billSplitWays5");
    settle();
    // The pointer moves on from the detail sheet to the split sheet, which now lies on top of it.
    card = anywhere("billSplitSheet");
    expectTextsWhole(card, inWindow(card), "split sheet");
    EXPECT_LE(inWindow(card).bottom(), window->height());
    platformShot(QString::fromStdString("bill-split-" + size));
    // The first Escape closes the split sheet and the second the detail sheet under it.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailSheet") == nullptr; }));
}

// The last argument names the runs after their size. GoogleTest requires such names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, ActivityLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
