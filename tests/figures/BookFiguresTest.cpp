/*
 * Checks the figures worked out from a book: cash and where it comes from, income, expenses, tax
 * reserve, upcoming bills, safe to spend and daily pocket money. Tests place records straight into
 * the store, adjust the business profile, and then read through a BookFigures built on the spot,
 * so that each reading follows the store as it stands. The date tests set the fixture's clock
 * first, because windows and days left are counted from it. The later tests cover refused settings
 * and the JSON form of the breakdown.
 */
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "store/settings/SettingsOperations.h"
#include "support/StoreTestAccess.h"

#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

class BookFiguresTest : public FiguresFixture {
protected:
    // Cash 5000 (opening 1000 + sales 4000), reserve 20 % of 4000 = 800, buffer 500; each test adds
    // bills of 2500.
    void makeWorkedExample() {
        // Transactions are put in directly, while the buffer and opening balance go through the
        // real settings operation and its checks.
        StoreTestAccess{*store}.setTransactions({income(4000, "Sales")});
        FinancialSettingsChange change;
        change.safetyBuffer = 500;
        change.openingBalance = 1000;
        // A failed assertion here leaves only this helper, not the test that called it, which then
        // goes on with a half-built example.
        ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings(change).ok());
    }
};

// Closes the explanation when cash is only estimated from the ledger. The line break at its start
// belongs to the expected text.
const std::string kNote = "\n\u26A0\uFE0F Note: Starting cash is estimated from ledger activity.";

// Traces the whole formula: 5000 cash - 800 reserve - 2500 bills - 500 buffer = 1200. With an
// opening balance set, nothing is estimated, so the explanation has no note and the notice stays
// empty.
TEST_F(BookFiguresTest, SafeToSpendWorkedExampleReadsAsTheFormula) {
    makeWorkedExample();
    StoreTestAccess{*store}.setBills({postedBill(2500, day(10))});

    const SafeToSpendBreakdown b = BookFigures(*store).safeToSpendBreakdown(30);
    EXPECT_DOUBLE_EQ(b.businessCashAvailable, 5000);
    EXPECT_EQ(b.cashProvenance, CashProvenanceSource::userConfirmedOpeningBalance);
    EXPECT_DOUBLE_EQ(b.taxReserveAmount, 800);
    // This is the income tax reserve rate of 20 %, not Australia's 10 % GST rate, although the tax
    // system is named on the next line.
    EXPECT_DOUBLE_EQ(b.taxRateUsed, 0.2);
    EXPECT_EQ(b.taxSystem, "Australia");
    EXPECT_DOUBLE_EQ(b.upcomingBillsAmount, 2500);
    EXPECT_EQ(b.upcomingBillsHorizonDays, 30);
    EXPECT_DOUBLE_EQ(b.safetyBufferAmount, 500);
    EXPECT_DOUBLE_EQ(b.estimatedSafeToSpend, 1200);
    EXPECT_FALSE(b.isEstimated);
    EXPECT_FALSE(b.provenanceNotice.has_value());
    EXPECT_EQ(b.calculatedAt, clock->now());
    // The terms are joined by the true minus sign U+2212. Negative amounts use a plain hyphen
    // instead, as in "-$150" in the shortfall test.
    EXPECT_EQ(b.explanation,
              "Safe to Spend ($1200) = Available Cash ($5000) \u2212 Estimated Tax Reserve (20% = $800) \u2212 "
              "Upcoming Bills next 30d ($2500) \u2212 Safety Buffer ($500)");
    // Called without a horizon, the figure agrees with the 30-day breakdown.
    EXPECT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), 1200);
}

