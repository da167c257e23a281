// The compact home's rules over in-memory books on 13 December 2025, 10:00 in Sydney (en_AU, an
// AUD book): the month summary, the For You line and where it leads, the two newest entries, the
// scanned-receipt proposal, the hold-or-tap button and the For You sheet.
#include "app/AppFixture.h"

#include "compact/CompactMoneyText.h"
#include "compact/ForYouSheetModel.h"
#include "compact/HoldOrTapModel.h"
#include "compact/HomeModel.h"
#include "compact/HomeSummaryModel.h"
#include "compact/WorkspaceModel.h"
#include "platform/MainQueue.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace vorstel::testing {
namespace {

// Both models read one in-memory store through a single ScreenServices, so a test writes entries
// with add() or keep() and then reads the finished text straight from the models.
class CompactHomeTest : public AppFixture {
protected:
    // The models take a pointer to services, so it is handed over in the body, once every member
    // has been built.
    CompactHomeTest() {
        summary.setServices(&services);
        home.setServices(&services);
    }
    // A failed ASSERT in a helper leaves only that helper: the failure is recorded, yet the
    // calling test runs on with the entry missing from its books.
    void add(std::string title, double amount, TransactionType type, std::string category, Date date) {
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry(std::move(title), amount, type, std::move(category), date)));
    }
    // One expense (a loss) or income (a gain) of `profit` in the month `monthsAgo` back.
    void keep(double profit, int monthsAgo) {
        // The clock stands in December, so counting back from 12 stays within 2025: 0 gives
        // December, 4 gives August. From 12 months back on there would be no valid month number.
        const int month = 12 - monthsAgo;
        // The sign of the profit only picks the entry type; the stored amount is its magnitude. A
        // profit of 0 would become an income of 0, so callers that want an empty month must not
        // call this.
        add("Month", std::fabs(profit), profit < 0 ? TransactionType::expense : TransactionType::income, "Other",
            sydney(5, 9, month));
    }
    // Changes one field on a copy of the current business and puts the whole copy back, so its
    // other fields keep their values.
    void setMode(AppUsageMode mode) {
        Business business = store().currentBusiness();
        business.usageMode = mode;
        StoreTestAccess{store()}.setCurrentBusiness(business);
    }
    // The money sign follows from the country. The closing check ties a wrong sign to this setup
    // rather than to the texts a test reads afterwards.
    void poundBooks() {
        Business business = store().currentBusiness();
        business.country = "United Kingdom";
        StoreTestAccess{store()}.setCurrentBusiness(business);
        ASSERT_EQ(store().moneySign(), "£");
    }
    // Polls the condition every 10 ms while the event loop runs, so queued replies and timers can
    // make it true. It returns as soon as the condition holds, and after `ms` at the latest.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) QTest::qWait(10);
        // Asks once more rather than reporting a timeout, so a condition met during the last wait
        // still counts.
        return done();
    }

    // The order of these members matters: services refers to bridge, and the models hold a pointer
    // to services. Built from top to bottom and destroyed in reverse, each one outlives whatever
    // uses it.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
    HomeSummaryModel summary;
    HomeModel home;
};

// ---- Money and greeting -----------------------------------------------------------------------

TEST(CompactMoneyText, WholeUnitsGroupedHalvesToEvenTheSignAfterAMinus) {
    // 2.5 and 3.5 go to the even neighbours 2 and 4. The minus comes from the amount before
    // rounding, so -0.40 reads "-$0". The sign is written exactly as given, which is why "Rs. "
    // brings its own space.
    const struct {
        double amount;
        const char* sign;
        const char* expected;
    } cases[] = {
        {0, "$", "$0"},   {-1240.40, "$", "-$1,240"}, {-0.40, "$", "-$0"},        {1234, "$", "$1,234"},
        {2.5, "$", "$2"}, {3.5, "$", "$4"},           {-1240.40, "£", "-£1,240"}, {1e6, "Rs. ", "Rs. 1,000,000"}};
    for (const auto& c : cases)
        EXPECT_EQ(compactMoneyText(c.amount, "en_AU", c.sign).toStdString(), c.expected) << c.amount;
}

// Locales whose negative numbers carry a "−" minus sign or a direction mark: the loss reads as the
// one "-" before the sign, with nothing of the locale's own negative form left behind.
TEST(CompactMoneyText, ALossReadsTheSameWhateverTheLocalesOwnMinus) {
    // Only digits and grouping come from the locale: a no-break space in Swedish, a comma in
    // Hebrew, Arabic-Indic digits with their own separator in Egyptian Arabic. The minus and "kr"
    // keep the same place in all three.
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {{"sv_SE", "-kr1\u00A0240"}, {"he_IL", "-kr1,240"}, {"ar_EG", "-kr\u0661\u066C\u0662\u0664\u0660"}};
    for (const auto& c : cases)
        EXPECT_EQ(compactMoneyText(-1240.40, c.locale, "kr").toStdString(), c.expected) << c.locale;
}

