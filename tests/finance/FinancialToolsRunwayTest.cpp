/*
 * Checks what the finance tools answer about runway, what-if scenarios and tight cash, using books
 * written into a test store. A test fills the books first, through the fixture's helpers or
 * through StoreTestAccess, which puts a new list in place of the old one, and then asks tools()
 * for a result. Figures, explanation sentences and calculation lines are compared separately, so a
 * change of wording and a change of arithmetic fail on different checks. Dates are given in days
 * from now, because the history length and the month comparison depend on how old an entry is.
 */
#include "FinancialToolsFixture.h"
#include "figures/BookFigures.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

// Adds two ready-made sets of books to the shared fixture. The sums and sentences expected below
// are worked out from these amounts, so changing one here changes them too.
class FinancialToolsRunwayTest : public FinancialToolsFixture {
protected:
    // Cash 1,300 confirmed at the start, then one expense of `spent` `daysAgo` days back.
    void spendingBooks(double spent, int daysAgo, std::optional<double> buffer = std::nullopt) {
        // The opening balance is set, not added to, so a second call after clearing the
        // transactions starts from 1,300 again. Leaving out the buffer also clears one set by an
        // earlier call.
        editBusiness([&](Business& b) {
            b.openingBalance = 1300;
            b.safetyBuffer = buffer;
        });
        add("Stock", spent, Type::expense, "Stock", daysFromNow(-daysAgo));
    }

    // Cash 4,000, reserve 400 (10 % of 5,000 less 1,000 deductible), bills 500, buffer 200: safe 2,900.
    void scenarioBooks() {
        editBusiness([](Business& b) {
            b.incomeTaxReserveRate = 0.1;
            b.safetyBuffer = 200;
        });
        add("Client Project", 5000, Type::income, "Sales", daysFromNow(-2));
        // The last argument marks the expense as deductible, which brings the base of the reserve
        // down to 4,000. Without it, 10 % of 5,000 would hold back 500.
        add("Supplies", 1000, Type::expense, "Supplies", daysFromNow(-2), true);
        StoreTestAccess{*store}.setRecurringItems({recurring("Software Sub", 500, Type::expense, 10, "Monthly")});
        // Checks the starting point itself, so that a wrong baseline shows up here and not as a
        // row of puzzling scenario failures. A fatal check needs a function that returns void, so
        // this helper has to stay one.
        ASSERT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), 2900);
    }

    // Leaves out values, sources and notes, so a test can compare which lines appear and in what
    // order.
    static std::vector<std::string> labels(const std::vector<CalculationLine>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) out.push_back(line.label);
        return out;
    }
};

// The cash lines' date is the newest of every transaction, even one older than the runway's window
// and listed behind an older entry recorded after it: the same note as books holding it alone.
TEST_F(FinancialToolsRunwayTest, CashNoteNamesTheNewestTransactionOutsideTheWindowToo) {
    // Reads the note from both tools against the books as they stand, so it can run before and
    // after the list is changed. The scenario's line is looked up by its label because its
    // position moves: each amount stated or named puts a line in front of it.
    auto cashNotes = [&] {
        const auto runway = tools().getRunway();
        const auto scenario = tools().simulateScenario(100.0, std::nullopt, "", std::nullopt, std::nullopt);
        const auto recorded = std::find_if(scenario.lines.begin(), scenario.lines.end(),
                                           [](const CalculationLine& line) { return line.label == "Recorded cash"; });
        EXPECT_NE(recorded, scenario.lines.end());
        EXPECT_EQ(runway.historyDays, 0);  // nothing inside the window
        return std::pair(runway.lines[0].note.value_or(""), recorded->note.value_or(""));
    };
    // The stored entry is handed back, so the very same transaction can go into the second list.
    const auto newest = add("Newest", 20, Type::expense, "Stock", daysFromNow(-120));
    const auto alone = cashNotes();
    // Rules out two notes being equal merely because neither tool found a transaction.
    ASSERT_NE(alone.first, "nothing recorded yet");
    EXPECT_EQ(alone.second, alone.first);

    // The newest entry sits in the middle, so a note taken from the first or the last entry would
    // name 200 or 300 days ago instead of 120.
    StoreTestAccess{*store}.setTransactions({entry("Back-dated", 30, Type::expense, "Stock", daysFromNow(-200)), newest,
                                             entry("Oldest", 10, Type::expense, "Stock", daysFromNow(-300))});
    EXPECT_EQ(cashNotes(), alone);
}