// Only the country changes, and the amounts stay at 1200 and 5000: the reserve does not follow the
// country's sales tax rate. Nepal is written "Rs " here, without the full stop that its currency
// symbol has elsewhere.
TEST_F(BookFiguresTest, ExplanationUsesTheBooksSymbolButKeepsDollarsForDollarBooks) {
    makeWorkedExample();
    StoreTestAccess{*store}.setBills({postedBill(2500, day(10))});
    struct Case {
        std::string country;
        std::string opening;
    };
    const Case cases[] = {
        {"United Kingdom", "Safe to Spend (\u00A31200) = Available Cash (\u00A35000)"},
        {"Nepal", "Safe to Spend (Rs 1200) = Available Cash (Rs 5000)"},
        {"United States", "Safe to Spend ($1200) = Available Cash ($5000)"},
        {"Australia", "Safe to Spend ($1200) = Available Cash ($5000)"},
    };
    for (const Case& c : cases) {
        changeBusiness([&](Business& b) { b.country = c.country; });
        const auto b = BookFigures(*store).safeToSpendBreakdown(30);
        // Compares just the opening of the text, as long as the expected part, since the remaining
        // terms are covered by the worked example.
        EXPECT_EQ(b.explanation.substr(0, c.opening.size()), c.opening) << c.country;
        EXPECT_EQ(b.taxSystem, c.country);
    }
}

// With neither accounts nor an opening balance, cash comes from the ledger and counts as estimated
// even at zero. The reserve still states its 20 % rate.
TEST_F(BookFiguresTest, EmptyBookIsAnEstimatedZeroWithTheNote) {
    const auto b = BookFigures(*store).safeToSpendBreakdown(30);
    EXPECT_DOUBLE_EQ(b.businessCashAvailable, 0);
    EXPECT_EQ(b.cashProvenance, CashProvenanceSource::calculatedFromLedger);
    EXPECT_TRUE(b.isEstimated);
    EXPECT_DOUBLE_EQ(b.estimatedSafeToSpend, 0);
    EXPECT_EQ(b.explanation,
              "Safe to Spend ($0) = Available Cash ($0) \u2212 Estimated Tax Reserve (20% = $0) \u2212 Upcoming Bills "
              "next 30d ($0) \u2212 Safety Buffer ($0)" +
                  kNote);
    // A separate and longer text than the note in the explanation; both appear when the figure is
    // an estimate.
    EXPECT_EQ(b.provenanceNotice,
              "Estimated from recorded transactions. Set an opening cash balance or link a business account for "
              "exact bank reconciliation.");
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalIncome(), 0);
    EXPECT_DOUBLE_EQ(BookFigures(*store).netProfit(), 0);
}

// 100 - 250 leaves cash at -150. The cash keeps its sign, while safe to spend stops at zero
// instead of going negative.
TEST_F(BookFiguresTest, ShortfallGivesZeroAndNegativeCashShowsItsSign) {
    StoreTestAccess{*store}.setTransactions({income(100, "Sales"), spend(250, "Supplies")});
    const auto b = BookFigures(*store).safeToSpendBreakdown(30);
    EXPECT_DOUBLE_EQ(b.businessCashAvailable, -150);
    EXPECT_DOUBLE_EQ(b.estimatedSafeToSpend, 0);
    EXPECT_EQ(b.explanation.rfind("Safe to Spend ($0) = Available Cash (-$150) ", 0), 0u) << b.explanation;
}