TEST(HomeGreeting, FollowsTheHourAndTheFirstWordOfTheName) {
    // The hours sit on both sides of each change: 11 and 12, 16 and 17, with 0 already counting as
    // morning. Leading spaces in a name are skipped, and an empty or blank name reads as no name,
    // without a stray comma.
    const struct {
        int hour;
        std::optional<std::string> name;
        const char* expected;
    } cases[] = {{11, std::nullopt, "Good morning."},   {12, std::nullopt, "Good afternoon."},
                 {16, std::nullopt, "Good afternoon."}, {17, std::nullopt, "Good evening."},
                 {0, std::nullopt, "Good morning."},    {9, "  Ada  Lovelace", "Good morning, Ada."},
                 {9, "   ", "Good morning."},           {9, "", "Good morning."},
                 {20, "Kiri", "Good evening, Kiri."}};
    for (const auto& c : cases)
        EXPECT_EQ(HomeSummaryModel::greetingFor(c.hour, c.name).toStdString(), c.expected) << c.hour;
}

TEST_F(CompactHomeTest, TheGreetingReadsTheBooksClockInTheirTimeZone) {
    EXPECT_EQ(summary.greeting(), "Good morning.") << "10:00 in Sydney, no one signed in by name";
    // This is 11:59, the last minute before the greeting changes. The test asks for no refresh
    // after moving the clock, so the next read must already follow the new time.
    clock->set(sydney(13, 11).addingSeconds(59 * 60));
    EXPECT_EQ(summary.greeting(), "Good morning.");
    clock->set(sydney(13, 12));
    EXPECT_EQ(summary.greeting(), "Good afternoon.");
    clock->set(sydney(13, 17));
    EXPECT_EQ(summary.greeting(), "Good evening.");
}

TEST_F(CompactHomeTest, TheSignedInPersonIsGreetedByTheFirstWordOfTheirName) {
    session->auth().signUp("ada@example.com", std::string("  Ada  Lovelace"), "Engines", "Australia", "Other",
                           AppUsageMode::business, std::nullopt, std::nullopt);
    // Stops here if the sign-up itself failed, so that a wrong greeting below can only concern the
    // name.
    ASSERT_TRUE(session->auth().currentUser());
    EXPECT_EQ(summary.greeting(), "Good morning, Ada.");
}

// No one signed in, a business without a name: the home shows what it can.
TEST_F(CompactHomeTest, BooksWithNoUserOrBusinessNameShowWhatTheyCan) {
    // The fixture starts without a signed-in user; the rest of the test relies on that.
    ASSERT_FALSE(session->auth().currentUser());
    Business business = store().currentBusiness();
    business.name = "";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    keep(250, 0);
    EXPECT_EQ(summary.greeting(), "Good morning.");
    EXPECT_EQ(home.businessLabel(), "") << "no name, no business label";
    EXPECT_EQ(summary.keptText(), "$250");
    EXPECT_EQ(home.recent().size(), 1);
}

// ---- Month summary --------------------------------------------------------------------------

TEST_F(CompactHomeTest, EmptyBooksShowNothingKeptAndSixLowColumnsWithThisMonthChosen) {
    EXPECT_EQ(summary.keptText(), "$0");
    EXPECT_FALSE(summary.hasChange());
    EXPECT_EQ(summary.incomeText(), "$0");
    EXPECT_EQ(summary.expensesText(), "$0");
    EXPECT_EQ(summary.monthText(), "Dec 2025");
    const QVariantList months = summary.months();
    // The checks below use front() and back() and count on six columns, so a wrong size has to end
    // the test here.
    ASSERT_EQ(months.size(), 6);
    QStringList labels;
    for (const QVariant& m : months) {
        const QVariantMap month = m.toMap();
        labels << month.value("label").toString();
        // 8 is the lowest height a column can have, so a month with nothing kept still shows as a
        // low bar.
        EXPECT_DOUBLE_EQ(month.value("barHeight").toDouble(), 8);
        // Compares both ways: the column for 0 months ago must be selected and the other five must
        // not be.
        EXPECT_EQ(month.value("selected").toBool(), month.value("monthsAgo").toInt() == 0);
    }
    // Columns run from oldest to newest, so a column's index is 5 minus its months ago: July is
    // index 0, December index 5.
    EXPECT_EQ(labels.back(), "Dec");
    EXPECT_EQ(labels.front(), "Jul") << "oldest first";
    EXPECT_EQ(months.back().toMap().value("accessibleName").toString(), "December, kept $0");
}

TEST_F(CompactHomeTest, LossesCarryTheMinusBeforeTheSignEvenWhenTheyRoundToNothing) {
    keep(-1240.40, 0);
    processEvents();
    EXPECT_EQ(summary.keptText(), "-$1,240");
    // Expenses are shown as a plain magnitude; only the kept figure carries the minus.
    EXPECT_EQ(summary.expensesText(), "$1,240");
    // Entries are deleted by position in the active list. The book holds a single entry, so
    // position 0 empties it for the second amount.
    TransactionOperations(store()).deleteTransactions({0});
    keep(-0.40, 0);
    EXPECT_EQ(summary.keptText(), "-$0");
}

