/*
 * Checks how finished finance results are turned into an answer: a text to show, and structured
 * data made up of strings. The functions are given their figures and a currency sign where they
 * need one, so the tests build results by hand with no store behind them. Text mostly rounds money
 * to whole units and puts the sign in front, while the data keeps two decimals and no sign.
 * Bullets, line feeds and spaces are compared exactly, so a change to the layout shows up here.
 */
#include "finance/ToolAnswerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using namespace toolanswer;

TEST(ToolAnswerText, SafeToSpendListsEveryPartWithoutATrailingLineFeed) {
    SafeToSpendBreakdown breakdown;
    breakdown.estimatedSafeToSpend = 1250;
    // 5,000 - 1,000 - 2,500 - 250 = 1,250. The parts held back are stored as positive amounts, and
    // the minus in front of them is added by the text.
    breakdown.businessCashAvailable = 5000;
    breakdown.taxReserveAmount = 1000;
    breakdown.upcomingBillsAmount = 2500;
    breakdown.safetyBufferAmount = 250;
    const ToolAnswer answer = safeToSpend(breakdown, 30, "$");
    EXPECT_EQ(answer.outputText,
              "\u2726 **Safe to Spend**: **$1250** (Horizon: 30d)\n\u2022 Cash: $5000\n\u2022 Tax Reserve: -$1000\n"
              "\u2022 Bills: -$2500\n\u2022 Buffer: -$250");
    // The data keeps the deductions positive, unlike the text, and has no entry for the buffer.
    // Sales tax is absent too, as none has been set on the breakdown yet.
    const ToolStructuredData expected = {{"safeToSpend", "1250.00"},
                                         {"cash", "5000.00"},
                                         {"tax", "1000.00"},
                                         {"bills", "2500.00"}};
    EXPECT_EQ(answer.structuredData, expected);

    // GST owed is held back too, in the book's word for the tax.
    breakdown.salesTaxOwedAmount = 270;
    // The tax system picks the word, here "VAT Owed", and its line has to stand between the tax
    // reserve and the bills.
    breakdown.taxSystem = "United Kingdom";
    const ToolAnswer owing = safeToSpend(breakdown, 30, "\u00A3");
    EXPECT_NE(owing.outputText.find("\u2022 Tax Reserve: -\u00A31000\n\u2022 VAT Owed: -\u00A3270\n\u2022 Bills"),
              std::string::npos)
        << owing.outputText;
    EXPECT_EQ(owing.structuredData.at("salesTaxOwed"), "270.00");
}

TEST(ToolAnswerText, MoneyIsWholeDollarsInTextAndCentsInData) {
    struct Case {
        double cash;
        const char* text;
        const char* data;
    };
    const Case cases[] = {
        {-120.4, "-$120", "-120.40"}, {-0.3, "$0", "-0.30"},            // the minus first; none on nothing
        {2.5, "$2", "2.50"},                                            // halves go to the even neighbour
        {3.5, "$4", "3.50"},          {12345.6, "$12346", "12345.60"},  // no grouping
    };
    for (const auto& c : cases) {
        // The last field is text formatted elsewhere. It holds a marker word here because the
        // answer must format the number itself and not copy this.
        BusinessCashPositionResult cash{c.cash, CashProvenanceSource::calculatedFromLedger, false, true, 0, "ignored"};
        const ToolAnswer answer = currentCash(cash, "$");
        EXPECT_EQ(answer.outputText, std::string("\u2726 **Current Cash**: **") + c.text +
                                         "** (Calculated from Recorded Business Transactions)");
        EXPECT_EQ(answer.structuredData.at("cash"), c.data);
        EXPECT_EQ(answer.structuredData.at("provenance"), "Calculated from Recorded Business Transactions");
    }
}

