// The book-level groups: recurring dates, safe to spend, owner money kept out of trading figures.

#include "evaluation/FinancialRegressionSuite.h"

#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "model/RecurringItem.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <cmath>

namespace vorstel {

namespace {

// A recurring expense with no due date; the values are fixed and valid, so make() cannot refuse.
RecurringItem recurringExpense(std::string name, double amount, std::int64_t day, RepeatFrequency frequency,
                               std::string category) {
    return RecurringItem::make(Uuid::random(), std::move(name), amount, TransactionType::expense, day,
                               std::move(category), std::string(rawValue(frequency)), std::nullopt)
        .value();
}

// Goes through noon and then back to the start of the day: in some zones the clocks skip midnight
// on a changeover day, while noon is there to be found.
Date dayStart(const Calendar& calendar, int year, int month, int day) {
    // Every date asked for here exists in every zone's calendar.
    return calendar.startOfDay(calendar.date(Calendar::DateComponents{year, month, day, 12, 0, 0}).value());
}

// The comparison is strict, so a difference equal to the tolerance fails, and so does a NaN
// figure, since a comparison with NaN is false.
bool within(double value, double expected, double tolerance) { return std::fabs(value - expected) < tolerance; }

}  // namespace

// Asks the recurring items directly, with no store and no use of the clock. The ranges are fixed
// dates in 2026, so the day of the run does not change the counts.
EvaluationMetricResult FinancialRegressionSuite::evaluateRecurringCalculations() {
    const Calendar& calendar = services_.calendar;
    EvaluationTally tally;

    const RecurringItem subscription =
        recurringExpense("Software Subscription", 50, 15, RepeatFrequency::monthly, "Other");
    const RecurringItem cleaning = recurringExpense("Cleaning", 100, 1, RepeatFrequency::weekly, "Other");
    const RecurringItem rent = recurringExpense("Rent", 1200, 31, RepeatFrequency::monthly, "Other");

    const Date marchStart = dayStart(calendar, 2026, 3, 1);
    const Date marchEnd = dayStart(calendar, 2026, 3, 31);
    const Date februaryStart = dayStart(calendar, 2026, 2, 1);
    // 2026 is not a leap year, so this is the month's last day. Another year here could need 29.
    const Date februaryEnd = dayStart(calendar, 2026, 2, 28);

    const auto monthly = subscription.occurrences(marchStart, marchEnd, calendar).size();
    tally.check(monthly == 1, "PASS: Monthly bill has exactly 1 occurrence in March",
                "FAIL: Monthly bill expected 1 occurrence, got " + std::to_string(monthly));

    const auto weeks = cleaning.occurrences(marchStart, marchEnd, calendar).size();
    const double committed = roundMoney(static_cast<double>(weeks) * 100.0);
    // A weekly item falls 4 or 5 times in a 31-day month, which gives 4 x 100 = 400 or 5 x 100 =
    // 500. Both ends of the band therefore have to be allowed.
    tally.check(committed >= 400 && committed <= 500,
                "PASS: Weekly bill committed amount $" + evaluationNumber(committed) + " is accurate for ~4-5 weeks",
                "FAIL: Weekly bill committed amount $" + evaluationNumber(committed) + " unexpected");

    // Day 31 does not exist in February, so the count is 1 only if the item is pulled back to the
    // 28th and the range's last day counts as inside. Skipping short months would give 0.
    const auto monthEnd = rent.occurrences(februaryStart, februaryEnd, calendar).size();
    tally.check(monthEnd == 1, "PASS: Month-end day 31 clamps to Feb 28 successfully",
                "FAIL: Feb month-end recurrence failed, got " + std::to_string(monthEnd));

    // The number passed to finish() equals the count of check() calls above it, here 3. Keep the
    // two in step when a check is added or removed.
    return tally.finish("Recurring Date Calculations", 3);
}

// Follows one set of books through the whole sum: 5000 in less 1000 out is 4000 cash; less the 400
// tax reserve, the 200 safety buffer and the 500 bill due within 30 days, 2900 is left.
EvaluationMetricResult FinancialRegressionSuite::evaluateSafeToSpendInvariants() {
    const Date now = services_.clock.now();
    auto store = makeStore();
    EvaluationTally tally;

    // The business is read back after each update, so the next edit starts from what the store
    // holds and not from an older copy. The rate is written after the country, so 0.1 stands even
    // if a change of country brings its own rate.
    Business business = store->currentBusiness();
    business.country = "Australia";
    static_cast<void>(SettingsOperations(*store).updateBusiness(business));
    business = store->currentBusiness();
    business.incomeTaxReserveRate = 0.1;
    static_cast<void>(SettingsOperations(*store).updateBusiness(business));
    business = store->currentBusiness();
    business.safetyBuffer = 200;
    static_cast<void>(SettingsOperations(*store).updateBusiness(business));

    static_cast<void>(TransactionOperations(*store).addTransaction(
        Transaction(Uuid::random(), "Client Project", 5000, TransactionType::income, "Sales", now)));
    static_cast<void>(TransactionOperations(*store).addTransaction(
        Transaction(Uuid::random(), "Supplies", 1000, TransactionType::expense, "Supplies", now, true)));
    // Due ten days from today: once in the 30-day window on every day of the year, since the next
    // time falls at least 28 days later and the one before at least 18 days ago. A fixed day of the
    // month would leave the window on the day after it in 31-day months.
    const int dueDay = services_.calendar.components(services_.calendar.addingDays(now, 10)).day;
    static_cast<void>(TransactionOperations(*store).addRecurring(
        recurringExpense("Software Sub", 500, dueDay, RepeatFrequency::monthly, "Other")));

    const SafeToSpendBreakdown breakdown = BookFigures(*store).safeToSpendBreakdown(30);

    tally.check(within(breakdown.businessCashAvailable, 4000, 0.01),
                "PASS: Business cash available calculated correctly ($4000)",
                "FAIL: Business cash expected 4000, got " + evaluationNumber(breakdown.businessCashAvailable));
    // 400 is 10% of the 4000 left after supplies. A reserve taken on the 5000 of income alone
    // would be 500 and fail.
    tally.check(within(breakdown.taxReserveAmount, 400, 0.01), "PASS: Tax reserve computed accurately at 10% ($400)",
                "FAIL: Tax reserve expected 400, got " + evaluationNumber(breakdown.taxReserveAmount));
    tally.check(within(breakdown.estimatedSafeToSpend, 2900, 0.01), "PASS: Safe to Spend invariant holds ($2900)",
                "FAIL: Safe to spend expected 2900, got " + evaluationNumber(breakdown.estimatedSafeToSpend));

    return tally.finish("Safe to Spend Invariants", 3);
}

// The injection is income by type and the draw is an expense by type, so reading the type alone
// would count both as trading. Each check needs both halves: recognised as owner money, and kept
// out of the operating figure.
EvaluationMetricResult FinancialRegressionSuite::evaluateEquitySeparation() {
    const Date now = services_.clock.now();
    auto store = makeStore();
    EvaluationTally tally;

    const Transaction injection(Uuid::random(), "Owner Injection", 2000, TransactionType::income, "Owner Contribution",
                                now);
    const Transaction draw(Uuid::random(), "Owner Draw", 500, TransactionType::expense, "Owner Draw", now);
    static_cast<void>(TransactionOperations(*store).addTransaction(injection));
    static_cast<void>(TransactionOperations(*store).addTransaction(draw));

    // The values as built are asked, not the store's copies.
    tally.check(injection.isOwnerContribution() && !injection.isOperatingRevenue(),
                "PASS: Owner contribution correctly isolated from operating revenue",
                "FAIL: Owner contribution was not isolated");
    tally.check(draw.isOwnerDraw() && !draw.isOperatingExpense(),
                "PASS: Owner draw correctly isolated from operating expenses", "FAIL: Owner draw was not isolated");

    return tally.finish("Equity vs Operating Isolation", 2);
}

}  // namespace vorstel