TEST_F(CompactHomeTest, TheChangeFollowsTheMoveAgainstTheMonthBefore) {
    // The change is measured against the size of the earlier month, so going from -200 to -100 is
    // 100 / 200, up 50%. An earlier month of 0 gives no base and hides the change, with the
    // direction left at up. 400 to 401 is 0.25%, which is shown as 0% but still points up.
    const struct {
        double previous;
        double current;
        bool shown;
        const char* text;
        bool up;
    } cases[] = {{-200, -100, true, "\u2191 50%", true},
                 {200, 100, true, "\u2193 50%", false},
                 {0, 500, false, "", true},
                 {400, 401, true, "\u2191 0%", true},
                 {200, 201, true, "\u2191 1%", true}};  // 0.5 % rounds away from zero
    for (const auto& c : cases) {
        // Builds the positions 0, 1, 2 and so on for whatever the last case left behind and
        // deletes them together, so the cases don't add up. In the first round the list is empty.
        std::vector<std::size_t> all(store().activeTransactions().size());
        std::iota(all.begin(), all.end(), 0);
        TransactionOperations(store()).deleteTransactions(all);
        // A figure of 0 stands for a month without entries, so nothing is written for it.
        if (c.previous != 0) keep(c.previous, 1);
        if (c.current != 0) keep(c.current, 0);
        EXPECT_EQ(summary.hasChange(), c.shown) << c.previous << " → " << c.current;
        EXPECT_EQ(summary.changeText().toStdString(), c.text) << c.previous << " → " << c.current;
        EXPECT_EQ(summary.changeUp(), c.up) << c.previous << " → " << c.current;
    }
}

TEST_F(CompactHomeTest, ColumnsScaleToTheLargestMonthAndNeverBelowEight) {
    // A column's height is 72 times its magnitude over the scale, and the scale is the largest
    // magnitude but at least 1. Here 0.5 gives 36, and the loss of 0.25 gives 18 because its sign
    // doesn't count. Two months ago is index 3, one month ago index 4.
    keep(0.5, 2);
    keep(-0.25, 1);
    QVariantList months = summary.months();
    EXPECT_DOUBLE_EQ(months[3].toMap().value("barHeight").toDouble(), 36) << "magnitudes at most 1: scale 1";
    EXPECT_DOUBLE_EQ(months[4].toMap().value("barHeight").toDouble(), 18);

    // The loss of 300 now sets the scale: 150 / 300 gives 36, while 0.5 / 300 would give 0.12 and
    // is lifted to the floor of 8.
    keep(-300, 0);
    keep(150, 4);
    months = summary.months();
    EXPECT_DOUBLE_EQ(months[5].toMap().value("barHeight").toDouble(), 72) << "the largest month is 72 high";
    EXPECT_DOUBLE_EQ(months[1].toMap().value("barHeight").toDouble(), 36);
    EXPECT_DOUBLE_EQ(months[3].toMap().value("barHeight").toDouble(), 8);
}

TEST_F(CompactHomeTest, BusinessBooksShowTheTaxRowPersonalOnesDoNot) {
    keep(1000, 0);
    EXPECT_EQ(summary.subtitle(), "Your business at a glance.");
    EXPECT_TRUE(summary.showsTax());
    // Checks only that some tax is shown for a profit of 1000, so the test doesn't depend on how
    // the estimate is worked out.
    EXPECT_NE(summary.taxText(), "$0");
    setMode(AppUsageMode::personal);
    EXPECT_EQ(summary.subtitle(), "Your money at a glance.");
    EXPECT_FALSE(summary.showsTax());
}