// Thirty days is the least history that gets a projection: at 30 the sentence gives months, at 29
// it says there is too little. A month counts as 30 days, so 300 spent over 30 days is 300 a
// month.
TEST_F(FinancialToolsRunwayTest, ThirtyDaysOfHistoryProjectAndTwentyNineDoNot) {
    spendingBooks(300, 30);
    auto runway = tools().getRunway();
    EXPECT_EQ(runway.historyDays, 30);
    EXPECT_DOUBLE_EQ(runway.currentCash, 1000);
    EXPECT_DOUBLE_EQ(runway.netPerMonth, -300);
    ASSERT_TRUE(runway.monthsUntilBuffer);
    // 1,000 / 300 = 3.33, kept to one decimal. With no buffer set, the months run down to zero.
    EXPECT_DOUBLE_EQ(*runway.monthsUntilBuffer, 3.3);
    EXPECT_FALSE(runway.bufferAmount);
    EXPECT_EQ(runway.explanation,
              "You have $1000 on hand and you're down about $300 a month, which runs the account down in about 3.3 "
              "months. You haven't set a buffer, so that's to zero.");

    // Fatal, since the checks that follow index into the lines.
    ASSERT_EQ(runway.lines.size(), 5u);
    EXPECT_EQ(runway.lines[0].label, "Cash on hand");
    EXPECT_EQ(runway.lines[0].value, "$1000");
    EXPECT_EQ(runway.lines[0].source, FigureSource::recorded);
    // A search that starts at position 0 and goes backwards can match only at the front, so this
    // asks whether the note begins with "as at " and leaves the date open.
    EXPECT_EQ(runway.lines[0].note.value_or("").rfind("as at ", 0), 0u);
    EXPECT_EQ(runway.lines[1],
              CalculationLine("Average income a month", "$0", FigureSource::projected, "30 days of records"));
    EXPECT_EQ(runway.lines[2],
              CalculationLine("Average spend a month", "$300", FigureSource::projected, "30 days of records"));
    EXPECT_EQ(runway.lines[3], CalculationLine("Net a month", "-$300", FigureSource::projected));
    // An unset buffer keeps its line, with a dash for the value, so the list is five long with or
    // without one.
    EXPECT_EQ(runway.lines[4], CalculationLine("Cash buffer", "—", FigureSource::notSet));

    StoreTestAccess{*store}.setTransactions({});
    spendingBooks(300, 29);
    runway = tools().getRunway();
    EXPECT_EQ(runway.historyDays, 29);
    // The divisor does not drop below one month: 300 / (29 / 30) would be about 310, but 300 is
    // expected.
    EXPECT_DOUBLE_EQ(runway.monthlyExpenses, 300);  // still worked out in full
    EXPECT_EQ(runway.explanation,
              "You have $1000 on hand, but only 29 days of records — too little to project a runway from yet.");
}

// With a buffer set, the months count down to it and not to zero: (1,000 - 400) / 300 = 2.0. A
// buffer of 1,500 is already above the cash, and the negative result is told as 0.0.
TEST_F(FinancialToolsRunwayTest, BufferSentencesAndMonthsToReachIt) {
    const struct {
        double buffer;
        const char* bufferText;
        const char* explanation;
    } cases[] = {
        {400, "$400",
         "You have $1000 on hand and you're down about $300 a month, which reaches your $400 buffer in about 2.0 "
         "months."},
        {1500, "$1500",
         "You have $1000 on hand and you're down about $300 a month, which reaches your $1500 buffer in about "
         "0.0 months."},
    };
    for (const auto& c : cases) {
        // Without this the expenses of both rows would add up, and the second would start from 700
        // in cash instead of 1,000.
        StoreTestAccess{*store}.setTransactions({});
        spendingBooks(300, 30, c.buffer);
        const auto runway = tools().getRunway();
        EXPECT_EQ(runway.explanation, c.explanation);
        // Compares an optional with a plain number, so an empty bufferAmount fails here as well.
        EXPECT_EQ(runway.bufferAmount, c.buffer);
        EXPECT_EQ(runway.lines[4], CalculationLine("Cash buffer", c.bufferText, FigureSource::recorded));
    }
}