// Takes the sources away one at a time on a single book, so each step shows which source comes
// next. The ledger and the opening balance of 250 are there from the start and must not leak into
// the account figure.
TEST_F(BookFiguresTest, CashPositionPrefersAccountsThenOpeningBalanceThenLedger) {
    auto account = [](double balance, bool archived) {
        FinancialAccount a;
        a.id = Uuid::random();
        a.name = "Cheque";
        a.balance = balance;
        // An account counts as archived as soon as this field is set; the date itself does not
        // matter, so a default one will do.
        if (archived) a.archivedAt = Date{};
        return a;
    };
    auto line = [](ReconciliationState state) {
        ReconciliationItem item;
        item.id = Uuid::random();
        item.state = state;
        return item;
    };
    // Paid from the owner's own pocket, so it is an expense that never lowered the business's
    // cash.
    Transaction paidPersonally = spend(15, "Supplies");
    paidPersonally.paymentSource = PaymentSource::personal;
    StoreTestAccess{*store}.setTransactions({income(100, "Sales"), spend(40, "Supplies"), paidPersonally});
    changeBusiness([](Business& b) { b.openingBalance = 250; });

    // The archived 999 is left out, so cash is the 1200.5 of the open account alone.
    StoreTestAccess{*store}.setFinancialAccounts({account(1200.5, false), account(999, true)});
    StoreTestAccess{*store}.setReconciliationItems(
        {line(ReconciliationState::matched), line(ReconciliationState::manuallyConfirmed)});
    EXPECT_EQ(BookFigures(*store).currentBusinessCashPosition(),
              (CashPosition{1200.5, CashProvenanceSource::reconciledBankAccounts, true, false}));

    // One line in any of these states beside a matched one is enough to lose the reconciled mark.
    // The figure still counts as coming from the bank accounts.
    for (auto open : {ReconciliationState::suggestedMatch, ReconciliationState::unmatched,
                      ReconciliationState::transfer, ReconciliationState::excluded}) {
        StoreTestAccess{*store}.setReconciliationItems({line(ReconciliationState::matched), line(open)});
        const auto position = BookFigures(*store).currentBusinessCashPosition();
        EXPECT_EQ(position.provenance, CashProvenanceSource::reconciledBankAccounts);
        EXPECT_FALSE(position.isReconciled);
    }

    // With nothing but an archived account left, cash is 0 and still comes from the accounts. It
    // does not fall back to the opening balance, so having an account record at all decides the
    // source.
    StoreTestAccess{*store}.setFinancialAccounts({account(999, true)});
    EXPECT_EQ(BookFigures(*store).currentBusinessCashPosition().cash, 0);
    EXPECT_EQ(BookFigures(*store).currentBusinessCashPosition().provenance,
              CashProvenanceSource::reconciledBankAccounts);

    // Without accounts: personal-funds spending is added back to 100 − 55.
    StoreTestAccess{*store}.setFinancialAccounts({});
    // 250 opening + 100 income - 55 spending + 15 paid personally = 310.
    EXPECT_EQ(BookFigures(*store).currentBusinessCashPosition(),
              (CashPosition{310, CashProvenanceSource::userConfirmedOpeningBalance, false, false}));

    changeBusiness([](Business& b) { b.openingBalance.reset(); });
    // The same sum without the opening 250 leaves 60, and only now is the position marked as an
    // estimate.
    EXPECT_EQ(BookFigures(*store).currentBusinessCashPosition(),
              (CashPosition{60, CashProvenanceSource::calculatedFromLedger, false, true}));
}

// The refund is entered as income but taken off expenses: 200 - 50 = 150, which makes the profit
// 1000 - 150 = 850. The deductible total stays at 200, so the refund does not reduce it.
TEST_F(BookFiguresTest, RefundLowersExpensesNotIncome) {
    Transaction supplies = spend(200, "Supplies");
    supplies.isTaxDeductible = true;
    StoreTestAccess{*store}.setTransactions({income(1000, "Sales"), supplies, income(50, "Refund: Supplies")});
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalIncome(), 1000);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalExpenses(), 150);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalDeductible(), 200);
    EXPECT_DOUBLE_EQ(BookFigures(*store).netProfit(), 850);
}