TEST_F(CompactHomeTest, ChoosingAColumnShowsThatMonthsFiguresLabelAndChange) {
    add("Sale", 900, TransactionType::income, "Sales", sydney(8, 9, 9));
    add("Rent", 300, TransactionType::expense, "Rent", sydney(9, 9, 9));
    add("Sale", 400, TransactionType::income, "Sales", sydney(8, 9, 8));
    // An entry in December makes the default month differ from the chosen one: if select() had no
    // effect, the kept figure would read $50.
    add("Today", 50, TransactionType::income, "Sales", sydney(12));
    // Connected after the entries are added, so the single signal expected comes from select().
    QSignalSpy changed(&summary, &HomeSummaryModel::figuresChanged);
    // select() takes months ago, not a column index: 3 is September, which sits at index 2 in
    // months(). It kept 900 - 300 = 600, and against August's 400 that is 200 / 400, up 50%.
    summary.select(3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(summary.selected(), 3);
    EXPECT_EQ(summary.keptText(), "$600");
    EXPECT_EQ(summary.monthText(), "Sept 2025") << "the month as the locale shortens it";
    EXPECT_EQ(summary.incomeText(), "$900");
    EXPECT_EQ(summary.expensesText(), "$300");
    EXPECT_EQ(summary.changeText(), "\u2191 50%") << "against August's 400";
    EXPECT_TRUE(summary.months()[2].toMap().value("selected").toBool());
    // Valid choices run from 0 to 5. Anything outside is ignored and the earlier choice stays.
    summary.select(9);
    summary.select(-1);
    EXPECT_EQ(summary.selected(), 3) << "no such column";
}

// The sign was "$" whatever the book's currency: pound books write "£" everywhere on the home.
TEST_F(CompactHomeTest, PoundBooksWriteTheirOwnSign) {
    // The sign must be in place before the texts are read. The two losses add up to 1390.40, shown
    // as -£1,390, and 150 spent against a budget of 100 is £50 over.
    poundBooks();
    keep(-1240.40, 0);
    ASSERT_TRUE(SettingsOperations(store()).setBudget(100, "groceries").ok());
    // The category is written with a capital and the budget key without one, and they still have
    // to meet.
    add("Shop", 150, TransactionType::expense, "Groceries", sydney(12));
    EXPECT_EQ(summary.keptText(), "-£1,390");
    EXPECT_EQ(home.forYouText(), "Groceries is £50 over its £100 monthly budget.");
    EXPECT_EQ(home.recent().front().toMap().value("amountText").toString(), "-£150");
}

// ---- For You and recent -----------------------------------------------------------------------

TEST_F(CompactHomeTest, TheMostUsedUpBudgetOverItsLimitIsTheForYouLine) {
    EXPECT_EQ(home.forYouText(), "") << "nothing to say";
    ASSERT_TRUE(SettingsOperations(store()).setBudget(500, "groceries").ok());
    // Spending of exactly 500 against 500 says nothing; the next entry brings it to 650, which is
    // 150 over.
    add("Shop", 500, TransactionType::expense, "groceries", sydney(12));
    EXPECT_EQ(home.forYouText(), "") << "exactly at the limit is not over it";
    add("Shop", 150, TransactionType::expense, "groceries", sydney(12));
    EXPECT_EQ(home.forYouText(), "Groceries is $150 over its $500 monthly budget.");

    ASSERT_TRUE(SettingsOperations(store()).setBudget(100, "office supplies").ok());
    // Office supplies now stand at 300 of 100, three times the limit and 200 over, while groceries
    // stand at 650 of 500, 1.3 times the limit and 150 over.
    add("Paper", 300, TransactionType::expense, "office supplies", sydney(11));
    EXPECT_EQ(home.forYouText(), "Office Supplies is $200 over its $100 monthly budget.")
        << "the higher share used wins over the larger overrun";
    (void)SettingsOperations(store()).setBudget(0, "fuel");
    // Were 0 taken as a real limit, 80 spent against it would be an endless share used and would
    // push every other budget off the line.
    add("Fuel", 80, TransactionType::expense, "fuel", sydney(11));
    EXPECT_EQ(home.forYouText(), "Office Supplies is $200 over its $100 monthly budget.") << "a budget of 0 is none";
}

TEST(HomeForYouRoute, TheFirstWordFoundLeadsCaseAsWritten) {
    // The order of the checks decides when several words fit. "overdue" contains "due", and the
    // second text also has "bill", yet it leads to money_owed. "Repayment" matches through
    // "payment". "Bills" with a capital misses "bill" and falls through to chat, as does a text
    // with none of the words.
    const struct {
        const char* text;
        const char* route;
    } cases[] = {{"2 appointments today — Ann & Bo.", "appointments"},
                 {"An invoice is overdue and a bill is due.", "money_owed"},
                 {"$120 is due next week.", "coming_up"},
                 {"A bill lands Friday.", "coming_up"},
                 {"Loan Repayment is $20 over its $100 monthly budget.", "money_owed"},
                 {"Clients owe you $300.", "money_owed"},
                 {"Bills", "chat"},
                 {"Groceries is $150 over its $500 monthly budget.", "chat"}};
    for (const auto& c : cases) EXPECT_EQ(HomeModel::forYouRoute(c.text).toStdString(), c.route) << c.text;
}

// The compact view opens every page the For You line or the sheet names as a Workspace row.
TEST(HomeForYouRoute, EveryPageItLeadsToIsAWorkspaceRow) {
    QStringList keys;
    // The key is copied with its explicit size, so nothing depends on a terminating zero after it.
    for (const WorkspaceRow& row : WorkspaceModel::table())
        keys << QString::fromUtf8(row.key.data(), qsizetype(row.key.size()));
    // Each text carries one routing word and none falls back to chat, so renaming a row's key or a
    // route on one side alone fails here.
    for (const char* text : {"appointment", "overdue", "due", "payment"}) {
        const QString route = HomeModel::forYouRoute(text);
        EXPECT_TRUE(keys.contains(route)) << route.toStdString();
    }
    for (const char* label : {"View appointments \u2192", "View coming up \u2192", "Make recurring \u2192"}) {
        const QString destination = ForYouSheetModel::destinationOf(label);
        EXPECT_TRUE(keys.contains(destination)) << destination.toStdString();
    }
}

TEST_F(CompactHomeTest, AClickOnTheForYouLineSaysWhereItLeads) {
    // The category is chosen for its name: 120 against 100 gives "Loan Repayment is $20 over its
    // $100 monthly budget.", and the "payment" in it is what leads to money_owed.
    ASSERT_TRUE(SettingsOperations(store()).setBudget(100, "loan repayment").ok());
    add("Bank", 120, TransactionType::expense, "loan repayment", sydney(12));
    QSignalSpy opened(&home, &HomeModel::opened);
    home.openForYou();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().front().toString(), "money_owed");
}

TEST_F(CompactHomeTest, RecentShowsTheTwoNewestWithTheirDayAmountAndEdit) {
    EXPECT_TRUE(home.recent().isEmpty());
    // The entries go in out of date order, and the last one added is dated 3 November. The two
    // rows must therefore be picked by date, not by when they were added.
    add("Older", 10, TransactionType::expense, "Food", sydney(1));
    add("Lunch", 45.60, TransactionType::expense, "Food", sydney(12));
    add("Oldest", 10, TransactionType::expense, "Food", sydney(1, 8));
    Transaction client = entry("Client", 1234, TransactionType::income, "Sales", sydney(13, 8));
    // Differs from the amount by 0.0005, inside the tolerance of 0.001, so tiny differences
    // between stored amounts don't show as an edit.
    client.setPreviousAmount(1234.0005);
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(client));
    add("Earliest", 5, TransactionType::expense, "Food", sydney(3, 9, 11));

    const QVariantList rows = home.recent();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap first = rows[0].toMap();
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(first.value("title").toString(), "Client");
    EXPECT_EQ(first.value("amountText").toString(), "+$1,234");
    EXPECT_EQ(first.value("subtitle").toString(), "Today \u00B7 Sales");
    EXPECT_EQ(first.value("editedText").toString(), "") << "a previous amount within 0.001 is no edit";
    EXPECT_EQ(second.value("title").toString(), "Lunch");
    EXPECT_EQ(second.value("amountText").toString(), "-$46");
    EXPECT_EQ(second.value("subtitle").toString(), "Yesterday \u00B7 Food");
}