// Past one month the divisor grows with the history: 45 days are 1.5 months, and 450 / 1.5 = 300.
TEST_F(FinancialToolsRunwayTest, LongerHistoryDividesByItsMonthsAndABalancedMonthRunsNothingDown) {
    spendingBooks(450, 45);
    auto runway = tools().getRunway();
    EXPECT_EQ(runway.historyDays, 45);
    EXPECT_DOUBLE_EQ(runway.monthlyExpenses, 300);

    // The same amount coming in on the same day brings the net to 0 and the cash back to 1,300.
    // Zero takes the "up" wording and leaves the months empty, as there is no monthly fall to
    // divide by.
    add("Client", 450, Type::income, "Sales", daysFromNow(-45));
    runway = tools().getRunway();
    EXPECT_DOUBLE_EQ(runway.netPerMonth, 0);
    EXPECT_FALSE(runway.monthsUntilBuffer);
    EXPECT_EQ(runway.explanation,
              "You have $1300 on hand and you're up about $0 a month, so nothing is running down at the moment.");
}

// Empty books get the same sentence as short ones, since 0 days is under the 30 needed, and the
// averages come out as 0 although there is no history to divide by.
TEST_F(FinancialToolsRunwayTest, EmptyBooksHaveNoHistory) {
    const auto runway = tools().getRunway();
    EXPECT_EQ(runway.historyDays, 0);
    EXPECT_DOUBLE_EQ(runway.monthlyIncome, 0);
    EXPECT_DOUBLE_EQ(runway.netPerMonth, 0);
    EXPECT_FALSE(runway.monthsUntilBuffer);
    EXPECT_EQ(runway.lines[0].note, "nothing recorded yet");
    EXPECT_EQ(runway.explanation,
              "You have $0 on hand, but only 0 days of records — too little to project a runway from yet.");
}