TEST_F(BookFiguresTest, OwnerMoneyIsCashButNeitherProfitNorTaxable) {
    Transaction supplies = spend(200, "Supplies");
    supplies.isTaxDeductible = true;
    Transaction draw = spend(300, "Owner Drawings");
    draw.isTaxDeductible = true;  // marked by mistake: still no deduction
    Transaction foreignCapital = income(7000, "Capital injection");
    foreignCapital.currencyCode = "USD";
    StoreTestAccess{*store}.setTransactions(
        {income(1000, "Sales"), income(5000, "Owner Contribution"), draw, supplies, foreignCapital});

    // Income holds sales and the contribution, 1000 + 5000; the 7000 in US dollars is left out.
    // Expenses likewise include the draw, 200 + 300.
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalIncome(), 6000);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalExpenses(), 500);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalDeductible(), 200);
    // Owner money is taken off both sides before the difference: (6000 - 5000) - (500 - 300) =
    // 800.
    EXPECT_DOUBLE_EQ(BookFigures(*store).netProfit(), 800);
    // A contribution in another currency is not taken off dollar income.
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalOwnerContributions(), 5000);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalOwnerDraws(), 300);
    // 20 % of 1000 taxable income less 200 deductible. Counting the contribution or the draw would
    // change this 160.
    EXPECT_DOUBLE_EQ(BookFigures(*store).taxReserved(), 160);
    // Cash does move with owner money: 6000 - 500 = 5500, far above the profit of 800.
    EXPECT_DOUBLE_EQ(BookFigures(*store).currentBusinessCashPosition().cash, 5500);
    const auto b = BookFigures(*store).safeToSpendBreakdown(30);
    EXPECT_DOUBLE_EQ(b.ownerContributions, 5000);
    EXPECT_DOUBLE_EQ(b.ownerDraws, 300);
    EXPECT_DOUBLE_EQ(b.taxReserveAmount, 160);
}

// Deductions exceed income by 400, and 20 % of that would be -80. The reserve stops at zero, since
// a negative one would raise the amount shown as safe to spend.
TEST_F(BookFiguresTest, TaxReserveIsNeverNegative) {
    Transaction supplies = spend(900, "Supplies");
    supplies.isTaxDeductible = true;
    StoreTestAccess{*store}.setTransactions({income(500, "Sales"), supplies});
    EXPECT_DOUBLE_EQ(BookFigures(*store).taxReserved(), 0);
}

// The window covers whole days, with today as the first: 7 days from 9 May end with the last
// moment of 15 May. Overdue bills count however old they are. A horizon of 0 or less still covers
// today, so 0 and 1 give the same window.
TEST_F(BookFiguresTest, UpcomingBillsWindowRunsFromTodayThroughTheLastDay) {
    // A time of day away from midnight, so a window counted in hours from now would end at another
    // moment than one counted in days.
    setNow(at(2026, 5, 9, 6, 13, 20));
    const Date now = clock->now();
    struct Case {
        const char* name;
        Date due;
        int days;
        double expected;
    };
    const Case cases[] = {
        {"three weeks overdue", at(2026, 4, 18), 7, 100},
        {"10:00 on the last day", at(2026, 5, 15, 10), 7, 100},
        {"just after midnight after the last day", at(2026, 5, 16, 0, 0, 1), 7, 0},
        {"late today, horizon 0", at(2026, 5, 9, 23, 59), 0, 100},
        {"late today, negative horizon", at(2026, 5, 9, 23, 59), -3, 100},
        {"tomorrow, horizon 0", at(2026, 5, 10, 0, 0, 1), 0, 0},
        {"tomorrow, horizon 1", at(2026, 5, 10, 0, 0, 1), 1, 0},
        {"tomorrow, horizon 2", at(2026, 5, 10, 0, 0, 1), 2, 100},
    };
    for (const Case& c : cases) {
        // Replaces the previous bills, so each case sees its own bill only.
        StoreTestAccess{*store}.setBills({postedBill(100, c.due)});
        EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(c.days, now), c.expected) << c.name;
    }
    StoreTestAccess{*store}.setBills({postedBill(100, at(2026, 4, 18))});
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBillsNext7Days(), 100);
    // The breakdown reports the horizon as it was asked for, even though the window treats -3 like
    // a single day.
    EXPECT_EQ(BookFigures(*store).safeToSpendBreakdown(-3).upcomingBillsHorizonDays, -3);
}