TEST_F(CompactHomeTest, AnEditedAmountShowsTheEarlierOneAndOlderDaysTheirDate) {
    Transaction edited = entry("Taxi", 45, TransactionType::expense, "Travel", sydney(10));
    // A difference of 5 is a real edit. The earlier amount is written with the minus of an
    // expense, like the current one.
    edited.setPreviousAmount(50);
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(edited));
    const QVariantList rows = home.recent();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value("editedText").toString(), "-$50");
    // Three days back is past "Yesterday", so the subtitle falls back to the date.
    EXPECT_EQ(rows[0].toMap().value("subtitle").toString(), "Dec 10 \u00B7 Travel");
}

TEST_F(CompactHomeTest, EntriesOfOneDateKeepTheBooksOrder) {
    add("First", 1, TransactionType::expense, "Food", sydney(12));
    add("Second", 2, TransactionType::expense, "Food", sydney(12));
    add("Third", 3, TransactionType::expense, "Food", sydney(12));
    // The expected titles are read from the store instead of being written out, so the test holds
    // whether new entries go to the front or the back. What it pins is that equal dates are not
    // reordered.
    QStringList expected;
    for (const Transaction& t : store().activeTransactions()) expected << QString::fromStdString(t.title.str());
    const QVariantList rows = home.recent();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("title").toString(), expected[0]);
    EXPECT_EQ(rows[1].toMap().value("title").toString(), expected[1]);
}

// ---- Scanned receipts -------------------------------------------------------------------------

TEST_F(CompactHomeTest, UnreadableTextIsStillAProposalWithTheDefaultsOfItsKind) {
    QSignalSpy ready(&home, &HomeModel::quickAddReady);
    const std::string text = "~~ ## ~~";
    home.handleCameraScan(text);
    ASSERT_EQ(ready.count(), 1);
    ASSERT_TRUE(home.quickAddResult());
    // Taken as a copy, since the next scan replaces the model's result.
    QuickAddResult proposal = *home.quickAddResult();
    EXPECT_EQ(proposal.title, "Scanned Receipt");
    EXPECT_EQ(proposal.amount, 0);
    EXPECT_EQ(proposal.category, "Supplies");
    EXPECT_EQ(proposal.type, TransactionType::expense);
    // With no date in the text the proposal takes the current time, and the day of the month
    // follows from it: 13.
    EXPECT_EQ(proposal.date, clock->now());
    EXPECT_EQ(proposal.dayOfMonth, 13);
    EXPECT_EQ(proposal.repeatFrequency, RepeatFrequency::oneTime);
    EXPECT_FALSE(proposal.isRecurring);
    EXPECT_EQ(proposal.rawInput, text);
    EXPECT_EQ(proposal.modelUsed, ActiveModelTier::deterministic);

    const Uuid firstId = proposal.id;
    // The scan type chooses the defaults, so the same unreadable text now gives an invoice in
    // Sales. It also gets a new id, so two scans of one text stay separate proposals.
    home.setScanType("income");
    home.handleCameraScan(text, "receipt-1.jpg");
    proposal = *home.quickAddResult();
    EXPECT_EQ(proposal.title, "Scanned Invoice");
    EXPECT_EQ(proposal.category, "Sales");
    EXPECT_EQ(proposal.type, TransactionType::income);
    EXPECT_NE(proposal.id, firstId);
}

TEST_F(CompactHomeTest, AScannedDateGivesItsDayOfTheMonth) {
    // The day comes first, and 31 cannot be a month. It also differs from today's 13, so the
    // default date could not pass for the scanned one.
    home.handleCameraScan("BUNNINGS WAREHOUSE\n31/10/2025\nTOTAL $45.50\n");
    ASSERT_TRUE(home.quickAddResult());
    EXPECT_EQ(home.quickAddResult()->dayOfMonth, 31);
    EXPECT_DOUBLE_EQ(home.quickAddResult()->amount, 45.50);
    const QVariantMap prefill = home.proposalPrefill();
    EXPECT_EQ(prefill.value("type").toString(), "expense");
    EXPECT_DOUBLE_EQ(prefill.value("amount").toDouble(), 45.50);
}

TEST_F(CompactHomeTest, ManyMegabytesOfTextAreCutBeforeTheyAreRead) {
    // Eight mebibytes of filler. The next step swaps the first 20 characters for 20 others, so the
    // size stays the same and the total stands at the very start, well before the cut.
    std::string huge(8 * 1024 * 1024, 'x');
    huge.replace(0, 20, "TOTAL $12.00\n       ");
    // Breaks the filler into lines of 96 characters, so the text is long without being one giant
    // line.
    for (std::size_t i = 100; i < huge.size(); i += 97) huge[i] = '\n';
    home.handleCameraScan(huge);
    ASSERT_TRUE(home.quickAddResult());
    EXPECT_DOUBLE_EQ(home.quickAddResult()->amount, 12.0);
    // Only the reading is cut short; the proposal keeps the whole text as its raw input.
    EXPECT_EQ(home.quickAddResult()->rawInput.size(), huge.size());
}