// The books hold back 400 for tax, 500 for bills and 200 as buffer, 1,100 in all. A row's
// simulated figure is its cash less that sum, with a stated buffer in place of the 200, and stops
// at 0. Supposed income does not raise the tax reserve: 4,000 + 1,000 - 1,100 = 3,900.
TEST_F(FinancialToolsRunwayTest, ScenarioSentencesAndFigures) {
    scenarioBooks();
    // Taken before any scenario runs, for the check at the end that none of them wrote to the
    // books.
    const std::size_t before = store->transactions().size();
    // The baseline (`original`) stands on the same funds and buffer as the scenario.
    struct Case {
        const char* name;
        // Rows are filled by position, so swapping two of these would still compile. An empty
        // value means not given, which is different from 0: a stated buffer of 0 replaces the 200
        // in the books.
        std::optional<double> expense, income, funds, buffer;
        // The delta is the difference between the two floored figures, not the amount spent.
        // Spending 5,000 from 2,900 gives 0 - 2,900 = -2,900, while the sentence tells the real
        // shortfall: 1,100 held back against cash of -1,000 is 2,100.
        double original, simulated, delta, cash;
        // Judged before the floor at 0 is applied, so a simulated 0 can go either way. 1,100 -
        // 1,100 = 0 is still affordable, while 1,050 - 400 - 500 - 500 = -350 is not.
        bool affordable;
        const char* explanation;
    };
    // An expense above 0 decides the sentence, then an income, and failing both comes the plain
    // "Current" one, which quotes the baseline. That is why an expense of -100 lifts the simulated
    // figure to 3,000 while its sentence still says $2900.
    const Case cases[] = {
        {"expense within reach",
         1000,
         {},
         {},
         {},
         2900,
         1900,
         -1000,
         3000,
         true,
         "Spending $1000 would leave your Safe to Spend at $1900 (down by $1000), while preserving your $400 tax "
         "set-aside and $500 in upcoming bills."},
        {"expense beyond reach",
         5000,
         {},
         {},
         {},
         2900,
         0,
         -2900,
         -1000,
         false,
         "Spending $5000 would dip $2100 below your safe floor needed for $400 in taxes and $500 in upcoming bills."},
        {"headroom exactly zero",
         2900,
         {},
         {},
         {},
         2900,
         0,
         -2900,
         1100,
         true,
         "Spending $2900 would leave your Safe to Spend at $0 (down by $2900), while preserving your $400 tax "
         "set-aside and $500 in upcoming bills."},
        {"income",
         {},
         1000,
         {},
         {},
         2900,
         3900,
         1000,
         5000,
         true,
         "Receiving $1000 would increase your Safe to Spend to $3900 (up by $1000). Available cash would rise to "
         "$5000."},
        {"expense and income speak of the expense",
         100,
         50,
         {},
         {},
         2900,
         2850,
         -50,
         3950,
         true,
         "Spending $100 would leave your Safe to Spend at $2850 (down by $50), while preserving your $400 tax "
         "set-aside and $500 in upcoming bills."},
        {"stated funds and buffer without amounts",
         {},
         {},
         2000,
         0,
         1100,
         1100,
         0,
         2000,
         true,
         "Current Safe to Spend is $1100."},
        {"a negative expense only raises the cash",
         -100,
         {},
         {},
         {},
         2900,
         3000,
         100,
         4100,
         true,
         "Current Safe to Spend is $2900."},
        // Stated funds or a stated buffer move the baseline with the scenario: spending goes down by
        // what is spent, receiving goes up by what comes in.
        {"spending from more funds stated",
         500,
         {},
         6000,
         {},
         4900,
         4400,
         -500,
         5500,
         true,
         "Spending $500 would leave your Safe to Spend at $4400 (down by $500), while preserving your $400 tax "
         "set-aside and $500 in upcoming bills."},
        {"spending with a smaller buffer stated",
         800,
         {},
         {},
         0,
         3100,
         2300,
         -800,
         3200,
         true,
         "Spending $800 would leave your Safe to Spend at $2300 (down by $800), while preserving your $400 tax "
         "set-aside and $500 in upcoming bills."},
        {"receiving into less funds stated",
         {},
         100,
         1500,
         {},
         400,
         500,
         100,
         1600,
         true,
         "Receiving $100 would increase your Safe to Spend to $500 (up by $100). Available cash would rise to "
         "$1600."},
        {"receiving while still under the floor",
         {},
         50,
         1000,
         500,
         0,
         0,
         0,
         1050,
         false,
         "Receiving $50 would increase your Safe to Spend to $0 (up by $0). Available cash would rise to $1050."},
    };
    for (const auto& c : cases) {
        // The subject is the same for every row and is not part of any expected sentence.
        const auto result = tools().simulateScenario(c.expense, c.income, "a new laptop", c.funds, c.buffer);
        EXPECT_DOUBLE_EQ(result.originalSafeToSpend, c.original) << c.name;
        EXPECT_DOUBLE_EQ(result.simulatedSafeToSpend, c.simulated) << c.name;
        EXPECT_DOUBLE_EQ(result.safeToSpendDelta, c.delta) << c.name;
        EXPECT_DOUBLE_EQ(result.simulatedCash, c.cash) << c.name;
        EXPECT_EQ(result.isAffordable, c.affordable) << c.name;
        EXPECT_EQ(result.explanation, c.explanation) << c.name;
        // Fatal, so that the loop below cannot read past the end of the assumptions.
        ASSERT_EQ(result.assumptions.size(), result.lines.size()) << c.name;
        for (std::size_t i = 0; i < result.lines.size(); ++i) EXPECT_EQ(result.assumptions[i], result.lines[i].line());
        // The baseline is the scenario with nothing named.
        const auto nothingNamed = tools().simulateScenario(0.0, std::nullopt, "", c.funds, c.buffer);
        // Must land on the row's own baseline, not on that of the books: with 6,000 stated it is
        // 4,900, not 2,900.
        EXPECT_DOUBLE_EQ(nothingNamed.simulatedSafeToSpend, c.original) << c.name;
        EXPECT_DOUBLE_EQ(nothingNamed.safeToSpendDelta, 0) << c.name;
    }
    // A scenario is only supposed, so it may leave behind neither a transaction nor a proposal
    // audit.
    EXPECT_EQ(store->transactions().size(), before);
    EXPECT_TRUE(database->fetchProposalAudits().value().empty());
}