// Of the six bills only the one with 40 of 100 paid adds anything. Drafts, voided, archived and
// fully paid bills count for nothing. The overpaid bill counts as 0 and not as -15, which would
// have lowered the sum to 45.
TEST_F(BookFiguresTest, OnlyWhatIsStillOwedOnPostedBillsCounts) {
    setNow(at(2026, 5, 9, 6));
    Bill draft = postedBill(100, at(2026, 5, 10));
    draft.lifecycle = BillLifecycle::draft;
    Bill voided = postedBill(100, at(2026, 5, 10));
    voided.lifecycle = BillLifecycle::voided;
    Bill archived = postedBill(100, at(2026, 5, 10));
    archived.archived = true;
    StoreTestAccess{*store}.setBills({draft, voided, archived, postedBill(100, at(2026, 5, 10), 100),
                                      postedBill(100, at(2026, 5, 10), 40), postedBill(10, at(2026, 5, 10), 25)});
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(30, clock->now()), 60);
    EXPECT_DOUBLE_EQ(BookFigures(*store).billOutstanding(postedBill(10, at(2026, 5, 10), 25)), 0);
}

// The income item falls due on 12 May, inside all three windows except that its 999 is never
// added, which proves that only expenses count.
TEST_F(BookFiguresTest, RecurringExpensesCountByTheirDueDaysAndIncomeItemsDoNot) {
    setNow(at(2026, 5, 9, 6));
    StoreTestAccess{*store}.setRecurringItems({monthlyItem(300, 15), monthlyItem(999, 12, TransactionType::income)});
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(7, clock->now()), 300);   // 9 … 15 May
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(6, clock->now()), 0);     // 9 … 14 May
    // Sixty days from 9 May end on 7 July, so 15 July is already outside and two occurrences
    // remain.
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(60, clock->now()), 600);  // 15 May and 15 June
}

// Divides what is safe to spend by the days left in the month. On 16 May that is 31 - 16 + 1 = 16
// days, and 3100 / 16 = 193.75. Counting today keeps the divisor at 1 on the last day, so it
// cannot reach zero.
TEST_F(BookFiguresTest, DailyPocketMoneySpreadsOverTheDaysLeftIncludingToday) {
    changeBusiness([](Business& b) { b.openingBalance = 3100; });
    struct Case {
        Date now;
        double expected;
    };
    const Case cases[] = {
        {at(2026, 5, 31, 12), 3100},  // last day: all of it
        {at(2026, 5, 1, 12), 100},    // first of a 31-day month
        {at(2026, 5, 16, 12), 193.75},
        {at(2026, 2, 28, 12), 3100},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        EXPECT_DOUBLE_EQ(BookFigures(*store).dailyPocketMoney(), c.expected);
    }
}

// A custom rate of 0 for Nepal gives 0.13: zero counts as not set and the country's rate applies.
// Bills use the same rate as the book.
TEST_F(BookFiguresTest, RatesFollowTheProfileThenTheCountryAndTheUse) {
    struct Case {
        std::string country;
        std::optional<double> custom;
        double expected;
    };
    const Case cases[] = {
        {"Australia", std::nullopt, 0.10},    {"Nepal", std::nullopt, 0.13}, {"United Kingdom", std::nullopt, 0.20},
        {"United States", std::nullopt, 0.0}, {"Australia", 0.15, 0.15},     {"Nepal", 0.0, 0.13},
    };
    for (const Case& c : cases) {
        changeBusiness([&](Business& b) {
            b.country = c.country;
            b.customTaxRate = c.custom;
        });
        EXPECT_DOUBLE_EQ(BookFigures(*store).currentTaxRate(), c.expected) << c.country;
        EXPECT_DOUBLE_EQ(BookFigures(*store).billRate(), c.expected) << c.country;
    }

    // The income tax reserve has a rate of its own, unrelated to the sales tax rates above. It is
    // 0.2 for business use and 0 for personal use, but a rate set in the profile wins even in
    // personal use.
    EXPECT_DOUBLE_EQ(BookFigures(*store).incomeTaxReserveRate(), 0.2);
    EXPECT_EQ(BookFigures(*store).cashLabel(), "Available Business Cash");
    changeBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_DOUBLE_EQ(BookFigures(*store).incomeTaxReserveRate(), 0);
    EXPECT_EQ(BookFigures(*store).cashLabel(), "Available Cash");
    changeBusiness([](Business& b) { b.incomeTaxReserveRate = 0.3; });
    EXPECT_DOUBLE_EQ(BookFigures(*store).incomeTaxReserveRate(), 0.3);
}