// The cut falls inside the total's line: that line is left out whole rather than read as a
// shorter number.
TEST_F(CompactHomeTest, TheCutNeverReadsHalfALine) {
    // "TOTAL $123.4" is 12 characters long, so the filler has to end exactly 12 before the limit
    // for the cut to fall after the 4.
    const std::string total = "TOTAL $123.45\n";
    std::string text;
    while (text.size() + 2 <= HomeModel::kScanTextLimit - 12) text += "x\n";
    text.append(HomeModel::kScanTextLimit - 12 - text.size(), 'y');
    text += total;  // the limit falls between "4" and "5"
    // Proves the setup: should the line or the limit change, this fails instead of letting the
    // test pass without cutting a number.
    ASSERT_EQ(text.substr(HomeModel::kScanTextLimit - 6, 6), "$123.4");
    text += std::string(1024, 'z');
    home.handleCameraScan(text);
    ASSERT_TRUE(home.quickAddResult());
    // Reading the cut line as it stands would give 123.4, a believable but wrong amount.
    EXPECT_DOUBLE_EQ(home.quickAddResult()->amount, 0) << "no amount read, none made up";
}

TEST_F(CompactHomeTest, AFileThatIsNotAPictureSaysSoAndProposesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The name ends in .png while the content is plain text, so the file extension alone must not
    // decide that it is a picture.
    const QString path = folder.filePath("receipt.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    // Closed before the scan, so the bytes are written out and the reader sees the complete file.
    file.close();
    QSignalSpy ready(&home, &HomeModel::quickAddReady);
    home.readScan(QUrl::fromLocalFile(path));
    // readScan() returns while the work is still going on, so the message can be checked only
    // after scanReading() turns false.
    EXPECT_TRUE(home.scanReading());
    ASSERT_TRUE(waitUntil([&] { return !home.scanReading(); }));
    EXPECT_EQ(home.scanMessage(), "Couldn't read that picture.");
    EXPECT_EQ(ready.count(), 0);
    EXPECT_FALSE(home.quickAddResult());
}

// ---- Money in and out -------------------------------------------------------------------------

TEST_F(CompactHomeTest, WithoutDictationAHoldIsATap) {
    ASSERT_FALSE(home.canHold()) << "dictation is off until Settings turns it on";
    QSignalSpy entry(&home, &HomeModel::entryRequested);
    // Without dictation the start of a hold leaves no trace, and its end asks for a typed entry
    // just as a tap does. The unknown type "sideways" is dropped, which leaves two requests from
    // three calls.
    home.holdStarted("income");
    EXPECT_EQ(home.holdingType(), "");
    home.holdFinished("income");
    home.tapEntry("expense");
    home.tapEntry("sideways");
    ASSERT_EQ(entry.count(), 2);
    EXPECT_EQ(entry[0].front().toString(), "income");
    EXPECT_EQ(entry[1].front().toString(), "expense");
}

// A recogniser that runs on this computer: it hears what the test says and ends with it.
class HomeDictation final : public DictationService {
public:
    // The answer given to a permission request. It is delivered inside the call itself, so no
    // waiting is needed for it.
    DictationAuthorization answer = DictationAuthorization::authorized;
    std::string heard;
    std::optional<std::string> failure;  // the recogniser gives up with this, hearing nothing
    bool isAvailable() const override { return true; }
    bool runsOnDevice() const override { return true; }
    void requestAuthorization(std::function<void(DictationAuthorization)> reply) override { reply(answer); }
    // Keeps the handlers until endAudio(), the one place that uses them; begin() therefore has to
    // come first.
    void begin(const DictationRequest&, DictationHandlers h) override { handlers = std::move(h); }
    void append(std::span<const std::int16_t>) override {}
    // Ends the recording with exactly one report, either the failure or the heard text. Both are
    // read at this moment, so a test may set them any time before the hold is released.
    void endAudio() override {
        if (failure) handlers.error(*failure);
        else handlers.result(heard, true);
    }
    void cancel() override {}
    DictationHandlers handlers;
};

// A microphone that always starts and never delivers a sample: the buffer handler is dropped, and
// what is heard comes from HomeDictation instead.
class HomeMicrophone final : public AudioInput {
public:
    // The assignment yields true, so the one expression marks the input as running and reports
    // success.
    bool start(BufferHandler) override { return running = true; }
    bool isRunning() const override { return running; }
    void stop() override { running = false; }
    bool running = false;
};

class CompactHomeDictationTest : public CompactHomeTest {
protected:
    // The home over a dictation that works here; the model is made after it is in place.
    void listenWith(DictationAuthorization answer) {
        // Set before the service is built, so the first permission request already gets this
        // answer.
        recogniser.answer = answer;
        SpeechRecognitionService::Dependencies d{.mainQueue = queue};
        d.recognizer = &recogniser;
        // A factory rather than an instance: each call makes a new microphone that starts out
        // stopped.
        d.audioInput = [] { return std::make_unique<HomeMicrophone>(); };
        speech = std::make_unique<SpeechRecognitionService>(std::move(d));
        services.setDictation(speech.get());
        // The fixture's own `home` was connected before any dictation existed, so these tests need
        // a second model, given its services after setDictation().
        listening = std::make_unique<HomeModel>();
        listening->setServices(&services);
    }
    // Work for the main queue waits here until a test calls runPending(), which makes each step of
    // a hold happen at a known point. Declared first with the recogniser, it outlives the service
    // that uses both.
    ManualMainQueue queue;
    HomeDictation recogniser;
    std::unique_ptr<SpeechRecognitionService> speech;
    std::unique_ptr<HomeModel> listening;
};

TEST_F(CompactHomeDictationTest, AHoldRecordsASpokenEntryForTheVoiceReview) {
    listenWith(DictationAuthorization::authorized);
    ASSERT_TRUE(listening->canHold());
    QSignalSpy review(listening.get(), &HomeModel::voiceReviewReady);
    QSignalSpy entry(listening.get(), &HomeModel::entryRequested);
    listening->holdStarted("income");
    // Listening begins through queued work, so neither the held type nor isListening() is checked
    // before the queue has run.
    queue.runPending();
    EXPECT_EQ(listening->holdingType(), "income");
    EXPECT_TRUE(speech->isListening());
    // Must be set before holdFinished(), because ending the audio is what delivers it.
    recogniser.heard = "invoice paid by Acme 400";
    listening->holdFinished("income");
    queue.runPending();
    ASSERT_EQ(review.count(), 1);
    EXPECT_EQ(review[0][0].toString(), "invoice paid by Acme 400");
    EXPECT_TRUE(review[0][1].toBool()) << "money in";
    EXPECT_EQ(entry.count(), 0);
    EXPECT_EQ(listening->holdingType(), "");

    // Moved away before the release: the recording is dropped, nothing to review.
    listening->holdStarted("expense");
    queue.runPending();
    // The recogniser still has the earlier text ready, so a recording that was not dropped would
    // show up as a second review.
    listening->holdCancelChanged(true);
    EXPECT_TRUE(listening->holdCancelled());
    listening->holdFinished("expense");
    queue.runPending();
    EXPECT_EQ(review.count(), 1);
    EXPECT_FALSE(speech->isListening());
}

TEST_F(CompactHomeDictationTest, RefusedMicrophoneAccessIsOneSentenceInThisDesktopsWords) {
    listenWith(DictationAuthorization::denied);
    listening->holdStarted("expense");
    queue.runPending();
    EXPECT_EQ(listening->dictationMessage(),
              "Vorstel needs the microphone. Allow it in your desktop's privacy or sound settings.");
    // Releasing after a refusal must not wipe the sentence, or the person would lose it on letting
    // go of the button.
    listening->holdFinished("expense");
    queue.runPending();
    EXPECT_EQ(listening->dictationMessage(),
              "Vorstel needs the microphone. Allow it in your desktop's privacy or sound settings.")
        << "going back to idle keeps the message";
}

TEST_F(CompactHomeDictationTest, ARecognitionThatFailsSaysItsOwnMessage) {
    listenWith(DictationAuthorization::authorized);
    // Reported only when the audio ends, so the hold starts normally and fails on release. The
    // recogniser's text then reaches the screen unchanged, and no review opens.
    recogniser.failure = "The recogniser stopped unexpectedly.";
    QSignalSpy review(listening.get(), &HomeModel::voiceReviewReady);
    listening->holdStarted("expense");
    queue.runPending();
    listening->holdFinished("expense");
    queue.runPending();
    EXPECT_EQ(listening->dictationMessage(), "The recogniser stopped unexpectedly.");
    EXPECT_EQ(review.count(), 0);
}

// ---- Hold or tap ------------------------------------------------------------------------------

struct GestureRecord {
    // One spy per signal, connected before the first press. A test can then check what was sent
    // and also what was not.
    explicit GestureRecord(HoldOrTapModel& button)
        : taps(&button, &HoldOrTapModel::tapped),
          starts(&button, &HoldOrTapModel::holdStarted),
          cancels(&button, &HoldOrTapModel::holdCancelChanged),
          finishes(&button, &HoldOrTapModel::holdFinished) {}
    QSignalSpy taps, starts, cancels, finishes;
};

TEST(HoldOrTap, AShortPressIsOneTapAndALongOneAHold) {
    HoldOrTapModel button;
    GestureRecord record(button);
    button.press({10, 10});
    EXPECT_TRUE(button.pressing());
    // 200 ms is short enough to remain a tap and 450 ms long enough to become a hold; the switch
    // lies between them.
    QTest::qWait(200);
    button.move({300, 200});
    button.release();
    EXPECT_EQ(record.taps.count(), 1) << "a short press is a tap however far it moved";
    EXPECT_EQ(record.starts.count(), 0);
    EXPECT_EQ(record.cancels.count(), 0);

    button.press({10, 10});
    QTest::qWait(450);
    EXPECT_EQ(record.starts.count(), 1);
    button.release();
    EXPECT_EQ(record.finishes.count(), 1);
    EXPECT_EQ(record.taps.count(), 1) << "no tap after a hold";
    EXPECT_EQ(record.cancels.count(), 0) << "no movement, no cancel report";
    // Leaves time for a timer that was still running after the release to send a second start.
    QTest::qWait(50);
    EXPECT_EQ(record.starts.count(), 1);
}

TEST(HoldOrTap, MovingFarFromWhereItWentDownReportsACancel) {
    HoldOrTapModel button;
    GestureRecord record(button);
    button.press({100, 20});
    QTest::qWait(450);
    ASSERT_TRUE(button.holding());
    // The distance is |dx| + |dy| from the point of the press, not from the last position. Only
    // more than 60 cancels: 70 does, 40 and exactly 60 don't, and 61 does again, with movement to
    // the left counting like movement to the right.
    button.move({140, 50});  // 40 + 30
    button.move({120, 40});  // 20 + 20
    button.move({160, 20});  // exactly 60
    button.move({40, 21});   // 60 + 1
    // Each move during a hold sends a report, even when the answer is the same as before, as with
    // the second and third.
    ASSERT_EQ(record.cancels.count(), 4);
    EXPECT_TRUE(record.cancels[0].front().toBool());
    EXPECT_FALSE(record.cancels[1].front().toBool());
    EXPECT_FALSE(record.cancels[2].front().toBool());
    EXPECT_TRUE(record.cancels[3].front().toBool());
    // A release after a cancel still sends holdFinished. The button only reports; dropping the
    // recording is left to its owner.
    button.release();
    EXPECT_EQ(record.finishes.count(), 1);
    EXPECT_EQ(record.taps.count(), 0);
}

TEST(HoldOrTap, ADisabledButtonDoesNothingAndIsFaded) {
    HoldOrTapModel button;
    GestureRecord record(button);
    button.setDisabled(true);
    EXPECT_DOUBLE_EQ(button.opacity(), 0.4);
    button.press({});
    EXPECT_FALSE(button.pressing());
    // Waits in case a hold would still start on its own, then releases, so neither a hold nor a
    // tap may come from a press made while disabled.
    QTest::qWait(400);
    button.release();
    EXPECT_EQ(record.taps.count() + record.starts.count() + record.finishes.count(), 0);
    button.setDisabled(false);
    EXPECT_DOUBLE_EQ(button.opacity(), 1);
}

TEST(HoldOrTap, TheListeningLookFollowsItsOwner) {
    HoldOrTapModel button;
    EXPECT_EQ(button.fill(), QColor("#F4F4F6")) << "money out is the light button";
    EXPECT_EQ(button.content(), QColor(Qt::black));
    button.setType("income");
    EXPECT_EQ(button.fill(), QColor(Qt::black));
    EXPECT_EQ(button.border(), QColor(Qt::black));
    button.setListening(true);
    EXPECT_EQ(button.listeningText(), "Listening\u2026");
    EXPECT_EQ(button.orbState(), "listening");
    // The text has an order of precedence: the cancel notice first, then the live transcript, then
    // the plain "Listening…". The transcript set here is still present when the cancel notice
    // replaces it below.
    button.setLiveTranscript("coffee twelve dollars");
    EXPECT_EQ(button.listeningText(), "coffee twelve dollars");
    button.setCancelled(true);
    EXPECT_EQ(button.listeningText(), "Release to Cancel");
    // Cancelling also overrides the black fill that the income type gave.
    EXPECT_EQ(button.fill(), QColor("#FF3B30"));
    EXPECT_EQ(button.orbState(), "breathing");

    const struct {
        double power;
        double speed;
    } speeds[] = {{0, 1}, {-1, 0.9}, {0.5, 2.4}};
    // The three points don't lie on one straight line: from -1 to 0 the speed rises by 0.1, from 0
    // to 0.5 by 1.4.
    for (const auto& s : speeds) {
        button.setAudioPower(s.power);
        EXPECT_DOUBLE_EQ(button.orbSpeed(), s.speed) << s.power;
    }
}

// ---- For You sheet ----------------------------------------------------------------------------

TEST_F(CompactHomeTest, TheForYouSheetClosesBeforeItHandsOverAnAction) {
    // Three entries with the same title and amount bring up the suggestion, though all fall in one
    // month. The title is in lower case and the headline writes it with a capital.
    for (int day : {2, 5, 9}) add("netflix", 17, TransactionType::expense, "Subscriptions", sydney(day));
    ForYouSheetModel sheet;
    sheet.setServices(&services);
    const QVariantList cards = sheet.cards();
    ASSERT_EQ(cards.size(), 1);
    const QVariantMap card = cards.front().toMap();
    EXPECT_EQ(card.value("category").toString(), "RECURRING SUGGESTION");
    EXPECT_EQ(card.value("headline").toString(), "Netflix looks monthly.");
    const QString label = card.value("actionLabel").toString();
    EXPECT_EQ(label, "Make recurring \u2192");

    // Both signals write into one list, because separate counts could not show that the close
    // comes before the action.
    QStringList order;
    QObject::connect(&sheet, &ForYouSheetModel::closeRequested, [&] { order << "close"; });
    QObject::connect(&sheet, &ForYouSheetModel::actionChosen, [&](const QString& chosen) { order << chosen; });
    sheet.chooseAction(label);
    EXPECT_EQ(order, QStringList({"close", label}));
    sheet.done();
    EXPECT_EQ(order, QStringList({"close", label, "close"})) << "Done delivers nothing";

    // An arrow label leads to its own page, and a label that is not known goes to chat.
    const struct {
        const char* label;
        const char* destination;
    } routes[] = {{"View appointments \u2192", "appointments"},
                  {"View coming up \u2192", "coming_up"},
                  {"Make recurring \u2192", "recurring"},
                  {"View activity \u2192", "activity"},
                  {"Something else", "chat"}};
    for (const auto& r : routes) EXPECT_EQ(ForYouSheetModel::destinationOf(r.label).toStdString(), r.destination);
}

}  // namespace
}  // namespace vorstel::testing
