/*
 * Checks how a ToolExecutor turns a named tool call with text arguments into a
 * ToolExecutionResult: its sentence, its figures, and any proposal, snapshot or error. The tests
 * fill the fixture's store, send calls through one helper that builds a new executor around that
 * store and clock, and compare the result field by field. Several expected figures come straight
 * from the fixture's own calculations, so they hold only while the books stay unchanged between
 * the two readings. Tools that propose a change are also checked against the stored transactions
 * and the audit rows, because a proposal is recorded but not carried out.
 */
#include "FinancialToolsFixture.h"

#include "finance/ToolAnswerText.h"
#include "finance/ToolExecutor.h"
#include "finance/ToolSchemas.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

using Tool = ToolName;
using Type = TransactionType;

// The clock stands at 2026-05-09 00:00 UTC: this month is May, last month April.
class ToolExecutorTest : public FinancialToolsFixture {
protected:
    // Builds the calculations and the executor anew for this one call, so a test may change the
    // store between calls and nothing held in an earlier executor can colour the next answer.
    // Leaving out the arguments sends an empty set, which is how the tests reach a tool's
    // defaults.
    ToolExecutionResult run(Tool tool, ToolArguments arguments = {}) {
        FinancialTools calculations = tools();
        ToolExecutor executor(calculations, *store, {*clock, Calendar::utc()});
        return executor.execute(StructuredToolCall(tool, std::move(arguments)));
    }

    // Reads the audits from the database rather than from the store's list of transactions, so a
    // test can tell a recorded proposal from a written entry.
    std::size_t auditRows() { return database->fetchProposalAudits().value().size(); }

    // A failed ASSERT leaves only this helper, not the test that called it. The test would carry
    // on without the item, so look at this failure first when later figures are wrong too.
    void addRecurring(RecurringItem item) { ASSERT_TRUE(TransactionOperations(*store).addRecurring(item).ok()); }

    // An empty answer counts as a success: the tool ran and has a sentence to say, but no figures,
    // snapshot, proposal or error. The checks are EXPECTs, so one run shows every field that
    // differs.
    static void expectEmptyAnswer(const ToolExecutionResult& result, Tool tool, const std::string& sentence) {
        EXPECT_EQ(result.toolName, toolname::rawValue(tool));
        EXPECT_TRUE(result.success);
        EXPECT_TRUE(result.isEmptyResult);
        EXPECT_EQ(result.outputText, sentence);
        EXPECT_TRUE(result.structuredData.empty());
        EXPECT_FALSE(result.snapshot.has_value());
        EXPECT_FALSE(result.proposal.has_value());
        EXPECT_FALSE(result.error.has_value());
    }
};