// The 30 has no use set here and counts in both views: 500 + 30 for business, 70 + 30 for
// personal. In personal use the reserve drops to 0 along with its rate.
TEST_F(BookFiguresTest, SwitchingUseChangesWhichTransactionsCountAndSaves) {
    Transaction personal = income(70, "Salary / Wages");
    personal.usageMode = AppUsageMode::personal;
    Transaction business = income(500, "Sales");
    business.usageMode = AppUsageMode::business;
    StoreTestAccess{*store}.setTransactions({personal, business, income(30, "Other")});
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalIncome(), 530);

    ASSERT_TRUE(SettingsOperations(*store).setUsageMode(AppUsageMode::personal).ok());
    EXPECT_TRUE(BookFigures(*store).isPersonalMode());
    EXPECT_DOUBLE_EQ(BookFigures(*store).totalIncome(), 100);
    EXPECT_DOUBLE_EQ(BookFigures(*store).taxReserved(), 0);
    // Changing the setting only schedules the save, so the stored snapshot is read after
    // finishSaves has let it complete.
    EXPECT_TRUE(store->hasPendingSave());
    finishSaves();
    ASSERT_TRUE(storedSnapshot().has_value());
    ASSERT_TRUE(storedSnapshot()->currentBusiness.has_value());
    EXPECT_EQ(storedSnapshot()->currentBusiness->usageMode, AppUsageMode::personal);
}

// Rates are fractions, so a reserve of 20 is refused where 0.2 was meant. Values that are not
// finite get a refusal of their own, distinct from the range errors.
TEST_F(BookFiguresTest, FinancialSettingsRefuseWhatWouldBendTheFigures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        FinancialSettingsChange change;
        StoreRefusal refusal;
    };
    const Case cases[] = {
        {"negative buffer", {.safetyBuffer = -100}, StoreRefusal::negativeSafetyBuffer},
        {"buffer not a number", {.safetyBuffer = nan}, StoreRefusal::notFinite},
        {"reserve above 1", {.incomeTaxReserveRate = 20}, StoreRefusal::rateOutOfRange},
        {"negative reserve", {.incomeTaxReserveRate = -0.1}, StoreRefusal::rateOutOfRange},
        {"tax rate above 1", {.customTaxRate = 1.5}, StoreRefusal::rateOutOfRange},
        {"tax rate not a number", {.customTaxRate = nan}, StoreRefusal::notFinite},
        {"opening balance infinite",
         {.openingBalance = std::numeric_limits<double>::infinity()},
         StoreRefusal::notFinite},
        {"good buffer with a bad rate", {.safetyBuffer = 10, .customTaxRate = 2}, StoreRefusal::rateOutOfRange},
    };
    // A copy, taken so that every refusal can be checked to have left the whole profile unchanged.
    // It matters most for the last case, where a valid buffer comes with a bad rate: nothing is
    // applied, not even the good part.
    const Business before = store->currentBusiness();
    for (const Case& c : cases) {
        const auto result = SettingsOperations(*store).updateFinancialSettings(c.change);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
        EXPECT_EQ(store->currentBusiness(), before) << c.name;
    }
    // Refused changes schedule no save either. This has to be checked before the accepted change
    // below, which does.
    EXPECT_FALSE(store->hasPendingSave());

    // The bounds themselves are allowed: 0 for the tax rate and 1 for the reserve. The buffer is
    // rounded to cents, from 250.456 to 250.46.
    ASSERT_TRUE(
        SettingsOperations(*store)
            .updateFinancialSettings(
                {.safetyBuffer = 250.456, .openingBalance = 1000, .customTaxRate = 0, .incomeTaxReserveRate = 1})
            .ok());
    EXPECT_EQ(store->currentBusiness().safetyBuffer, 250.46);
    EXPECT_EQ(store->currentBusiness().incomeTaxReserveRate, 1.0);
    EXPECT_TRUE(store->hasPendingSave());
    // An unset field means "leave as it is", so emptying the buffer needs this flag. The opening
    // balance, not mentioned here, keeps its 1000.
    ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings({.clearSafetyBuffer = true}).ok());
    EXPECT_FALSE(store->currentBusiness().safetyBuffer.has_value());
    EXPECT_EQ(store->currentBusiness().openingBalance, 1000.0);
}