TEST_F(FinancialToolsRunwayTest, ScenarioLinesShowWhatWasStatedAndWhatWasRecorded) {
    scenarioBooks();
    auto result = tools().simulateScenario(100, 50, "", 2000, 0);
    // Stated funds come first, then the named expense and income under one shared label, then the
    // lines taken from the books. Recorded cash stays listed even though the stated funds are used
    // in its place.
    EXPECT_EQ(labels(result.lines),
              (std::vector<std::string>{"Amount you provided", "Amount you named", "Amount you named", "Recorded cash",
                                        "Tax set aside", "Bills due next 30 days", "Buffer you asked for"}));
    // The stated 2,000 is the starting cash here, not the 4,000 on the books.
    EXPECT_EQ(result.originalCash, 2000);
    EXPECT_EQ(result.assumptions[0], "Amount you provided: $2000 — you provided");
    // A stated 0 counts as a buffer: it shows as $0 under its own label and not as unset.
    EXPECT_EQ(result.lines[6],
              CalculationLine("Buffer you asked for", "$0", FigureSource::provided, "this scenario only"));
    EXPECT_EQ(result.lines[4], CalculationLine("Tax set aside", "$400", FigureSource::estimated));
    EXPECT_EQ(result.lines[5], CalculationLine("Bills due next 30 days", "$500", FigureSource::projected));

    // An expense of 0 is not listed as a named amount, so just the lines from the books are left.
    result = tools().simulateScenario(0, {}, "", {}, {});
    EXPECT_EQ(labels(result.lines),
              (std::vector<std::string>{"Recorded cash", "Tax set aside", "Bills due next 30 days", "Safety buffer"}));
    EXPECT_EQ(result.lines.back(), CalculationLine("Safety buffer", "$200", FigureSource::recorded));

    // Tells unset apart from zero: the line shows a dash, and its text form says "not set" with
    // neither value nor source.
    editBusiness([](Business& b) { b.safetyBuffer.reset(); });
    result = tools().simulateScenario({}, {}, "", {}, {});
    EXPECT_EQ(result.lines.back(), CalculationLine("Safety buffer", "—", FigureSource::notSet));
    EXPECT_EQ(result.assumptions.back(), "Safety buffer: not set");
}

// With nothing recorded there is no reason to report, and the subscription review is the advice
// that remains.
TEST_F(FinancialToolsRunwayTest, QuietBooksGetTheSubscriptionReviewAndOwedMoneyGetsReminders) {
    auto diagnosis = tools().diagnoseCashTightness();
    EXPECT_TRUE(diagnosis.primaryReasons.empty());
    EXPECT_EQ(diagnosis.recommendedActions,
              std::vector<std::string>{"Review recurring subscriptions to reduce fixed monthly burn."});

    // An entry 31 days back falls into the month before, so 300 against 100 gives the 200 in the
    // first reason. Supplies rose by 300 and Printing fell by 100, and the larger change is the
    // one told.
    add("Old print run", 100, Type::expense, "Printing", daysFromNow(-31));
    add("Client", 1000, Type::income, "Sales", daysFromNow(-1));
    add("Paper", 300, Type::expense, "Supplies", daysFromNow(-1));
    // Sent and three days past its due date, so it counts towards the 250 owed and brings the
    // reminder advice in place of the subscription review.
    Invoice owed;
    owed.id = Uuid::random();
    owed.number = "INV-1";
    owed.total = 250;
    owed.status = InvoiceStatus::sent;
    owed.dueDate = daysFromNow(-3);
    StoreTestAccess{*store}.setInvoices({owed});
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 500, Type::expense, 20, "Monthly")});

    diagnosis = tools().diagnoseCashTightness();
    // Compared as a whole list, so the order of the reasons is fixed too. The tax is 20 % of the
    // 1,000 received, since neither expense was marked deductible.
    EXPECT_EQ(diagnosis.primaryReasons, (std::vector<std::string>{
                                            "Expenses are $200 higher than last month.",
                                            "Supplies increased by $300.",
                                            "You have $250 in unpaid invoices owed to you.",
                                            "$500 in fixed bills are committed in the next 30 days.",
                                            "$200 is reserved for upcoming tax.",
                                        }));
    EXPECT_EQ(diagnosis.recommendedActions, std::vector<std::string>{"Send payment reminders for overdue invoices."});
    EXPECT_DOUBLE_EQ(diagnosis.uncollectedReceivables, 250);
    EXPECT_DOUBLE_EQ(diagnosis.thisMonthExpenses, 300);
    // 1,000 - 100 - 300 = 600: the unpaid invoice and the coming rent are not part of the cash.
    EXPECT_DOUBLE_EQ(diagnosis.currentCash, 600);
}