TEST_F(ToolExecutorTest, RefusedCallsCarryTheMessageAndTouchNothing) {
    // The rows also fix which check speaks first and which message it uses. An amount of 0 with no
    // merchant is refused for the amount. 10000000.01 is a readable number just over the limit and
    // gets the limit's message, while 1e308 counts as invalid. 2026-02-30 has the right shape but
    // is no calendar day. In a scenario, one bad amount spoils the call even beside a good one, as
    // with 50 and "nan".
    const struct {
        Tool tool;
        ToolArguments arguments;
        std::string message;
    } cases[] = {
        {Tool::addTransaction, {{"amount", "0"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "12"}, {"merchant", " "}}, "Missing merchant name"},
        {Tool::addTransaction,
         {{"amount", "12"}, {"merchant", "Shop"}, {"type", "revenue"}},
         "Type must be income or expense"},
        {Tool::addTransaction,
         {{"amount", "12"}, {"merchant", "Shop"}, {"type", "credit"}},
         "Type must be income or expense"},
        {Tool::addTransaction, {{"amount", "1e308"}, {"merchant", "Shop"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "0x10"}, {"merchant", "Shop"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "inf"}, {"merchant", "Shop"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "nan"}, {"merchant", "Shop"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "-5"}, {"merchant", "Shop"}}, "Invalid or missing positive amount"},
        {Tool::addTransaction, {{"amount", "10000000.01"}, {"merchant", "Shop"}}, "Amount must be at most 10,000,000"},
        {Tool::addTransaction,
         {{"amount", "12"}, {"merchant", "Shop"}, {"date", "1 May 2026"}},
         "Date must be a calendar date written YYYY-MM-DD, from 1900 to 2200"},
        {Tool::addTransaction,
         {{"amount", "12"}, {"merchant", "Shop"}, {"date", "2026-02-30"}},
         "Date must be a calendar date written YYYY-MM-DD, from 1900 to 2200"},
        {Tool::addTransaction,
         {{"amount", "12"}, {"merchant", std::string(100'000, 'm')}},
         "An argument is longer than 10,000 characters"},
        {Tool::getUpcomingBills, {{"days", "40000000"}}, "Horizon days must be between 1 and 365"},
        {Tool::simulateScenario,
         {{"hypotheticalExpense", "-50"}},
         "Scenario amounts must be numbers from 0 to 10,000,000"},
        {Tool::simulateScenario,
         {{"hypotheticalExpense", "inf"}},
         "Scenario amounts must be numbers from 0 to 10,000,000"},
        {Tool::simulateScenario,
         {{"hypotheticalIncome", "1e308"}},
         "Scenario amounts must be numbers from 0 to 10,000,000"},
        {Tool::simulateScenario,
         {{"hypotheticalExpense", "50"}, {"availableFunds", "nan"}},
         "Scenario amounts must be numbers from 0 to 10,000,000"},
        {Tool::findTransactions,
         {{"query", std::string(100'000, 'q')}},
         "An argument is longer than 10,000 characters"},
        {Tool::getSafeToSpend, {{"horizonDays", "366"}}, "Horizon days must be between 1 and 365"},
        {Tool::getRevenue, {{"period", "nextYear"}}, "Period must be thisMonth, lastMonth or thisYear"},
    };
    // The message is checked twice, with its prefix in the text meant for reading and bare in the
    // error, so a change to the prefix must not leak into the error.
    for (const auto& c : cases) {
        const ToolExecutionResult result = run(c.tool, c.arguments);
        EXPECT_EQ(result.toolName, toolname::rawValue(c.tool));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.outputText, "Tool validation failed: " + c.message);
        // The error is optional, and an empty optional does not equal a string, so this line also
        // proves that an error is present.
        EXPECT_EQ(result.error, c.message);
        EXPECT_TRUE(result.structuredData.empty());
        EXPECT_FALSE(result.proposal.has_value());
        EXPECT_FALSE(result.requiresConfirmation);
        EXPECT_FALSE(result.isEmptyResult);
        EXPECT_FALSE(result.snapshot.has_value());
    }
    // One count after the loop is enough: audit rows add up, so a row left by any refused call
    // would still show here.
    EXPECT_EQ(auditRows(), 0u);
}

TEST_F(ToolExecutorTest, EmptyBooksAnswerEachToolWithItsSentence) {
    // No arguments are sent, so tools that take a period, horizon or limit must reach their empty
    // answer from defaults alone. The wording differs by what each tool needs: safe-to-spend
    // mentions bills, current cash does not.
    const struct {
        Tool tool;
        std::string sentence;
    } cases[] = {
        {Tool::getSafeToSpend, "No cash balance, transactions, or bills are recorded yet."},
        {Tool::getCurrentCash, "No cash balance or transactions are recorded yet."},
        {Tool::getTaxReserve, "No transactions are recorded yet, so there is no tax position to calculate."},
        {Tool::getUpcomingBills, "No recurring bills are recorded yet."},
        {Tool::getMoneyOwed, "No invoices are recorded yet."},
        {Tool::getRevenue, "No income transactions are recorded yet."},
        {Tool::getExpenses, "No expense transactions are recorded yet."},
        {Tool::compareSpending, "No transactions are recorded yet, so there is nothing to compare."},
        {Tool::getLargestExpenseChanges, "No expense transactions are recorded yet."},
        {Tool::getLargestExpenses, "No expense transactions were found for this period."},
        {Tool::findTransactions, "No transactions are recorded yet."},
        {Tool::diagnoseCashTightness, "No transactions are recorded yet, so there is nothing to diagnose."},
    };
    for (const auto& c : cases) {
        // The checks sit in a shared helper, so a failure there would give the same place for each
        // row. The trace adds the tool's name.
        SCOPED_TRACE(std::string(toolname::rawValue(c.tool)));
        expectEmptyAnswer(run(c.tool), c.tool, c.sentence);
    }
}

TEST_F(ToolExecutorTest, EmptySentencesWhenTheBooksHoldSomethingElse) {
    // Seventy days before 9 May is 28 February. The books are no longer empty, yet both months
    // that a comparison looks at have no spending.
    add("Old supplies", 40, Type::expense, "Supplies", daysFromNow(-70));  // neither this month nor last
    // Asked while this old expense is the only record, so the tool gets past its "No transactions
    // are recorded yet" sentence and must find nothing to report.
    expectEmptyAnswer(run(Tool::diagnoseCashTightness), Tool::diagnoseCashTightness,
                      "Nothing in the recorded data explains unusual cash pressure.");
    addRecurring(recurring("Rent", 900, Type::expense, 20, "Monthly"));
    Invoice paid;
    paid.id = Uuid::random();
    paid.clientName = "Acme";
    paid.total = 100;
    // Paid in full, 100 of 100, so the books hold an invoice but nothing is owed. That separates
    // "No unpaid invoices" from "No invoices are recorded yet".
    paid.paidAmount = 100;
    paid.status = InvoiceStatus::paid;
    StoreTestAccess{*store}.setInvoices({paid});

    // The rent falls on the 20th, eleven days ahead, and a horizon of 5 days ends on 14 May. The
    // bill exists but lies outside the window, and the sentence repeats the horizon that was used.
    expectEmptyAnswer(run(Tool::getUpcomingBills, {{"days", "5"}}), Tool::getUpcomingBills,
                      "No recorded bills are due in the next 5 days.");
    expectEmptyAnswer(run(Tool::getMoneyOwed), Tool::getMoneyOwed, "No unpaid invoices are recorded.");
    expectEmptyAnswer(run(Tool::findTransactions, {{"query", "zzz"}}), Tool::findTransactions,
                      "No transactions matched \"zzz\".");
    // An expense is on record, so the "recorded yet" sentence would be wrong here; with nothing
    // spent in April or May there is no change to list.
    expectEmptyAnswer(run(Tool::getLargestExpenseChanges), Tool::getLargestExpenseChanges,
                      "No expense changes were found for this period.");
}

TEST_F(ToolExecutorTest, AnyRecordedStartingPointGivesFullCashAnswers) {
    // A single bill is enough for a safe-to-spend answer, since that figure has to allow for bills
    // even when no cash is known.
    addRecurring(recurring("Hosting", 30, Type::expense, 1, "Monthly"));
    const ToolExecutionResult safe = run(Tool::getSafeToSpend);
    EXPECT_FALSE(safe.isEmptyResult);
    EXPECT_EQ(safe.structuredData.count("safeToSpend"), 1u);
    // Recurring items alone say nothing about cash.
    EXPECT_TRUE(run(Tool::getCurrentCash).isEmptyResult);

    // Takes the bill away again, so the opening balance is the only thing left that can turn the
    // two answers below into full ones.
    StoreTestAccess{*store}.setRecurringItems({});
    editBusiness([](Business& b) { b.openingBalance = 0.0; });  // set, even at 0
    const ToolExecutionResult cash = run(Tool::getCurrentCash);
    EXPECT_FALSE(cash.isEmptyResult);
    EXPECT_EQ(cash.outputText, "\u2726 **Current Cash**: **$0** (Calculated from Recorded Business Transactions)");
    EXPECT_FALSE(run(Tool::getSafeToSpend).isEmptyResult);
}

TEST_F(ToolExecutorTest, SafeToSpendRunsOverTheHorizonValidationJudged) {
    add("Client", 5000, Type::income, "Sales", daysFromNow(-3));
    // The order of choice for the horizon: a readable "horizonDays" is used, otherwise "days",
    // otherwise 30. So "abc" alone gives 30, but "abc" beside a "days" of 12 gives 12. Unreadable
    // text falls through to the next choice, unlike a number out of range such as 366, which is
    // refused.
    const struct {
        ToolArguments arguments;
        const char* horizon;
    } cases[] = {
        {{}, "(Horizon: 30d)"},
        {{{"horizonDays", "7"}}, "(Horizon: 7d)"},
        {{{"horizonDays", "abc"}}, "(Horizon: 30d)"},
        {{{"days", "10"}}, "(Horizon: 10d)"},
        {{{"horizonDays", "abc"}, {"days", "12"}}, "(Horizon: 12d)"},
    };
    for (const auto& c : cases) {
        const ToolExecutionResult result = run(Tool::getSafeToSpend, c.arguments);
        EXPECT_TRUE(result.success);
        // Only the horizon is searched for, because the rest of the sentence carries amounts that
        // this table is not about. The full text is printed if the search fails.
        EXPECT_NE(result.outputText.find(c.horizon), std::string::npos) << result.outputText;
    }
    // Asks the calculations directly with the default horizon of 30. The call below gives no
    // horizon, so equal figures show that the default reaches the calculation and not just the
    // wording.
    const SafeToSpendBreakdown expected = tools().getSafeToSpend(30);
    const ToolExecutionResult result = run(Tool::getSafeToSpend);
    EXPECT_EQ(result.structuredData.at("cash"), toolanswer::cents(expected.businessCashAvailable));
    EXPECT_EQ(result.structuredData.at("tax"), toolanswer::cents(expected.taxReserveAmount));
}

TEST_F(ToolExecutorTest, UpcomingBillsRunOverTheHorizonValidationJudged) {
    addRecurring(recurring("Phone", 45, Type::expense, 9, "Monthly"));  // due today, the 9th
    // The window starts today and counts today's bill. Ten days end on 19 May, before the next one
    // on 9 June, so there is one payment of 45.
    EXPECT_EQ(run(Tool::getUpcomingBills, {{"horizonDays", "10"}}).outputText,
              "\u2726 **Upcoming Bills (next 10d)**: **$45** across 1 commitments.");
    // "horizonDays" is what validation judged; a "days" beside it changes nothing.
    for (const char* days : {"-5", "40000000"}) {
        const ToolExecutionResult answer = run(Tool::getUpcomingBills, {{"horizonDays", "10"}, {"days", days}});
        EXPECT_TRUE(answer.success) << days;
        EXPECT_EQ(answer.outputText, "\u2726 **Upcoming Bills (next 10d)**: **$45** across 1 commitments.") << days;
        // The whole map is compared, so an extra figure would fail here as surely as a wrong one.
        EXPECT_EQ(answer.structuredData, (ToolStructuredData{{"billsTotal", "45.00"}, {"itemCount", "1"}})) << days;
    }
    // Forty days end on 18 June and take in both 9 May and 9 June: 2 × 45 = 90. Without
    // "horizonDays", "days" sets the window.
    EXPECT_EQ(run(Tool::getUpcomingBills, {{"days", "40"}}).outputText,
              "\u2726 **Upcoming Bills (next 40d)**: **$90** across 2 commitments.");
}

// A tool call is outside input: whatever it holds, the executor's work is bounded. Run in a child
// process whose address space is capped, so an unbounded list would end it.
TEST_F(ToolExecutorTest, NoToolCallCanMakeTheProcessAllocateWithoutBound) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the cap";
#else
    // A weekly bill makes the list grow with the horizon: 40,000,000 days would hold over 5.7
    // million payments.
    addRecurring(recurring("Cleaner", 10, Type::expense, 1, "Weekly", daysFromNow(2)));
    addRecurring(recurring("Phone", 45, Type::expense, 9, "Monthly"));
    // Three ways for a huge number to reach the horizon: beside a good "horizonDays", as the
    // fallback for an unreadable one, and on its own. The second uses the largest signed 64-bit
    // value, where even adding one day would overflow.
    const ToolArguments calls[] = {
        {{"horizonDays", "10"}, {"days", "40000000"}},
        {{"horizonDays", "abc"}, {"days", "9223372036854775807"}},
        {{"days", "40000000"}},
    };
    // This body runs only inside EXPECT_EXIT, which evaluates it in a child process. Called
    // directly, it would cap and then end the whole test run.
    auto underACap = [&] {
        const rlimit cap{1L << 30, 1L << 30};  // 1 GiB of address space
        setrlimit(RLIMIT_AS, &cap);
        for (const auto& arguments : calls) {
            const ToolExecutionResult result = run(Tool::getUpcomingBills, arguments);
            // Exit code 2 marks an answer that fits in memory but is far too long, so it cannot
            // pass for success.
            if (result.outputText.size() > 1000) std::exit(2);
        }
        // The body must end the process itself, because EXPECT_EXIT fails when its statement
        // simply returns.
        std::exit(0);
    };
    // An allocation beyond the cap fails, and a std::bad_alloc that escapes keeps the child from
    // exiting with 0. Code 0 therefore means that the three calls came back with short answers.
    EXPECT_EXIT(underACap(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(ToolExecutorTest, EachPeriodReportsItsOwnWindow) {
    // The offsets from 9 May fall on 5 May, 15 April, 19 April, 10 January and 10 December of the
    // year before. The last one tests the start of the year: counted by mistake, it would make
    // this year's revenue 1257 instead of 1250.
    add("May client", 1000, Type::income, "Sales", daysFromNow(-4));
    add("April client", 200, Type::income, "Sales", daysFromNow(-24));
    // Recorded as income, but its category makes it a reduction of fuel spending. April's expenses
    // are therefore 80 − 30 = 50, and the year's are 40 + 80 + 15 − 30 = 105.
    add("April refund", 30, Type::income, "Refund: Fuel", daysFromNow(-20));
    add("January client", 50, Type::income, "Sales", daysFromNow(-119));
    add("Last year's client", 7, Type::income, "Sales", daysFromNow(-150));
    Transaction foreign = entry("US client", 999, Type::income, "Sales", daysFromNow(-22));
    // Set before the entry is stored, because the add helper takes no currency. The date is 17
    // April, so if dollars were mixed in, last month's revenue would read 1199 rather than 200.
    foreign.currencyCode = "USD";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(foreign).ok());
    add("May fuel", 40, Type::expense, "Fuel", daysFromNow(-8));
    add("April fuel", 80, Type::expense, "Fuel", daysFromNow(-19));
    add("February fuel", 15, Type::expense, "Fuel", daysFromNow(-90));

    const struct {
        Tool tool;
        const char* period;
        const char* text;
        const char* key;
        const char* figure;
    } cases[] = {
        {Tool::getRevenue, nullptr, "\u2726 **Revenue (thisMonth)**: **$1000**", "revenue", "1000.00"},
        {Tool::getRevenue, "thisMonth", "\u2726 **Revenue (thisMonth)**: **$1000**", "revenue", "1000.00"},
        // The refund of fuel is less spending, never revenue.
        {Tool::getRevenue, "lastMonth", "\u2726 **Revenue (lastMonth)**: **$200**", "revenue", "200.00"},
        {Tool::getRevenue, "thisYear", "\u2726 **Revenue (thisYear)**: **$1250**", "revenue", "1250.00"},
        {Tool::getExpenses, "thisMonth", "\u2726 **Expenses (thisMonth)**: **$40**", "expenses", "40.00"},
        {Tool::getExpenses, "lastMonth", "\u2726 **Expenses (lastMonth)**: **$50**", "expenses", "50.00"},
        {Tool::getExpenses, "thisYear", "\u2726 **Expenses (thisYear)**: **$105**", "expenses", "105.00"},
    };
    for (const auto& c : cases) {
        ToolArguments arguments;
        // A null period leaves the argument out altogether instead of sending an empty one. That
        // row must give the same answer as "thisMonth".
        if (c.period) arguments["period"] = c.period;
        const ToolExecutionResult result = run(c.tool, arguments);
        EXPECT_TRUE(result.success) << c.text;
        EXPECT_EQ(result.outputText, c.text);
        EXPECT_EQ(result.structuredData, (ToolStructuredData{{c.key, c.figure}}));
    }
}

// Owner money is never income, spending or a cost: every answer about them reads the same, text
// and figures, with the owner's contributions and drawings of both months in the books as without.
TEST_F(ToolExecutorTest, OwnerMoneyChangesNoIncomeSpendingOrCostAnswer) {
    struct Entry {
        double amount;
        Type type;
        const char* category;
        int daysAgo;
    };
    auto addAll = [&](std::initializer_list<Entry> entries) {
        // The category doubles as the name of the entry, so the tools see the owner's wording in
        // both places.
        for (const Entry& e : entries) add(e.category, e.amount, e.type, e.category, daysFromNow(-e.daysAgo));
    };
    // May and April.
    addAll({{1200, Type::income, "Sales", 4},
            {900, Type::income, "Sales", 24},
            {800, Type::expense, "Rent", 3},
            {800, Type::expense, "Rent", 25},
            {120, Type::expense, "Fuel", 6},
            {60, Type::expense, "Fuel", 27}});
    const struct {
        Tool tool;
        ToolArguments arguments;
    } calls[] = {
        {Tool::getRevenue, {{"period", "thisMonth"}}},
        {Tool::getRevenue, {{"period", "lastMonth"}}},
        {Tool::getRevenue, {{"period", "thisYear"}}},
        {Tool::getExpenses, {{"period", "thisMonth"}}},
        {Tool::getExpenses, {{"period", "lastMonth"}}},
        {Tool::getExpenses, {{"period", "thisYear"}}},
        {Tool::compareSpending, {}},
        {Tool::getLargestExpenseChanges, {}},
        {Tool::getLargestExpenses, {}},
        {Tool::diagnoseCashTightness, {}},
    };
    // Runs the calls in a fixed order and returns text and figures as pairs, so two runs over
    // different books can be compared by position.
    auto answers = [&] {
        std::vector<std::pair<std::string, ToolStructuredData>> out;
        for (const auto& call : calls) {
            ToolExecutionResult result = run(call.tool, call.arguments);
            // Both runs must give real answers. Two identical "nothing recorded" sentences would
            // match as well and prove nothing.
            EXPECT_TRUE(result.success && !result.isEmptyResult) << result.outputText;
            // The diagnosis carries the cash, which owner money does move.
            if (call.tool == Tool::diagnoseCashTightness) result.structuredData.clear();
            out.emplace_back(result.outputText, result.structuredData);
        }
        return out;
    };
    // Must be taken before the owner's entries go in, as it is the baseline: 1200 of sales and 920
    // of costs in May, 900 and 860 in April.
    const auto trading = answers();

    // The amounts are larger than the trading ones on purpose of contrast: 3000 of drawings would
    // head the largest expenses, and 5000 contributed would lift May's revenue from 1200 to 6200.
    // The categories vary in wording and in capitals, so the match cannot rest on one exact
    // spelling.
    addAll({{3000, Type::expense, "Owner Drawings", 2},
            {500, Type::expense, "Owner drawings", 26},
            {5000, Type::income, "Owner Contribution", 5},
            {2000, Type::income, "Capital introduced", 23}});
    const auto withOwnerMoney = answers();
    for (std::size_t i = 0; i < trading.size(); ++i) {
        EXPECT_EQ(withOwnerMoney[i].first, trading[i].first);
        EXPECT_EQ(withOwnerMoney[i].second, trading[i].second) << trading[i].first;
    }
}

TEST_F(ToolExecutorTest, AddTransactionProposesAndAuditsButWritesNothing) {
    // The type is read without regard to capitals, "in" and "out" stand for income and expense,
    // and a missing type means expense. Other words, such as "credit", are refused rather than
    // guessed.
    const struct {
        const char* type;  // nullptr: no "type" argument
        Type expected;
    } cases[] = {
        {"Income", Type::income}, {"IN", Type::income},     {"expense", Type::expense},
        {"OUT", Type::expense},   {nullptr, Type::expense},
    };
    std::size_t rows = 0;
    for (const auto& c : cases) {
        // The spaces around the name are deliberate. The proposal holds the trimmed "Bunnings",
        // while the sentence and the figures repeat the argument as it was given, which explains
        // the double space in the expected text.
        ToolArguments arguments = {{"amount", "12.5"}, {"merchant", " Bunnings "}};
        if (c.type) arguments["type"] = c.type;
        const ToolExecutionResult result = run(Tool::addTransaction, arguments);
        ASSERT_TRUE(result.success);
        EXPECT_TRUE(result.requiresConfirmation);
        EXPECT_FALSE(result.isSimulated);
        EXPECT_FALSE(result.snapshot.has_value());
        ASSERT_TRUE(result.proposal.has_value());
        // std::get throws if the proposal holds another kind of mutation, so reading the value
        // also checks its kind.
        const auto& change = std::get<AddTransactionMutation>(result.proposal->mutation.value);
        EXPECT_EQ(change.type, c.expected);
        EXPECT_FALSE(change.isTaxDeductible) << "the books have never seen the category";
        EXPECT_EQ(change.category, c.expected == Type::income ? "Sales" : "General");
        EXPECT_EQ(change.notes, "Recorded via tool call");
        EXPECT_EQ(change.date, clock->now());
        EXPECT_EQ(result.proposal->origin, ProposalOrigin::toolCall);
        EXPECT_EQ(result.proposal->merchantOrCounterparty, "Bunnings");
        const std::string kind = c.expected == Type::income ? "income" : "expense";
        EXPECT_EQ(result.outputText, "Proposed " + kind +
                                         " of $12.50 for  Bunnings . User confirmation required before writing to "
                                         "ledger.");
        EXPECT_EQ(result.structuredData.at("proposalId"), result.proposal->id.text());
        EXPECT_EQ(result.structuredData.at("merchant"), " Bunnings ");
        // Income of 12.50 holds 1.14 of GST, now owed, and raises the tax set aside by 20 % of the
        // 11.36 left (2.27); the expense is not deductible, and a GST refund is never counted as cash.
        EXPECT_EQ(result.structuredData.at("safeToSpendDelta"), c.expected == Type::income ? "9.09" : "-12.50");
        // The running count shows that a proposal adds exactly one audit row, neither none nor
        // two.
        EXPECT_EQ(auditRows(), ++rows);
    }
    // Five proposals have been made by now and not one has reached the transactions.
    EXPECT_TRUE(store->transactions().empty());

    ToolArguments withUtterance = {{"amount", "9"},
                                   {"merchant", "Cafe"},
                                   {"category", "Coffee"},
                                   {"utterance", "coffee 9 bucks"}};
    const ToolExecutionResult said = run(Tool::addTransaction, withUtterance);
    ASSERT_TRUE(said.proposal.has_value());
    // The user's own words are kept with the proposal exactly as given, and the category named in
    // the call replaces the default "General".
    EXPECT_EQ(said.proposal->rawUtterance, "coffee 9 bucks");
    EXPECT_EQ(std::get<AddTransactionMutation>(said.proposal->mutation.value).category, "Coffee");
}

TEST_F(ToolExecutorTest, AProposedEntryTakesItsDateAndTheCategorysDeductibility) {
    Transaction fuel = entry("Shell", 80, Type::expense, "Fuel", daysFromNow(-4));
    // The flag has to be set before storing. This entry is what teaches the books that Fuel is
    // deductible, and the proposals below take their flag from it.
    fuel.isTaxDeductible = true;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(fuel).ok());
    add("Lunch", 20, Type::expense, "Meals", daysFromNow(-3));  // not deductible

    struct Case {
        const char* category;
        const char* date;  // nullptr: none given
        bool deductible;
        Date expectedDate;
    };
    // "fuel" must find the entry filed under "Fuel", so the lookup ignores capitals. "Meals" is
    // known but not deductible, "Gifts" is unknown, and both give false. A proposal without a date
    // takes the clock's present time.
    const Case cases[] = {
        {"Fuel", "2026-05-01", true, Calendar::utc().date({2026, 5, 1}).value()},
        {"fuel", nullptr, true, clock->now()},
        {"Meals", "2026-04-30", false, Calendar::utc().date({2026, 4, 30}).value()},
        {"Gifts", nullptr, false, clock->now()},
    };
    for (const Case& c : cases) {
        ToolArguments arguments = {{"amount", "45"}, {"merchant", "Shop"}, {"category", c.category}};
        if (c.date) arguments["date"] = c.date;
        const ToolExecutionResult result = run(Tool::addTransaction, arguments);
        ASSERT_TRUE(result.proposal.has_value()) << c.category;
        const auto& change = std::get<AddTransactionMutation>(result.proposal->mutation.value);
        EXPECT_EQ(change.date, c.expectedDate) << c.category;
        EXPECT_EQ(change.isTaxDeductible, c.deductible) << c.category;
    }
    // An income is never deductible, whatever the category.
    const ToolExecutionResult income =
        run(Tool::addTransaction, {{"amount", "45"}, {"merchant", "Client"}, {"type", "income"}, {"category", "Fuel"}});
    ASSERT_TRUE(income.proposal.has_value());
    // Fuel would give true for an expense, so this shows that the type is weighed before the
    // category.
    EXPECT_FALSE(std::get<AddTransactionMutation>(income.proposal->mutation.value).isTaxDeductible);
}

TEST_F(ToolExecutorTest, CategoryCorrectionFindsTheTransactionOrSaysNotFound) {
    const Transaction ride = add("Uber", 23, Type::expense, "General", daysFromNow(-1));
    // Text that is no identifier, a well-formed one that matches nothing, and an empty one must
    // end in the same answer. The text has no "Tool validation failed" prefix, and the error is
    // shorter than the sentence.
    for (const std::string& id : {std::string("abc"), Uuid::random().text(), std::string()}) {
        const ToolExecutionResult missing =
            run(Tool::correctTransactionCategory, {{"transactionId", id}, {"newCategory", "Travel"}});
        EXPECT_FALSE(missing.success) << id;
        EXPECT_EQ(missing.outputText, "Transaction not found for reclassification.");
        EXPECT_EQ(missing.error, "Transaction not found");
        EXPECT_FALSE(missing.proposal.has_value());
        EXPECT_FALSE(missing.isEmptyResult);
    }
    EXPECT_EQ(auditRows(), 0u);

    std::string lowerId = ride.id.text();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and plain char may be signed.
    for (auto& ch : lowerId) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const ToolExecutionResult found =
        run(Tool::correctTransactionCategory, {{"transactionId", lowerId}, {"newCategory", "Travel"}});
    ASSERT_TRUE(found.success);
    EXPECT_TRUE(found.requiresConfirmation);
    ASSERT_TRUE(found.proposal.has_value());
    EXPECT_EQ(found.outputText,
              "Proposed reclassifying 'Uber' to Travel. User confirmation required before writing to ledger.");
    // The call sent the identifier in lower case, but the result gives it as the stored
    // transaction writes it. Later steps can compare it directly.
    EXPECT_EQ(found.structuredData.at("transactionId"), ride.id.text());
    EXPECT_EQ(found.structuredData.at("newCategory"), "Travel");
    const auto& change = std::get<CorrectCategoryMutation>(found.proposal->mutation.value);
    EXPECT_TRUE(change.remember);
    EXPECT_EQ(change.transactionId, ride.id);
    EXPECT_EQ(auditRows(), 1u);
    // The correction is only proposed: the audit has its row, and the transaction keeps its old
    // category.
    EXPECT_EQ(store->transactions().front().category, "General");
}

TEST_F(ToolExecutorTest, WhatIfIsSimulatedWithASnapshotNamingItsSubject) {
    add("Client", 3000, Type::income, "Sales", daysFromNow(-2));
    const ToolExecutionResult plain = run(Tool::simulateScenario, {{"hypotheticalExpense", "500"}});
    ASSERT_TRUE(plain.success);
    EXPECT_TRUE(plain.isSimulated);
    EXPECT_FALSE(plain.requiresConfirmation);
    ASSERT_TRUE(plain.snapshot.has_value());
    // The call has no description, so the snapshot has no subject; a subject would have to come
    // from the caller's words, as with "a bike" below.
    EXPECT_FALSE(plain.snapshot->subject.has_value());
    EXPECT_EQ(plain.snapshot->tool, Tool::simulateScenario);
    EXPECT_EQ(plain.snapshot->headline, plain.outputText);
    EXPECT_EQ(plain.snapshot->calculatedAt, clock->now());

    // The same scenario asked of the calculations directly. The executor must pass on its
    // explanation, lines and figure unchanged, with only the rounding to cents added.
    const SimulationResult expected =
        tools().simulateScenario(500.0, std::nullopt, "Purchase Simulation", std::nullopt, std::nullopt);
    EXPECT_EQ(plain.outputText, expected.explanation);
    EXPECT_EQ(plain.snapshot->lines, expected.lines);
    EXPECT_EQ(plain.structuredData.at("simulatedSafeToSpend"), toolanswer::cents(expected.simulatedSafeToSpend));

    const ToolExecutionResult named =
        run(Tool::simulateScenario, {{"hypotheticalExpense", "500"}, {"description", "a bike"}});
    ASSERT_TRUE(named.snapshot.has_value());
    EXPECT_EQ(named.snapshot->subject, "a bike");
    // Two simulations have run, and the books still hold just the one sale.
    EXPECT_TRUE(store->transactions().size() == 1u);
}

TEST_F(ToolExecutorTest, RecurringCostsAlwaysAnswerWithASnapshot) {
    // Having no recurring costs is treated as a full answer, not an empty one: there is a snapshot
    // with a headline and no lines. This is why the tool is missing from the table of empty
    // sentences.
    const ToolExecutionResult none = run(Tool::getRecurringSubscriptions);
    EXPECT_TRUE(none.success);
    EXPECT_FALSE(none.isEmptyResult);
    EXPECT_EQ(none.outputText, "You have no recurring costs recorded.");
    ASSERT_TRUE(none.snapshot.has_value());
    EXPECT_EQ(none.snapshot->headline, none.outputText);
    EXPECT_TRUE(none.snapshot->lines.empty());

    addRecurring(recurring("Insurance", 100, Type::expense, 15, "Yearly", daysFromNow(30)));
    addRecurring(recurring("Cleaner", 10, Type::expense, 1, "Weekly", daysFromNow(2)));
    const ToolExecutionResult two = run(Tool::getRecurringSubscriptions);
    // 100 once a year and 10 every week: 620 a year, not 12 × 110.
    EXPECT_EQ(two.outputText, "You have 2 recurring costs, about $620 a year. Any of them you've stopped using?");
    // The yearly total counts each item at its own pace: 1 × 100 plus 52 × 10.
    EXPECT_EQ(two.structuredData.at("annualTotal"), "620.00");
    ASSERT_TRUE(two.snapshot.has_value());
    EXPECT_EQ(two.snapshot->lines, tools().getRecurringCostReview());
    EXPECT_EQ(two.snapshot->headline, two.outputText);
}

TEST_F(ToolExecutorTest, SnapshotRecordsTheBooksRevision) {
    add("A", 10, Type::expense, "Supplies", daysFromNow(-1));
    const Transaction gone = add("B", 20, Type::expense, "Supplies", daysFromNow(-1));
    add("C", 30, Type::income, "Sales", daysFromNow(-1));
    // Three adds and a delete leave two transactions, so the revision compared below cannot be
    // mistaken for a plain count of entries unless it really is one.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(gone.id).ok());
    const ToolExecutionResult runway = run(Tool::getRunway);
    ASSERT_TRUE(runway.snapshot.has_value());
    EXPECT_EQ(runway.snapshot->ledgerEntryCount, store->booksRevision());
    EXPECT_FALSE(runway.snapshot->isStale(store->booksRevision()));
    // A delete and an add leave the number of transactions as it was, yet the answer is out of date.
    const Transaction other = add("D", 40, Type::expense, "Supplies", daysFromNow(-1));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(other.id).ok());
    // The test relies on the revision moving forward on a delete as well as on an add. If a delete
    // took it back, the old answer would look current again.
    EXPECT_TRUE(runway.snapshot->isStale(store->booksRevision()));
    EXPECT_FALSE(runway.snapshot->subject.has_value());
    EXPECT_EQ(runway.snapshot->headline, runway.outputText);
    // This can be compared even though the snapshot is out of date: the extra entry has been
    // deleted, so the books again hold what they held when the answer was given.
    EXPECT_EQ(runway.snapshot->lines, tools().getRunway().lines);
}

TEST_F(ToolExecutorTest, SearchAndLargestExpensesAnswer) {
    // Amounts run from 10 to 16, and each visit is about 14 minutes earlier than the one before,
    // so the entries share a name but neither an amount nor a time.
    for (int i = 0; i < 7; ++i) add("Cafe visit", 10.0 + i, Type::expense, "Food", daysFromNow(-1 - i * 0.01));
    add("Rent", 1800, Type::expense, "Rent", daysFromNow(-2));
    const ToolExecutionResult search = run(Tool::findTransactions, {{"query", "cafe"}});
    EXPECT_EQ(search.structuredData.at("foundCount"), "7");
    EXPECT_EQ(std::count(search.outputText.begin(), search.outputText.end(), '\n'), 6);

    const ToolExecutionResult top = run(Tool::getLargestExpenses, {{"limit", "2"}});
    // A limit of 2 keeps the rent and the dearest visit, 10 + 6 = 16, which shows that the order
    // is by amount and not by date.
    EXPECT_EQ(top.outputText, "\u2726 **Top Expenses**:\n\u2022 Rent: $1800\n\u2022 Cafe visit: $16\n");
    // A negative limit is not refused. It selects nothing and gives the same sentence as a period
    // without expenses.
    expectEmptyAnswer(run(Tool::getLargestExpenses, {{"limit", "-1"}}), Tool::getLargestExpenses,
                      "No expense transactions were found for this period.");
}

TEST_F(ToolExecutorTest, DiagnosisWordsAFallingCategoryAsADecrease) {
    // April has only this 300, and May has 250 + 200 = 450. By category, Food rises by 250, Fuel
    // rises by 200 and Rent falls by 300, so ranking by size regardless of sign puts Rent first.
    add("April rent", 300, Type::expense, "Rent", daysFromNow(-20));
    add("May food", 250, Type::expense, "Food", daysFromNow(-2));
    add("May fuel", 200, Type::expense, "Fuel", daysFromNow(-3));
    // Spending rose by 150 overall, yet the largest change is Rent falling by 300.
    const ToolExecutionResult result = run(Tool::diagnoseCashTightness);
    EXPECT_EQ(result.outputText,
              "\u2726 **Cash Diagnosis**:\n\u2022 Expenses are $150 higher than last month.\n"
              "\u2022 Rent decreased by $300.\n");
    // Guards against pairing a fixed "increased" with a signed amount, which would print
    // "increased by $-300".
    EXPECT_EQ(result.outputText.find("increased by $-"), std::string::npos);
}

TEST_F(ToolExecutorTest, BatchRunsEveryCallInOrder) {
    add("Client", 100, Type::income, "Sales", daysFromNow(-1));
    FinancialTools calculations = tools();
    // One executor serves the whole batch here, unlike the shared helper, which makes a new one
    // for each call.
    ToolExecutor executor(calculations, *store, {*clock, Calendar::utc()});
    // The middle call lacks both amounts and fails validation. It stands between two good calls to
    // show that a failure keeps its place in the results and does not stop the calls after it.
    const std::vector<ToolExecutionResult> results = executor.executeBatch({
        StructuredToolCall(Tool::getCurrentCash, {}),
        StructuredToolCall(Tool::simulateScenario, {}),
        StructuredToolCall(Tool::getTaxReserve, {}),
    });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].toolName, "getCurrentCash");
    EXPECT_FALSE(results[1].success);
    EXPECT_EQ(results[1].error, "Simulation requires at least an expense or income amount");
    EXPECT_TRUE(results[2].success);
    EXPECT_EQ(results[2].toolName, "getTaxReserve");
    // An empty batch gives an empty list and no error, so callers need no special case for it.
    EXPECT_TRUE(executor.executeBatch({}).empty());
}

}  // namespace
}  // namespace vorstel::testing