// The book has income but no opening balance, so the figure is an estimate and the optional notice
// is present among the coded keys.
TEST_F(BookFiguresTest, BreakdownCodesWithItsFieldNames) {
    StoreTestAccess{*store}.setTransactions({income(120, "Sales")});
    const SafeToSpendBreakdown b = BookFigures(*store).safeToSpendBreakdown(14);
    const auto encoded = json::encode(b);
    ASSERT_TRUE(encoded.ok());
    const json::Json& object = encoded.value();
    EXPECT_EQ(object.at("cashProvenance"), "Calculated from Recorded Business Transactions");
    EXPECT_TRUE(object.at("upcomingBillsHorizonDays").is_number_integer());
    // Fixes the number of keys, so a field added to the coded form has to be accounted for here.
    EXPECT_EQ(object.size(), 17u);
    const auto decoded = json::decode<SafeToSpendBreakdown>(object);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), b);

    // The notice may be missing or null; both read as having none.
    json::Json withoutNotice = object;
    withoutNotice.erase("provenanceNotice");
    ASSERT_TRUE(json::decode<SafeToSpendBreakdown>(withoutNotice).ok());
    EXPECT_FALSE(json::decode<SafeToSpendBreakdown>(withoutNotice).value().provenanceNotice.has_value());
    withoutNotice["provenanceNotice"] = nullptr;
    EXPECT_TRUE(json::decode<SafeToSpendBreakdown>(withoutNotice).ok());
    // A breakdown written before the GST/VAT owed was held back reads as owing none.
    json::Json older = object;
    // Set to 270 first to prove that the key is read at all; only then does the 0 after its
    // removal show the default.
    older["salesTaxOwedAmount"] = 270;
    ASSERT_EQ(json::decode<SafeToSpendBreakdown>(older).value().salesTaxOwedAmount, 270);
    older.erase("salesTaxOwedAmount");
    ASSERT_TRUE(json::decode<SafeToSpendBreakdown>(older).ok());
    EXPECT_EQ(json::decode<SafeToSpendBreakdown>(older).value().salesTaxOwedAmount, 0);

    json::Json withoutTime = object;
    withoutTime.erase("calculatedAt");
    EXPECT_FALSE(json::decode<SafeToSpendBreakdown>(withoutTime).ok());
    // Text in place of a boolean fails the decode; it is not converted.
    json::Json wrongKind = object;
    wrongKind["isEstimated"] = "yes";
    EXPECT_FALSE(json::decode<SafeToSpendBreakdown>(wrongKind).ok());
}

// The name of the enumerator is not accepted as input. Stored data holds the descriptive text, so
// changing that text would make earlier data unreadable.
TEST_F(BookFiguresTest, ProvenanceReadsOnlyItsRawTexts) {
    EXPECT_FALSE(json::decode<CashProvenanceSource>(json::Json("importedBankFeed")).ok());
    const auto feed = json::decode<CashProvenanceSource>(json::Json("Imported Bank Statement Feed"));
    ASSERT_TRUE(feed.ok());
    EXPECT_EQ(feed.value(), CashProvenanceSource::importedBankFeed);
    EXPECT_EQ(json::encode(CashProvenanceSource::userConfirmedOpeningBalance).value(),
              "User-Confirmed Business Cash Balance");
}

}  // namespace
}  // namespace vorstel::testing