// The sign is plain text put before the digits, so "Rs " brings its own space. A part that is 0 is
// shown without a minus: Bills: £0, next to Tax Reserve: -£1000.
TEST(ToolAnswerText, MoneyCarriesTheBooksSign) {
    SafeToSpendBreakdown breakdown;
    breakdown.estimatedSafeToSpend = 1250;
    breakdown.businessCashAvailable = 5000;
    breakdown.taxReserveAmount = 1000;
    EXPECT_EQ(safeToSpend(breakdown, 30, "\u00a3").outputText,
              "\u2726 **Safe to Spend**: **\u00a31250** (Horizon: 30d)\n\u2022 Cash: \u00a35000\n\u2022 Tax Reserve: "
              "-\u00a31000\n\u2022 Bills: \u00a30\n\u2022 Buffer: \u00a30");
    const auto lines = safeToSpendLines(breakdown, "Cash", "Rs ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().value, "Rs 5000");
    // The structured data stays a plain number, whatever the sign.
    EXPECT_EQ(safeToSpend(breakdown, 30, "\u00a3").structuredData.at("cash"), "5000.00");
}

// The fourth text, for cash calculated from the ledger, is covered by the whole-dollar test above.
TEST(ToolAnswerText, ProvenanceTexts) {
    EXPECT_EQ(provenanceText(CashProvenanceSource::reconciledBankAccounts), "Reconciled Business Bank Accounts");
    EXPECT_EQ(provenanceText(CashProvenanceSource::importedBankFeed), "Imported Bank Statement Feed");
    EXPECT_EQ(provenanceText(CashProvenanceSource::userConfirmedOpeningBalance),
              "User-Confirmed Business Cash Balance");
}

TEST(ToolAnswerText, TaxReserveShowsTheRateAsAPercentageAndAFraction) {
    // The reserve arrives with "$1,235" already formatted, but the answer works from 1,234.5 and
    // rounds the half to the even $1234. The rate is 25% in the text and stays a fraction, 0.25,
    // in the data.
    TaxReserveResult reserve{4938, 1234.5, 0.25, "Australia", 0, true, "$1,235"};
    const ToolAnswer answer = taxReserve(reserve, "$");
    EXPECT_EQ(answer.outputText, "\u2726 **Tax Set-Aside**: **$1234** (25% estimated tax rate)");
    EXPECT_EQ(answer.structuredData, (ToolStructuredData{{"tax", "1234.50"}, {"taxRate", "0.25"}}));
}

TEST(ToolAnswerText, UpcomingBillsUseTheAskedDaysAndStayPlural) {
    // 49.5 rounds to $50, the even neighbour, while the data keeps 49.50. The 14 is the number of
    // days shown, and the wording stays "commitments" for a single one.
    const ToolAnswer answer = upcomingBills(49.5, 1, 14, "$");
    EXPECT_EQ(answer.outputText, "\u2726 **Upcoming Bills (next 14d)**: **$50** across 1 commitments.");
    EXPECT_EQ(answer.structuredData, (ToolStructuredData{{"billsTotal", "49.50"}, {"itemCount", "1"}}));
}

TEST(ToolAnswerText, MoneyOwedNamesFiveClientsThenCountsTheRest) {
    // Builds invoices of 100, 200, 300 and so on and adds up the total itself, so seven come to
    // 2,800 and five to 1,500.
    auto owed = [](int count) {
        MoneyOwedResult result;
        for (int i = 1; i <= count; ++i) {
            InvoiceSummaryItem item;
            item.clientName = "Client " + std::to_string(i);
            item.balanceRemaining = 100.0 * i;
            result.invoices.push_back(item);
            result.totalOwed += item.balanceRemaining;
        }
        result.openInvoicesCount = count;
        return result;
    };
    // Shared by the first two checks. Seven clients add ", and 2 more" after these five, while
    // exactly five end with the full stop and no remainder.
    const std::string five = "Client 1 $100, Client 2 $200, Client 3 $300, Client 4 $400, Client 5 $500";
    EXPECT_EQ(moneyOwed(owed(7), "$").outputText,
              "\u2726 **Money Owed**: **$2800** across 7 unpaid invoices: " + five + ", and 2 more.");
    EXPECT_EQ(moneyOwed(owed(5), "$").outputText,
              "\u2726 **Money Owed**: **$1500** across 5 unpaid invoices: " + five + ".");
    EXPECT_EQ(moneyOwed(owed(1), "$").outputText,
              "\u2726 **Money Owed**: **$100** across 1 unpaid invoices: Client 1 $100.");
    EXPECT_EQ(moneyOwed(owed(7), "$").structuredData, (ToolStructuredData{{"totalOwed", "2800.00"}, {"count", "7"}}));
}

// The period label is printed just as it is passed in, and it does not appear in the data.
TEST(ToolAnswerText, PeriodFiguresCarryTheirPeriodLabel) {
    EXPECT_EQ(revenue(1500.25, "lastMonth", "$").outputText, "\u2726 **Revenue (lastMonth)**: **$1500**");
    EXPECT_EQ(revenue(1500.25, "lastMonth", "$").structuredData, (ToolStructuredData{{"revenue", "1500.25"}}));
    EXPECT_EQ(expenses(80, "thisYear", "$").outputText, "\u2726 **Expenses (thisYear)**: **$80**");
    EXPECT_EQ(expenses(80, "thisYear", "$").structuredData, (ToolStructuredData{{"expenses", "80.00"}}));
}

// A change carries its sign in front even at zero, which reads +$0. The explanation is printed as
// given and is not derived from the number, so the test sets both to match.
TEST(ToolAnswerText, SpendingComparisonSignsTheChange) {
    PeriodComparisonResult comparison;
    comparison.summaryExplanation = "Spending is identical to last month.";
    comparison.expensesChange = 0;
    EXPECT_EQ(spendingComparison(comparison, "$").outputText,
              "\u2726 **Spending Comparison**: +$0 vs last month.\n\u2022 Spending is identical to last month.");
    comparison.expensesChange = -250;
    comparison.summaryExplanation = "Spending is $250 lower than last month.";
    const ToolAnswer fall = spendingComparison(comparison, "$");
    EXPECT_EQ(fall.outputText,
              "\u2726 **Spending Comparison**: -$250 vs last month.\n\u2022 Spending is $250 lower than last month.");
    EXPECT_EQ(fall.structuredData, (ToolStructuredData{{"expensesChange", "-250.00"}}));
}

TEST(ToolAnswerText, LargestExpenseChangesShowTheFirstThree) {
    // The list is cut after three in the order given and is not sorted again: Food with no change
    // is shown, while Travel with 5 is dropped.
    const std::vector<ExpenseCategoryDriver> drivers = {{"Rent", -100}, {"Fuel", 40}, {"Food", 0}, {"Travel", 5}};
    const ToolAnswer answer = largestExpenseChanges(drivers, "$");
    // Each bullet ends in a line feed here, the last one too, unlike the safe-to-spend text.
    EXPECT_EQ(answer.outputText,
              "\u2726 **Largest Expense Changes**:\n\u2022 Rent: -$100\n\u2022 Fuel: +$40\n\u2022 Food: +$0\n");
    EXPECT_TRUE(answer.structuredData.empty());
}

// Sets just the fields the answers print; the others keep their defaults.
Transaction transaction(std::string title, double amount, std::string category) {
    Transaction t;
    t.title = std::move(title);
    t.amount = amount;
    t.category = std::move(category);
    return t;
}

TEST(ToolAnswerText, TopExpensesListEveryEntry) {
    const ToolAnswer answer =
        largestExpenses({transaction("Rent", 1800, "Rent"), transaction("Fuel", 60.5, "Car")}, "$");
    // 60.5 is shown as $60, again the even neighbour. The category given to each entry is not
    // printed in this list, though the search answer below prints it.
    EXPECT_EQ(answer.outputText, "\u2726 **Top Expenses**:\n\u2022 Rent: $1800\n\u2022 Fuel: $60\n");
    EXPECT_TRUE(answer.structuredData.empty());
}

TEST(ToolAnswerText, SearchCountsEveryMatchButListsFive) {
    std::vector<Transaction> books;
    for (int i = 1; i <= 5; ++i) books.push_back(transaction("Cafe " + std::to_string(i), i, "Food"));
    std::vector<const Transaction*> newest;
    // A loop of its own, run after books is full: the pointers lead into the vector, and a
    // push_back that makes it grow would leave them dangling.
    for (const auto& t : books) newest.push_back(&t);
    // The number of matches is passed apart from the list, so the text can say 8 while five
    // entries are listed.
    const ToolAnswer answer = transactionSearch(newest, 8, "cafe", "$");
    EXPECT_EQ(answer.outputText,
              "\u2726 Found 8 transaction(s) matching \"cafe\":\n\u2022 Cafe 1: $1 (Food)\n\u2022 Cafe 2: $2 (Food)\n"
              "\u2022 Cafe 3: $3 (Food)\n\u2022 Cafe 4: $4 (Food)\n\u2022 Cafe 5: $5 (Food)\n");
    EXPECT_EQ(answer.structuredData, (ToolStructuredData{{"foundCount", "8"}}));
}

// The name is the same for every item, since the tests here look at the amounts and frequencies.
RecurringItem item(double amount, std::string frequency) {
    RecurringItem r;
    r.name = "Item";
    r.amount = amount;
    r.frequency = std::move(frequency);
    return r;
}

// With an amount of 10 the factor can be read off: 52 weeks, 26 fortnights, 12 months, and once
// for yearly or one-time items. A frequency that is not recognised counts as monthly, which is why
// "Daily" gives 120.
TEST(ToolAnswerText, YearlyCostFollowsEachItemsFrequency) {
    struct Case {
        const char* frequency;
        double yearly;
    };
    const Case cases[] = {
        {"Weekly", 520}, {"Fortnightly", 260}, {"Monthly", 120}, {"Yearly", 10}, {"One time", 10}, {"Daily", 120},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(yearlyTotal({item(10, c.frequency)}), c.yearly) << c.frequency;
    // Each item is scaled by its own frequency before adding: 100 x 1 + 10 x 52 = 620.
    EXPECT_DOUBLE_EQ(yearlyTotal({item(100, "Yearly"), item(10, "Weekly")}), 620);
}

TEST(ToolAnswerText, RecurringCostsSentenceAndData) {
    // Review lines are printed as handed in and are not matched to the items: there are two lines
    // here for a single recurring cost.
    const std::vector<CalculationLine> review = {
        CalculationLine("Netflix", "$10", FigureSource::recorded, "$120 a year \u00b7 3 months on record"),
        CalculationLine("Gym", "$20", FigureSource::projected, "$240 a year \u00b7 not yet seen in the ledger"),
    };
    // 9.99 x 12 = 119.88, rounded to $120 in the sentence and kept exact in the data. One item
    // takes the singular "cost", two or none the plural.
    const ToolAnswer one = recurringSubscriptions({item(9.99, "Monthly")}, review, "$");
    EXPECT_EQ(one.outputText, "You have 1 recurring cost, about $120 a year. Any of them you've stopped using?");
    EXPECT_EQ(one.structuredData.at("count"), "1");
    EXPECT_EQ(one.structuredData.at("annualTotal"), "119.88");
    // The bullets are joined by line feeds with none after the last. The text form puts the source
    // in words and the note in brackets.
    EXPECT_EQ(one.structuredData.at("assumptions"),
              "\u2022 Netflix: $10 \u2014 recorded ($120 a year \u00b7 3 months on record)\n"
              "\u2022 Gym: $20 \u2014 projected ($240 a year \u00b7 not yet seen in the ledger)");

    // 100 + 5 x 52 = 360.
    const ToolAnswer yearly = recurringSubscriptions({item(100, "Yearly"), item(5, "Weekly")}, {}, "$");
    EXPECT_EQ(yearly.outputText, "You have 2 recurring costs, about $360 a year. Any of them you've stopped using?");
    EXPECT_EQ(yearly.structuredData.at("annualTotal"), "360.00");

    // An empty list gets its own sentence without the question, but the three keys stay in the
    // data, so a reader need not check whether they exist.
    const ToolAnswer none = recurringSubscriptions({}, {}, "$");
    EXPECT_EQ(none.outputText, "You have no recurring costs recorded.");
    EXPECT_EQ(none.structuredData, (ToolStructuredData{{"count", "0"}, {"annualTotal", "0.00"}, {"assumptions", ""}}));
}

// The merchant is printed from the argument, spaces included, and not from the proposal's tidier
// "Bunnings", hence the double space in the text. The amount has two decimals in the sentence as
// well, unlike the whole-unit answers.
TEST(ToolAnswerText, AddProposalKeepsTheMerchantAsGivenAndTwoDecimals) {
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.merchantOrCounterparty = "Bunnings";
    proposal.safeToSpendDelta = -12.5;
    const ToolAnswer answer = addTransactionProposal(proposal, TransactionType::expense, 12.5, " Bunnings ", "$");
    EXPECT_EQ(answer.outputText,
              "Proposed expense of $12.50 for  Bunnings . User confirmation required before writing to ledger.");
    // The change in safe to spend comes from the proposal and keeps its minus, while the amount is
    // the positive figure passed in.
    const ToolStructuredData expected = {{"proposalId", proposal.id.text()},
                                         {"merchant", " Bunnings "},
                                         {"amount", "12.50"},
                                         {"safeToSpendDelta", "-12.50"},
                                         {"requiresConfirmation", "true"}};
    EXPECT_EQ(answer.structuredData, expected);
    EXPECT_EQ(addTransactionProposal(proposal, TransactionType::income, 300, "Client", "$").outputText,
              "Proposed income of $300.00 for Client. User confirmation required before writing to ledger.");
}

// Here the name in the sentence comes from the proposal, while the new category and the
// transaction's id come from the arguments.
TEST(ToolAnswerText, CorrectionProposal) {
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.merchantOrCounterparty = "Uber";
    const Uuid transactionId = Uuid::random();
    const ToolAnswer answer = categoryCorrectionProposal(proposal, transactionId, "Travel");
    EXPECT_EQ(answer.outputText,
              "Proposed reclassifying 'Uber' to Travel. User confirmation required before writing to ledger.");
    const ToolStructuredData expected = {{"proposalId", proposal.id.text()},
                                         {"transactionId", transactionId.text()},
                                         {"newCategory", "Travel"},
                                         {"requiresConfirmation", "true"}};
    EXPECT_EQ(answer.structuredData, expected);
}

TEST(ToolAnswerText, SimulationDiagnosisAndRunway) {
    SimulationResult sim;
    sim.explanation = "Spending $500 would leave your Safe to Spend at $700 (down by $500), while ...";
    sim.simulatedSafeToSpend = 700;
    sim.isAffordable = true;
    sim.assumptions = {"Amount you named: $500 \u2014 you provided", "Safety buffer: not set"};
    const ToolAnswer simulated = simulation(sim);
    // The sentence is passed through untouched, so the wording has one home, in the code that
    // works out the scenario.
    EXPECT_EQ(simulated.outputText, sim.explanation);
    EXPECT_EQ(
        simulated.structuredData,
        (ToolStructuredData{
            {"isAffordable", "true"},
            {"simulatedSafeToSpend", "700.00"},
            {"assumptions", "\u2022 Amount you named: $500 \u2014 you provided\n\u2022 Safety buffer: not set"}}));

    CashTightnessDiagnosisResult diagnosis;
    // -42.125 is exactly halfway in binary too, so the data shows rounding to the even neighbour:
    // -42.12, not -42.13.
    diagnosis.currentCash = -42.125;
    diagnosis.primaryReasons = {"Expenses are $80 higher than last month.", "$300 is reserved for upcoming tax."};
    // The recommended actions are filled in but appear in neither the text nor the data expected
    // below.
    diagnosis.recommendedActions = {"Review recurring subscriptions to reduce fixed monthly burn."};
    const ToolAnswer diagnosed = cashDiagnosis(diagnosis);
    EXPECT_EQ(diagnosed.outputText,
              "\u2726 **Cash Diagnosis**:\n\u2022 Expenses are $80 higher than last month.\n"
              "\u2022 $300 is reserved for upcoming tax.\n");
    EXPECT_EQ(diagnosed.structuredData, (ToolStructuredData{{"currentCash", "-42.12"}}));

    RunwayResult run;
    run.explanation = "You have $1000 on hand.";
    run.netPerMonth = -300;
    run.historyDays = 45;
    // The dash is the line's value, yet its text form says "not set", because the notSet source
    // decides the wording.
    run.lines = {CalculationLine("Cash buffer", "\u2014", FigureSource::notSet)};
    const ToolAnswer runwayAnswer = runway(run);
    EXPECT_EQ(runwayAnswer.outputText, "You have $1000 on hand.");
    // The count of days is written as a whole number, while the monthly net keeps its minus and
    // two decimals.
    EXPECT_EQ(runwayAnswer.structuredData, (ToolStructuredData{{"netPerMonth", "-300.00"},
                                                               {"historyDays", "45"},
                                                               {"assumptions", "\u2022 Cash buffer: not set"}}));
}

}  // namespace
}  // namespace vorstel
