/*
 * Checks what Insights derives from a store: this month compared with the last, the evidence
 * behind a figure, the attention items by urgency, and the search for likely duplicates. A test
 * makes plain records with the helpers, puts them into a store through StoreTestAccess, which
 * replaces a whole list at a time, and asks a new Insights for the answer. Dates come either from
 * fixed months of 2026 or from day(n), counted from the fixture's now, so the two kinds fit
 * together only while that clock stays where it is. The table tests run their cases over one store
 * and set the lists they depend on again for each case.
 */
#include "figures/Insights.h"
#include "store/StoreFixture.h"
#include "support/StoreTestAccess.h"

#include "kit/Money.h"

#include <algorithm>
#include <random>

namespace vorstel::testing {
namespace {

// The fixture's now is 2026-05-09 06:13:20 UTC: "this month" is May 2026, "last month" April.
class InsightsTest : public StoreFixture {
protected:
    Date thisMonth(int dayOfMonth) const { return at(2026, 5, dayOfMonth); }
    Date lastMonth(int dayOfMonth) const { return at(2026, 4, dayOfMonth); }
    // Noon UTC keeps an entry well away from both ends of its day, so the date alone decides which
    // month it belongs to.
    static Date at(int year, int month, int dayOfMonth) {
        return Calendar::utc().date({year, month, dayOfMonth, 12, 0, 0}).value();
    }

    static Transaction entry(TransactionType type, std::string title, std::string category, double amount, Date date) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.category = std::move(category);
        t.amount = amount;
        t.type = type;
        t.date = date;
        return t;
    }
    // The category doubles as the title, so entries of one category also share a title in the
    // checks that group by title.
    static Transaction spent(std::string category, double amount, Date date) {
        return entry(TransactionType::expense, category, category, amount, date);
    }
    // Gives charges one common category, for the tests where the title is what tells them apart.
    static Transaction paid(std::string title, double amount, Date date) {
        return entry(TransactionType::expense, std::move(title), "Fitness", amount, date);
    }
    static Transaction earned(std::string category, double amount, Date date) {
        return entry(TransactionType::income, "Client", std::move(category), amount, date);
    }