// The first driver is the one with the largest change, whatever its sign: Rent fell by 300, which
// outranks Food up 250 and Fuel up 200. The total still rose, from 300 to 450.
TEST_F(FinancialToolsRunwayTest, AFallingFirstDriverIsToldAsADecrease) {
    // Twenty days back has to land in the previous month and two or three days back in the current
    // one, so these offsets depend on which day the fixture takes as now.
    add("April rent", 300, Type::expense, "Rent", daysFromNow(-20));
    add("May food", 250, Type::expense, "Food", daysFromNow(-2));
    add("May fuel", 200, Type::expense, "Fuel", daysFromNow(-3));
    const auto diagnosis = tools().diagnoseCashTightness();
    ASSERT_GE(diagnosis.primaryReasons.size(), 2u);
    EXPECT_EQ(diagnosis.primaryReasons[0], "Expenses are $150 higher than last month.");
    EXPECT_EQ(diagnosis.primaryReasons[1], "Rent decreased by $300.");
}

// The diagnosis reads the cash and the tax reserve from one walk of the books: both must be what
// the cash and tax tools give on their own, whichever way the cash is found.
TEST_F(FinancialToolsRunwayTest, DiagnosisCashAndReserveAgreeWithTheirOwnTools) {
    // Cash takes in all three entries, 1,000 + 400 - 300 = 1,100, while the reserve is 20 % of the
    // client's 1,000 alone.
    add("Client", 1000, Type::income, "Sales", daysFromNow(-1));
    add("Owner top-up", 400, Type::income, "Owner Contribution", daysFromNow(-2));
    add("Paper", 300, Type::expense, "Supplies", daysFromNow(-1));
    // Having a value in archivedAt is what takes the account out of use. The date itself plays no
    // part in the expected figures.
    auto account = [](double balance, bool archived) {
        FinancialAccount a;
        a.id = Uuid::random();
        a.name = "Cheque";
        a.currency = "AUD";
        a.balance = balance;
        if (archived) a.archivedAt = Date::fromReferenceSeconds(700'000'000);
        return a;
    };
    struct Case {
        const char* name;
        std::vector<FinancialAccount> accounts;
        double cash;
    };
    // Holding any account moves the source of the cash away from the transactions. With only an
    // archived one the answer is therefore 0 and not the 1,100 of the first row.
    const Case cases[] = {
        {"from the transactions", {}, 1100},
        {"from the accounts in use", {account(2500, false), account(900, true)}, 2500},
        {"only archived accounts: none in use", {account(900, true)}, 0},
    };
    for (const Case& c : cases) {
        // Only the accounts change from row to row. The transactions stay, so the reserve must
        // remain at 200 while the cash moves.
        StoreTestAccess{*store}.setFinancialAccounts(c.accounts);
        const auto diagnosis = tools().diagnoseCashTightness();
        EXPECT_DOUBLE_EQ(diagnosis.currentCash, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(diagnosis.currentCash, tools().getCurrentCash().totalCash) << c.name;
        EXPECT_DOUBLE_EQ(diagnosis.taxReserveNeeded, tools().getTaxReserve().taxReserveAmount) << c.name;
        EXPECT_DOUBLE_EQ(diagnosis.taxReserveNeeded, 200) << c.name;  // the owner's money is not profit
    }
}

}  // namespace
}  // namespace vorstel::testing