    // The status stays at sent whatever the due date. A due date in the past is enough to make the
    // invoice count as overdue in the attention items, without the overdue status being set.
    static Invoice invoice(std::string client, double total, Date due, double paid = 0) {
        Invoice i;
        i.id = Uuid::random();
        i.number = "INV-" + std::to_string(++invoiceCounter());
        i.clientName = std::move(client);
        i.total = total;
        i.paidAmount = paid;
        i.issueDate = due.addingSeconds(-30 * 86'400.0);
        i.dueDate = due;
        i.status = InvoiceStatus::sent;
        return i;
    }
    // The count runs on through the tests of one process, so numbers do not repeat but depend on
    // which tests ran before. An expectation should read the number from the invoice, not spell it
    // out.
    static int& invoiceCounter() {
        static int counter = 0;
        return counter;
    }

    static RecurringItem recurring(std::string name, double amount, std::int64_t day) {
        return RecurringItem::make(Uuid::random(), std::move(name), amount, TransactionType::expense, day, "Bills",
                                   "Monthly", std::nullopt)
            .value();
    }

    void setCountry(AccountingStore& store, std::string country) {
        Business business = store.currentBusiness();
        business.country = std::move(country);
        StoreTestAccess{store}.setCurrentBusiness(business);
    }

    static std::vector<std::string> categoriesOf(const std::vector<ExpenseCategoryDriver>& drivers) {
        std::vector<std::string> out;
        for (const auto& d : drivers) out.push_back(d.category);
        return out;
    }

    // The priority serves as the key for the kind of item: 1 money owed, 2 commitments due soon, 3
    // an unusual charge, 4 a big category, 5 a repeating charge. The match is returned as a copy,
    // so it stays valid after the temporary list passed in is gone.
    static std::optional<AttentionCandidate> withPriority(const std::vector<AttentionCandidate>& list,
                                                          std::int64_t priority) {
        for (const auto& c : list)
            if (c.priority == priority) return c;
        return std::nullopt;
    }
};

// ---- Records ------------------------------------------------------------------------------------

TEST_F(InsightsTest, DriverRoundsItsChangeButDecodingKeepsTheStoredValue) {
    // 0.125 is exact in binary, so this is a true tie at the third decimal. It rounds away from
    // zero on both sides, to 0.13 and -0.13.
    EXPECT_DOUBLE_EQ(ExpenseCategoryDriver("Rent", 0.125).change, 0.13);
    EXPECT_DOUBLE_EQ(ExpenseCategoryDriver("Rent", -0.125).change, -0.13);

    // A decoded value does not pass through the rounding of the constructor: 1.234 stays 1.234. A
    // key the record does not know is ignored, while both of its own keys are required.
    auto decoded = json::decodeText<ExpenseCategoryDriver>(R"({"category":"Food","change":1.234,"extra":1})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().category, "Food");
    EXPECT_DOUBLE_EQ(decoded.value().change, 1.234);
    EXPECT_FALSE(json::decodeText<ExpenseCategoryDriver>(R"({"category":"Food"})"));
    EXPECT_FALSE(json::decodeText<ExpenseCategoryDriver>(R"({"change":2})"));

    auto encoded = json::encode(ExpenseCategoryDriver("Fuel", -10));
    ASSERT_TRUE(encoded);
    // The whole text is compared, so the order of the keys and the decimal in -10.0 are part of
    // the format.
    EXPECT_EQ(encoded.value().dump(), R"({"category":"Fuel","change":-10.0})");
}

TEST_F(InsightsTest, CandidatesMadeAlikeAreNotEqualAndComparisonsCompareDriverOrder) {
    AttentionCandidate a("T", "D", 1, "L", "money_owed");
    AttentionCandidate b("T", "D", 1, "L", "money_owed");
    // Equal arguments still give unequal candidates, so a value made at construction takes part in
    // the comparison. A test therefore cannot compare a returned candidate with one it builds
    // itself; it has to check the fields one by one.
    EXPECT_NE(a, b);
    AttentionCandidate copy = a;
    EXPECT_EQ(copy, a);

    PeriodComparisonResult first;
    first.topExpenseDrivers = {{"Rent", 10}, {"Food", 5}};
    PeriodComparisonResult second = first;
    EXPECT_EQ(first, second);
    // The drivers are a ranked list, so the same two entries in another order make a different
    // result.
    std::swap(second.topExpenseDrivers[0], second.topExpenseDrivers[1]);
    EXPECT_NE(first, second);
}

TEST_F(InsightsTest, EvidenceItemCodingLeavesOutAnAbsentReference) {
    EvidenceItem item{Uuid::random(), "Acme",    "Invoice 7", 12.5, Date::fromReferenceSeconds(100),
                      "Receivable",   "Invoice", std::nullopt};
    auto encoded = json::encode(item);
    ASSERT_TRUE(encoded);
    // The absent reference is left out of the JSON, not written as null. Reading accepts both
    // forms: the missing key here and the explicit null further down each give an empty reference.
    EXPECT_FALSE(encoded.value().contains("referenceNumber"));
    auto back = json::decode<EvidenceItem>(encoded.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), item);

    json::Json missingSource = encoded.value();
    // The source is not optional. Without it decoding fails as a whole instead of filling in a
    // blank.
    missingSource.erase("source");
    EXPECT_FALSE(json::decode<EvidenceItem>(missingSource));
    json::Json nullReference = encoded.value();
    nullReference["referenceNumber"] = nullptr;
    EXPECT_EQ(json::decode<EvidenceItem>(nullReference).value().referenceNumber, std::nullopt);
}

// ---- This month against last month --------------------------------------------------------------

TEST_F(InsightsTest, ComparisonSummaries) {
    struct Case {
        const char* name;
        std::vector<Transaction> book;
        // Signed change in total spending, this month less last month. Refunds count in it,
        // although they do not count in the drivers.
        double expensesChange;
        std::vector<std::string> driverOrder;
        std::string summary;
    };
    // Drivers are ordered by the size of their change, whatever its sign: in the unchanged case
    // Fuel's +20 does not go ahead of Food's -20. The sentence names rising categories only, so
    // Fuel with -10 is missing from the first rise. In the refund case last month's spending is
    // 100 - 80 = 20, so 90 this month is a rise of 70, yet Food itself went from 100 to 90 and
    // there is nothing to name. The sentence shows whole dollars, 45.60 as $46.
    const std::vector<Case> cases = {
        {"empty book", {}, 0, {}, "No expenses recorded across either period."},
        {"rise led by two categories",
         {spent("Rent", 300, lastMonth(1)), spent("Food", 80, lastMonth(3)), spent("Fuel", 40, lastMonth(5)),
          spent("Rent", 360, thisMonth(1)), spent("Food", 110, thisMonth(2)), spent("Fuel", 30, thisMonth(3))},
         80,
         {"Rent", "Food", "Fuel"},
         "Spending is $80 higher than last month. Rent and Food explain most of the increase."},
        {"one category up names only that one",
         {spent("Rent", 300, lastMonth(1)), spent("Fuel", 40, lastMonth(5)), spent("Rent", 330, thisMonth(1)),
          spent("Fuel", 35, thisMonth(3))},
         25,
         {"Rent", "Fuel"},
         "Spending is $25 higher than last month. Rent explain most of the increase."},
        {"rise while every category fell (a refund last month)",
         {spent("Food", 100, lastMonth(2)), earned("Refund: Food", 80, lastMonth(4)), spent("Food", 90, thisMonth(2))},
         70,
         {"Food"},
         "Spending is $70 higher than last month."},
        {"fall of 45.60",
         {spent("Food", 145.60, lastMonth(2)), spent("Food", 100, thisMonth(2))},
         -45.6,
         {"Food"},
         "Spending is $46 lower than last month."},
        {"unchanged",
         {spent("Food", 20, lastMonth(2)), spent("Fuel", 20, thisMonth(2))},
         0,
         {"Food", "Fuel"},
         "Spending is identical to last month."},
        {"categories differing in case are two drivers",
         {spent("Food", 10, lastMonth(2)), spent("food", 50, thisMonth(2))},
         40,
         {"food", "Food"},
         "Spending is $40 higher than last month. food explain most of the increase."},
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        StoreTestAccess{*store}.setTransactions(c.book);
        const PeriodComparisonResult result = Insights(*store).compareThisMonthVsLastMonth();
        // The difference of decimal amounts such as 145.60 and 100 need not be the double nearest
        // to -45.6, hence the tolerance.
        EXPECT_NEAR(result.expensesChange, c.expensesChange, 1e-9) << c.name;
        EXPECT_EQ(categoriesOf(result.topExpenseDrivers), c.driverOrder) << c.name;
        EXPECT_EQ(result.summaryExplanation, c.summary) << c.name;
        EXPECT_EQ(result.currentPeriodName, "This Month");
        EXPECT_EQ(result.previousPeriodName, "Last Month");
    }
}

TEST_F(InsightsTest, ComparisonFiguresCountOnlyTheTwoMonthsOfTheLedger) {
    auto store = makeStore(false);
    Transaction foreign = spent("Rent", 999, thisMonth(4));
    foreign.currencyCode = "USD";  // the book is in Australian dollars
    Transaction deleted = spent("Rent", 777, thisMonth(4));
    deleted.isDeleted = true;
    // Spending this month is 200 + 100.10 - 50 = 250.10, against 150.05 last month. The net is
    // 1000 - 250.10 = 749.90 against 400 - 150.05 = 249.95, a change of 499.95. The entries of
    // March 2026 and May 2025 are large, so a window too wide, or a month matched without its
    // year, would show at once.
    StoreTestAccess{*store}.setTransactions({
        earned("Sales", 1000, thisMonth(2)), earned("Refund: Food", 50, thisMonth(3)),  // less spending, not income
        spent("Food", 200, thisMonth(5)), spent("Rent", 100.10, thisMonth(31)),         // later this month still counts
        foreign, deleted, earned("Sales", 400, lastMonth(30)), spent("Food", 150.05, lastMonth(1)),
        spent("Food", 5000, at(2026, 3, 31)),  // two months back
        spent("Food", 5000, at(2025, 5, 9)),   // this month a year ago
    });
    const PeriodComparisonResult r = Insights(*store).compareThisMonthVsLastMonth();
    EXPECT_DOUBLE_EQ(r.currentIncome, 1000);
    EXPECT_DOUBLE_EQ(r.previousIncome, 400);
    EXPECT_DOUBLE_EQ(r.incomeChange, 600);
    EXPECT_DOUBLE_EQ(r.currentExpenses, 250.10);
    EXPECT_DOUBLE_EQ(r.previousExpenses, 150.05);
    EXPECT_DOUBLE_EQ(r.expensesChange, 100.05);
    EXPECT_DOUBLE_EQ(r.currentNet, 749.90);
    EXPECT_DOUBLE_EQ(r.previousNet, 249.95);
    EXPECT_DOUBLE_EQ(r.netChange, 499.95);
    // The refund changes no driver: Food went from 150.05 to 200.
    ASSERT_EQ(r.topExpenseDrivers.size(), 2u);
    // Rent had no entry last month, so its whole 100.10 counts as change and puts it ahead of
    // Food.
    EXPECT_EQ(r.topExpenseDrivers[0], ExpenseCategoryDriver("Rent", 100.10));
    EXPECT_EQ(r.topExpenseDrivers[1], ExpenseCategoryDriver("Food", 49.95));
}

// Money the owner puts in or takes out is neither income nor spending: the comparison, its drivers
// and its sentence are those of the trading entries alone.
TEST_F(InsightsTest, ComparisonLeavesOwnerMoneyOut) {
    auto store = makeStore(false);
    const std::vector<Transaction> trading = {earned("Sales", 1200, thisMonth(2)), spent("Rent", 800, thisMonth(3)),
                                              spent("Fuel", 120, thisMonth(4)),    earned("Sales", 900, lastMonth(3)),
                                              spent("Rent", 800, lastMonth(4)),    spent("Fuel", 60, lastMonth(5))};
    StoreTestAccess{*store}.setTransactions(trading);
    const PeriodComparisonResult expected = Insights(*store).compareThisMonthVsLastMonth();
    // Pins the baseline before it is used: spending is 920 against 860, and Fuel makes up the
    // whole difference of 60. Without this check the final comparison could pass on two results
    // that are wrong in the same way.
    ASSERT_EQ(expected.summaryExplanation,
              "Spending is $60 higher than last month. Fuel explain most of the increase.");

    std::vector<Transaction> withOwnerMoney = trading;
    // Covers money out and money in, in both months and under different category names. Counting
    // the two withdrawals as spending would turn the rise of 60 into 60 + 3000 - 500 = 2560.
    for (Transaction t : {spent("Owner Drawings", 3000, thisMonth(5)), spent("Personal draw", 500, lastMonth(6)),
                          earned("Owner Contribution", 5000, thisMonth(6)), earned("Capital", 2000, lastMonth(7))})
        withOwnerMoney.push_back(t);
    StoreTestAccess{*store}.setTransactions(withOwnerMoney);
    EXPECT_EQ(Insights(*store).compareThisMonthVsLastMonth(), expected);
}

TEST_F(InsightsTest, ComparisonTreatsCanonicallyEquivalentCategoriesAsOne) {
    auto store = makeStore(false);
    // The first name has a single accented letter, the second a plain e followed by a combining
    // accent. Compared byte by byte they would give two drivers, -10 and +25, instead of one with
    // +15.
    StoreTestAccess{*store}.setTransactions(
        {spent("Caf\u00e9", 10, lastMonth(2)), spent("Cafe\u0301", 25, thisMonth(2))});
    const auto drivers = Insights(*store).compareThisMonthVsLastMonth().topExpenseDrivers;
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_DOUBLE_EQ(drivers[0].change, 15);
}

// The sentence and the evidence wrote "$" whatever the book's currency; dollar books keep "$" even
// under a symbol override, other books take their own symbol.
TEST_F(InsightsTest, MoneyTextsUseTheBooksCurrencySign) {
    struct Case {
        std::string country;
        std::optional<std::string> symbolOverride;
        std::string summary;
        std::string formattedIncome;
    };
    const Case cases[] = {
        {"Australia", std::nullopt, "Spending is $80 higher than last month. Rent explain most of the increase.",
         "$300"},
        {"Australia", "A$", "Spending is $80 higher than last month. Rent explain most of the increase.", "$300"},
        {"United States", std::nullopt, "Spending is $80 higher than last month. Rent explain most of the increase.",
         "$300"},
        {"United Kingdom", std::nullopt,
         "Spending is \u00a380 higher than last month. Rent explain most of the increase.", "\u00a3300"},
        {"Nepal", std::nullopt, "Spending is Rs 80 higher than last month. Rent explain most of the increase.",
         "Rs 300"},
    };
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions(
        {spent("Rent", 100, lastMonth(2)), spent("Rent", 180, thisMonth(2)), earned("Sales", 300, thisMonth(3))});
    for (const Case& c : cases) {
        // The override set by one case would otherwise still hold in the cases after it, so it is
        // cleared before each.
        settings.remove(AccountingStore::kCurrencySymbolKey);
        if (c.symbolOverride) settings.setText(AccountingStore::kCurrencySymbolKey, *c.symbolOverride);
        setCountry(*store, c.country);
        // The amounts are the same in every case, a rise from 100 to 180 and an income of 300, so
        // the currency sign is the one thing that varies. For Nepal the sign is followed by a
        // space.
        EXPECT_EQ(Insights(*store).compareThisMonthVsLastMonth().summaryExplanation, c.summary) << c.country;
        EXPECT_EQ(Insights(*store).getEvidenceForMetric("income").formattedValue, c.formattedIncome) << c.country;
    }
}

// ---- Evidence -----------------------------------------------------------------------------------

TEST_F(InsightsTest, EvidenceForIncomeAndExpensesListsThisMonthsRecords) {
    auto store = makeStore(false);
    Transaction scanned = spent("Food", 40, thisMonth(3));
    scanned.source = TransactionSource::scan;
    Transaction settled = earned("Client", 100, thisMonth(2));
    // The origin of an entry turns up in the evidence as readable text, here "Invoice Settlement".
    settled.source = TransactionSource::invoiceSettlement;
    StoreTestAccess{*store}.setTransactions(
        {settled, scanned, earned("Refund: Food", 5, thisMonth(4)), earned("Sales", 999, lastMonth(2))});

    // Metric names are matched without regard to case, and one figure answers to several names:
    // Money_In and money_in here, income and this_month_income in other tests.
    const CalculationEvidence income = Insights(*store).getEvidenceForMetric("Money_In");
    EXPECT_EQ(income.metricName, "Money In This Month");
    EXPECT_DOUBLE_EQ(income.summaryValue, 100);  // the refund lowers spending instead
    EXPECT_EQ(income.formattedValue, "$100");
    EXPECT_EQ(income.formulaExplanation, "Sum of 1 recorded income transaction");
    ASSERT_EQ(income.items.size(), 1u);
    EXPECT_EQ(income.items[0], (EvidenceItem{settled.id, "Client", "Client", 100, settled.date, "Client",
                                             "Invoice Settlement", std::nullopt}));

    const CalculationEvidence expenses = Insights(*store).getEvidenceForMetric("EXPENSES");
    EXPECT_EQ(expenses.metricName, "Money Out This Month");
    EXPECT_EQ(expenses.formulaExplanation, "Sum of 2 recorded expense transactions");
    // The refund is listed among the expenses as a negative item, which is why two items of 40 and
    // -5 add up to 35. The sum is checked rather than each item, so their order is left open.
    ASSERT_EQ(expenses.items.size(), 2u);
    EXPECT_DOUBLE_EQ(expenses.summaryValue, 35);
    EXPECT_DOUBLE_EQ(expenses.items[0].amount + expenses.items[1].amount, 35);
    // Asking twice for the same metric gives evidence with a new id each time, so the id cannot be
    // used to recognise a metric.
    EXPECT_NE(income.id, Insights(*store).getEvidenceForMetric("money_in").id);
}

TEST_F(InsightsTest, NetEvidenceSignsItsItems) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions({earned("Sales", 100, thisMonth(2)), spent("Food", 40, thisMonth(3))});
    const CalculationEvidence net = Insights(*store).getEvidenceForMetric("net");
    EXPECT_EQ(net.metricName, "Recorded Net This Month");
    EXPECT_DOUBLE_EQ(net.summaryValue, 60);
    EXPECT_EQ(net.formattedValue, "$60");
    EXPECT_EQ(net.formulaExplanation, "Total Realised Income ($100) \u2212 Total Realised Expenses ($40)");
    ASSERT_EQ(net.items.size(), 2u);
    EXPECT_DOUBLE_EQ(net.items[0].amount, 100);
    // In the net figure expense items are negated, so that plain addition of the items gives 100 -
    // 40 = 60. Under the expenses metric the same kind of entry is listed as positive.
    EXPECT_DOUBLE_EQ(net.items[1].amount, -40);
}

TEST_F(InsightsTest, MoneyOwedEvidenceListsOnlyInvoicesWithSomethingLeftToPay) {
    auto store = makeStore(false);
    // 100 less 80 paid and 30 credited would be -10. Such an invoice is left out of the list, and
    // the negative rest does not reduce what others owe.
    Invoice credited = invoice("Acme", 100, day(5), 80);
    credited.creditedAmount = 30;  // over-credited: owes nothing
    // Owes 100 - 50 - 30 = 20. That remainder, not the invoice total, is the amount of its
    // evidence item.
    Invoice part = invoice("Bolt", 100, day(5), 50);
    part.creditedAmount = 30;
    Invoice paidOff = invoice("Paid Co", 50, day(5), 50);
    paidOff.status = InvoiceStatus::paid;
    StoreTestAccess{*store}.setInvoices({credited, part, paidOff});

    const CalculationEvidence owed = Insights(*store).getEvidenceForMetric("receivables");
    EXPECT_EQ(owed.metricName, "Money Owed");
    EXPECT_EQ(owed.formulaExplanation, "Sum of outstanding balance across 1 open invoice");
    EXPECT_DOUBLE_EQ(owed.summaryValue, 20);
    ASSERT_EQ(owed.items.size(), 1u);
    EXPECT_EQ(owed.items[0], (EvidenceItem{part.id, "Bolt", "Invoice " + part.number, 20, part.dueDate, "Receivable",
                                           "Invoice", part.number}));

    // A second open invoice switches the wording to the plural; the over-credited one still is not
    // counted.
    StoreTestAccess{*store}.setInvoices({credited, part, invoice("Beta", 20, day(3))});
    EXPECT_EQ(Insights(*store).getEvidenceForMetric("money_owed").formulaExplanation,
              "Sum of outstanding balances across 2 open invoices");
}

// The items listed under a figure are exactly the ones summed into it. Generated books mix trading
// entries with owner money, refunds, foreign and deleted entries over this month, the months either
// side and their edges, and invoices in every state.
TEST_F(InsightsTest, EvidenceAddsUpToItsFigureOnGeneratedBooks) {
    const std::vector<std::string> categories = {"Sales",          "Food",    "Rent",      "Refund: Food",
                                                 "Owner Drawings", "Capital", "Fuel",      "Owner Contribution",
                                                 "Personal draw",  "Equity",  "Consulting"};
    const InvoiceStatus statuses[] = {InvoiceStatus::draft,         InvoiceStatus::sent,    InvoiceStatus::paid,
                                      InvoiceStatus::partiallyPaid, InvoiceStatus::overdue, InvoiceStatus::voided};
    // The first second of May belongs to the month and the first second of June does not. The
    // generated dates at the edges are taken from these two moments.
    const Date monthStart = Calendar::utc().date({2026, 5, 1, 0, 0, 0}).value();
    const Date nextMonthStart = Calendar::utc().date({2026, 6, 1, 0, 0, 0}).value();
    auto store = makeStore(false);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // Seeding from the loop counter makes a failing book repeatable from the seed in the
        // message. That holds within one build: how the distribution draws numbers, and in which
        // order the arguments of a call are evaluated, is up to the library and the compiler.
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must be at least 1. below(10) == 0 reads as one time in ten.
        auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::vector<Transaction> book;
        const int count = 1 + below(300);
        for (int i = 0; i < count; ++i) {
            // Runs from 50 days before 1 May to 49 days after it, plus a part of a day, and so
            // reaches from March into June.
            Date date = thisMonth(1).addingSeconds((below(100) - 50) * 86'400.0 + below(86'400));
            // About one entry in ten is moved to an edge: the first second of May, or one or two
            // seconds before June. Random dates would hardly ever land there.
            if (below(10) == 0) date = below(2) ? monthStart : nextMonthStart.addingSeconds(-1 - below(2));
            // Amounts run from 0.01 to 5000.00, drawn as whole cents and then divided. The type is
            // drawn apart from the category, so odd pairs such as income under Rent occur as well.
            Transaction t = entry(below(2) ? TransactionType::income : TransactionType::expense, "Entry",
                                  categories[static_cast<std::size_t>(below(static_cast<int>(categories.size())))],
                                  (1 + below(500'000)) / 100.0, date);
            if (below(20) == 0) t.currencyCode = "USD";  // the book is in Australian dollars
            if (below(20) == 0) t.isDeleted = true;
            book.push_back(t);
        }
        std::vector<Invoice> invoices;
        for (int i = below(6); i > 0; --i) {
            // Due dates lie from 30 days back to 29 days ahead, and either 0 or 50 is paid. On a
            // small total the 50 is more than the invoice, which makes overpaid invoices part of
            // the mix.
            Invoice owed = invoice("Client", (1 + below(300'000)) / 100.0, day(below(60) - 30), below(2) * 50.0);
            // The 6 is the length of statuses and has to grow with it, or a status added at the
            // end would never be drawn.
            owed.status = statuses[below(6)];
            if (below(4) == 0) owed.creditedAmount = (1 + below(20'000)) / 100.0;
            invoices.push_back(owed);
        }
        StoreTestAccess{*store}.setTransactions(book);
        StoreTestAccess{*store}.setInvoices(invoices);
        for (std::string_view metric : {"this_month_income", "this_month_expenses", "this_month_net", "money_owed"}) {
            const CalculationEvidence evidence = Insights(*store).getEvidenceForMetric(metric);
            double sum = 0;
            for (const EvidenceItem& item : evidence.items) sum += item.amount;
            // Adding hundreds of amounts in cents gathers small binary errors, so the sum is
            // rounded to money before it is compared with the figure.
            EXPECT_DOUBLE_EQ(roundMoney(sum), evidence.summaryValue) << metric << ", seed " << seed;
        }
    }
}

TEST_F(InsightsTest, UnknownMetricGivesNeutralEvidence) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions({earned("Sales", 100, thisMonth(2))});
    // The leading space in " income" shows that names are not trimmed, although their case is
    // ignored. The store holds an income of 100, so a name wrongly taken for the income metric
    // would not come out as $0.
    for (std::string_view name : {"cash", " income", "Safe_To_Spend"}) {
        const CalculationEvidence e = Insights(*store).getEvidenceForMetric(name);
        EXPECT_EQ(e.metricName, name);
        EXPECT_DOUBLE_EQ(e.summaryValue, 0);
        EXPECT_EQ(e.formattedValue, "$0");
        EXPECT_EQ(e.formulaExplanation, "Calculation details");
        EXPECT_TRUE(e.items.empty());
    }
}

// ---- Attention ----------------------------------------------------------------------------------

TEST_F(InsightsTest, UnusualChargeNeedsTwentyPerCentAndTenMore) {
    struct Case {
        std::vector<double> olderAmounts;
        // The charge dated yesterday, which is compared with the typical amount of the older ones.
        double latest;
        // No value means that no item may be raised for the case.
        std::optional<std::string> title;
        std::optional<std::string> detail;
    };
    // Both limits are inclusive: 60 against 50 is exactly 1.2 times and exactly 10 more, and it
    // counts. In the row with 40 and 60 the typical amount is 50, so 65 is 15 higher. In the last
    // row, picking the largest charge instead of the newest would compare 70 with 50 and raise an
    // item. The title rounds to whole dollars while the detail shows cents.
    const Case cases[] = {
        {{50, 50}, 70, "Gym is $20 higher than usual", "Latest charge was $70.00 vs typical $50.00."},
        {{50, 50}, 59, std::nullopt, std::nullopt},  // only 9 more
        {{50, 50}, 60, "Gym is $10 higher than usual", "Latest charge was $60.00 vs typical $50.00."},
        {{100, 100}, 115, std::nullopt, std::nullopt},  // 15 more but only 1.15 times
        {{40, 60}, 65, "Gym is $15 higher than usual", "Latest charge was $65.00 vs typical $50.00."},
        {{70, 50}, 50, std::nullopt, std::nullopt},  // the newest is the latest, not the largest
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        std::vector<Transaction> book;
        book.push_back(paid("Gym", c.latest, day(-1)));
        // Older charges are placed 30 and 60 days back, so the book is stored newest first.
        for (std::size_t i = 0; i < c.olderAmounts.size(); ++i)
            book.push_back(paid("Gym", c.olderAmounts[i], day(-30 * static_cast<int>(i + 1))));
        StoreTestAccess{*store}.setTransactions(book);
        const auto item = withPriority(Insights(*store).getAttentionCandidates(), 3);
        ASSERT_EQ(item.has_value(), c.title.has_value()) << c.latest;
        // A case without an item ends here; its absence was already checked above.
        if (!item) continue;
        EXPECT_EQ(item->title, *c.title);
        EXPECT_EQ(item->detail, *c.detail);
        EXPECT_EQ(item->actionLabel, "View Activity");
        EXPECT_EQ(item->actionTarget, "activity");
    }
}

TEST_F(InsightsTest, TitleGroupsIgnoreCaseAndTheirLatestIsTheNewestFirstInStoredOrder) {
    auto store = makeStore(false);
    // Two charges at the same instant: the first in stored order is the latest, so the typical
    // amount is 50 and the rise 30. Taking the other one would give no item at all.
    const Date sameInstant = day(-1);
    // The income of 1000 under the same title must stay out of the group, since it is not a
    // charge.
    StoreTestAccess{*store}.setTransactions({paid("GYM", 80, sameInstant), paid("gym", 50, sameInstant),
                                             paid("Gym", 50, day(-40)), earned("Gym", 1000, day(-2))});
    const auto item = withPriority(Insights(*store).getAttentionCandidates(), 3);
    ASSERT_TRUE(item);
    // The title keeps the spelling of the latest charge, which here tells GYM apart from the two
    // other spellings.
    EXPECT_EQ(item->title, "GYM is $30 higher than usual");
}

TEST_F(InsightsTest, BigCategoryThresholdAndOther) {
    struct Case {
        std::vector<Transaction> book;
        std::optional<std::string> title;
    };
    // The limit is a monthly total of 300, reached by the sum 100.10 + 199.90 and missed by
    // 299.99. "Other" is passed over even when it is the largest: in the last row it has 900 and
    // Meals with 650 is reported. A large amount last month does not count.
    const Case cases[] = {
        {{spent("Travel", 100.10, thisMonth(1)), spent("Travel", 199.90, thisMonth(2))},
         "Travel spending reached $300 this month"},
        {{spent("Travel", 299.99, thisMonth(1))}, std::nullopt},
        {{spent("Other", 5000, thisMonth(1))}, std::nullopt},
        {{spent("Travel", 500, lastMonth(20))}, std::nullopt},
        {{spent("Owner Drawings", 3000, thisMonth(1))}, std::nullopt},  // money taken out is not spending
        {{spent("Travel", 400, thisMonth(1)), spent("Meals", 650, thisMonth(2)), spent("Other", 900, thisMonth(3))},
         "Meals spending reached $650 this month"},
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        StoreTestAccess{*store}.setTransactions(c.book);
        const auto item = withPriority(Insights(*store).getAttentionCandidates(), 4);
        ASSERT_EQ(item.has_value(), c.title.has_value()) << c.title.value_or("(none)");
        if (!item) continue;
        EXPECT_EQ(item->title, *c.title);
        EXPECT_EQ(item->detail, "Largest variable expense category so far.");
        EXPECT_EQ(item->actionTarget, "activity");
    }
    StoreTestAccess{*store}.setTransactions({spent("Travel", 300, thisMonth(1))});
    // The button names the category, so its text changes with the data, unlike the fixed labels of
    // the other kinds of item.
    EXPECT_EQ(withPriority(Insights(*store).getAttentionCandidates(), 4)->actionLabel, "View Travel transactions");
}

TEST_F(InsightsTest, RepeatingChargeNotYetInComingUp) {
    auto store = makeStore(false);
    // Two charges under one title, differing only in case, are enough for the suggestion. It shows
    // the title as the newer charge spells it.
    StoreTestAccess{*store}.setTransactions({paid("gym club", 30, day(-2)), paid("Gym Club", 30, day(-32))});
    auto item = withPriority(Insights(*store).getAttentionCandidates(), 5);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "gym club looks like a monthly bill");
    EXPECT_EQ(item->detail, "Paid 2 times but not in Coming Up yet. Add it to forecast cash flow.");
    EXPECT_EQ(item->actionLabel, "Add to Coming Up");
    EXPECT_EQ(item->actionTarget, "coming_up");

    // A recurring item of the same name in any case means the bill is already planned, so the
    // suggestion goes away.
    StoreTestAccess{*store}.setRecurringItems({recurring("GYM CLUB", 30, 1)});
    EXPECT_FALSE(withPriority(Insights(*store).getAttentionCandidates(), 5));
}

TEST_F(InsightsTest, RepetitivePatternQuestion) {
    struct Case {
        std::string merchant;
        std::vector<std::string> titles;
        std::vector<std::string> scheduled;
        std::optional<RepeatFrequency> answer;
    };
    // The merchant asked about is trimmed, but the stored titles are not: " gym club" fails to
    // match, and that leaves one payment where two are needed. A scheduled item with the same name
    // rules the answer out. So does a name of a single letter, even with two payments, and a blank
    // name matches nothing, not even blank titles.
    const Case cases[] = {
        {" Gym Club \n", {"gym club", "GYM CLUB"}, {}, RepeatFrequency::monthly},
        {"Gym Club", {"gym club", "gym club"}, {"GYM CLUB"}, std::nullopt},
        {"Gym Club", {"gym club"}, {}, std::nullopt},
        {"Gym Club", {" gym club", "gym club"}, {}, std::nullopt},  // stored titles are not trimmed
        {"g", {"g", "g"}, {}, std::nullopt},
        {"  ", {"", ""}, {}, std::nullopt},
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        std::vector<Transaction> book;
        // The payments of a case share one moment, so the number of matches decides the answer and
        // not the time between them.
        for (const auto& title : c.titles) book.push_back(paid(title, 20, day(-3)));
        StoreTestAccess{*store}.setTransactions(book);
        std::vector<RecurringItem> items;
        for (const auto& name : c.scheduled) items.push_back(recurring(name, 20, 5));
        StoreTestAccess{*store}.setRecurringItems(items);
        EXPECT_EQ(Insights(*store).detectRepetitivePattern(c.merchant), c.answer) << "'" << c.merchant << "'";
    }
    // Income with the same title counts as a payment too.
    StoreTestAccess{*store}.setRecurringItems({});
    StoreTestAccess{*store}.setTransactions(
        {paid("Gym", 20, day(-3)), entry(TransactionType::income, "Gym", "Refund: Fitness", 5, day(-2))});
    EXPECT_EQ(Insights(*store).detectRepetitivePattern("gym"), RepeatFrequency::monthly);
}

TEST_F(InsightsTest, MoneyOwedItemCountsInvoicesNotClients) {
    auto store = makeStore(false);
    // 120 + 80.40 = 200.40 is shown as $200. Both invoices belong to Acme, yet the text counts two
    // and names Acme twice.
    StoreTestAccess{*store}.setInvoices({invoice("Acme", 120, day(10)), invoice("Acme", 80.4, day(20))});
    auto item = withPriority(Insights(*store).getAttentionCandidates(), 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "$200 waiting in open receivables");
    EXPECT_EQ(item->detail, "2 clients pending (Acme, Acme).");
    EXPECT_EQ(item->actionLabel, "View Money Owed");
    EXPECT_EQ(item->actionTarget, "money_owed");

    // Once something is overdue, the item speaks of the overdue invoices alone: Acme's 120 is not
    // yet due and is left out, and 99.50 + 1 + 1 = 101.50 is shown as $102. Three are counted but
    // two are named, in stored order; by due date Delta would come before Gamma.
    StoreTestAccess{*store}.setInvoices({invoice("Acme", 120, day(10)), invoice("Beta", 99.5, day(-3)),
                                         invoice("Gamma", 1, day(-1)), invoice("Delta", 1, day(-2))});
    item = withPriority(Insights(*store).getAttentionCandidates(), 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "$102 in overdue invoices");
    EXPECT_EQ(item->detail, "3 clients past due date (Beta, Gamma).");

    StoreTestAccess{*store}.setInvoices({invoice("Beta", 10, day(-3))});
    EXPECT_EQ(withPriority(Insights(*store).getAttentionCandidates(), 1)->detail, "1 client past due date (Beta).");
}

TEST_F(InsightsTest, AttentionListComesMostUrgentFirst) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setInvoices({invoice("Acme", 120, day(10))});
    StoreTestAccess{*store}.setRecurringItems({recurring("Insurance", 75, 11)});  // due on the 11th, two days from now
    // The Gym charges raise two items at once: 70 against a typical 50 is unusual, and three
    // payments without a recurring item look like a monthly bill. Travel with 450 passes the limit
    // for a big category.
    StoreTestAccess{*store}.setTransactions({paid("Gym", 70, day(-1)), paid("Gym", 50, day(-31)),
                                             paid("Gym", 50, day(-61)), spent("Travel", 450, thisMonth(2))});
    const auto list = Insights(*store).getAttentionCandidates();
    std::vector<std::int64_t> priorities;
    for (const auto& c : list) priorities.push_back(c.priority);
    // The book is made to raise one item of each kind, so a missing, doubled or misplaced item
    // breaks the comparison. The indexes used below rely on this order.
    EXPECT_EQ(priorities, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list[1].title, "$75 is due in the next 7 days");
    EXPECT_EQ(list[1].detail, "Upcoming commitments landing this week.");
    EXPECT_EQ(list[1].actionLabel, "View Coming Up");
    EXPECT_EQ(list[1].actionTarget, "coming_up");
    EXPECT_EQ(list[4].title, "Gym looks like a monthly bill");

    // Emptying the three lists shows that no item is raised without data behind it.
    StoreTestAccess{*store}.setInvoices({});
    StoreTestAccess{*store}.setRecurringItems({});
    StoreTestAccess{*store}.setTransactions({});
    EXPECT_TRUE(Insights(*store).getAttentionCandidates().empty());
}

// ---- Duplicates ---------------------------------------------------------------------------------

TEST_F(InsightsTest, PotentialDuplicates) {
    struct Case {
        const char* name;
        Transaction stored;
        bool found;
    };
    Transaction deleted = entry(TransactionType::expense, "Coffee", "Meals", 4.50, day(0));
    deleted.isDeleted = true;
    // An entry is found when it lies within three days on either side, its amount differs by less
    // than a cent, and one title contains the other without regard to case. So 4.504 matches 4.50
    // and 4.51 does not, and "Cof" matches Coffee just as "Coffee shop" does. Whether it is income
    // or an expense makes no difference.
    const Case cases[] = {
        {"contains the new title, three days ago",
         entry(TransactionType::expense, "Coffee shop", "Meals", 4.50, day(-3)), true},
        {"four days ago", entry(TransactionType::expense, "Coffee shop", "Meals", 4.50, day(-4)), false},
        {"three days ahead", entry(TransactionType::expense, "COFFEE", "Meals", 4.50, day(3)), true},
        {"two cents more", entry(TransactionType::expense, "Coffee shop", "Meals", 4.52, day(-1)), false},
        {"one cent more", entry(TransactionType::expense, "Coffee shop", "Meals", 4.51, day(-1)), false},
        {"half a cent off, unrounded", entry(TransactionType::expense, "Coffee", "Meals", 4.504, day(-1)), true},
        {"contained in the new title", entry(TransactionType::expense, "Cof", "Meals", 4.50, day(-1)), true},
        {"income counts too", entry(TransactionType::income, "coffee", "Sales", 4.50, day(0)), true},
        {"other title", entry(TransactionType::expense, "Tea", "Meals", 4.50, day(0)), false},
        {"blank stored title", entry(TransactionType::expense, "  ", "Meals", 4.50, day(0)), false},
        {"deleted", deleted, false},
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        StoreTestAccess{*store}.setTransactions({c.stored});
        // The new title is given with spaces and a line break around it, so the cases also depend
        // on its being trimmed.
        EXPECT_EQ(Insights(*store).findPotentialDuplicates("  Coffee\n", 4.5, day(0), std::nullopt).size(),
                  c.found ? 1u : 0u)
            << c.name;
    }
}

TEST_F(InsightsTest, DuplicateSearchKeepsStoredOrderSkipsTheEditedEntryAndIgnoresBlankTitles) {
    auto store = makeStore(false);
    Transaction first = paid("Coffee shop", 4.5, day(-1));
    Transaction second = paid("coffee", 4.5, day(-2));
    Transaction third = paid("My coffee", 4.5, day(0));
    StoreTestAccess{*store}.setTransactions({first, paid("Tea", 4.5, day(0)), second, third});

    auto ids = [](const std::vector<Transaction>& list) {
        std::vector<Uuid> out;
        for (const auto& t : list) out.push_back(t.id);
        return out;
    };
    // The result follows stored order and not the dates, which here are one day back, two days
    // back and today. 4.499 is within a cent of 4.50.
    EXPECT_EQ(ids(Insights(*store).findPotentialDuplicates("coffee", 4.499, day(0))),
              (std::vector<Uuid>{first.id, second.id, third.id}));
    // The last argument is the id of the entry being edited. Without it the entry would be
    // reported as a duplicate of itself.
    EXPECT_EQ(ids(Insights(*store).findPotentialDuplicates("Coffee", 4.5, day(0), second.id)),
              (std::vector<Uuid>{first.id, third.id}));
    // A blank title would be "contained" in every title; it finds nothing.
    for (std::string_view blank : {"", "   ", "\n\t", "\u00a0"})
        EXPECT_TRUE(Insights(*store).findPotentialDuplicates(blank, 4.5, day(0)).empty()) << "'" << blank << "'";
}

TEST_F(InsightsTest, DuplicateDaysAreCalendarDays) {
    auto store = makeStore(false);
    // Three calendar days back, but fewer than 72 hours: 23:59 against 00:01 three days later.
    const Date late = Calendar::utc().date({2026, 5, 6, 23, 59, 0}).value();
    const Date early = Calendar::utc().date({2026, 5, 9, 0, 1, 0}).value();
    // This one is 72 hours and two minutes before the new entry but four calendar days back.
    // Counting full spans of 24 hours would give three and wrongly include it.
    const Date tooEarly = Calendar::utc().date({2026, 5, 5, 23, 59, 0}).value();
    StoreTestAccess{*store}.setTransactions({paid("Coffee", 4.5, late), paid("Coffee", 4.5, tooEarly)});
    const auto found = Insights(*store).findPotentialDuplicates("Coffee", 4.5, early);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date, late);
}

}  // namespace
}  // namespace vorstel::testing
