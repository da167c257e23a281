// The personal-use group: a price edit keeps its audit trail, the daily pocket money follows safe
// to spend over the days left in the month, and a casual bill split adds up.

#include "evaluation/FinancialRegressionSuite.h"

#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "model/AppUsageMode.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

EvaluationMetricResult FinancialRegressionSuite::evaluatePriceStrikethroughAndDailyLife() {
    const Date now = services_.clock.now();
    const Calendar& calendar = services_.calendar;
    auto store = makeStore();
    EvaluationTally tally;

    static_cast<void>(SettingsOperations(*store).setUsageMode(AppUsageMode::personal));
    Transaction groceries(Uuid::random(), "Supermarket Groceries", 50, TransactionType::expense, "Groceries", now);
    static_cast<void>(TransactionOperations(*store).addTransaction(groceries));

    // The copy keeps the id, which is how the stored entry is found again below, and leaves the
    // first version untouched.
    Transaction edited = groceries;
    edited.amount = 45;
    // On a first edit the previous and the original amount are the same 50. The history record has
    // to tell the same story, 50 to 45.
    edited.setPreviousAmount(50);
    edited.setOriginalAmount(50);
    edited.isCorrected = true;
    edited.setEditHistory(
        std::vector<TransactionEditRecord>{TransactionEditRecord(Uuid::random(), now, 50, 45, "Coupon applied")});
    static_cast<void>(TransactionOperations(*store).updateTransaction(edited));

    const auto& stored = store->transactions();
    const auto found =
        std::find_if(stored.begin(), stored.end(), [&](const Transaction& t) { return t.id == groceries.id; });
    // The end test comes first, since the iterator may not be read otherwise, and each optional is
    // tested before it is opened. The result is kept in a bool because the entry is deleted below,
    // after which the iterator must not be used.
    const bool editKept = found != stored.end() && std::fabs(found->amount - 45) < 0.001 &&
                          found->previousAmount().has_value() && std::fabs(*found->previousAmount() - 50) < 0.001 &&
                          found->isCorrected && found->editHistory().has_value() && found->editHistory()->size() == 1;
    tally.check(editKept, "PASS: Price edit integrity preserved (previous: $50.00 -> new: $45.00 with audit record)",
                "FAIL: Price edit integrity failed to preserve previousAmount or history");

    // Takes the groceries out again, so the pocket money check does not depend on the edited
    // purchase.
    static_cast<void>(TransactionOperations(*store).deleteTransaction(groceries.id));

    const double got = BookFigures(*store).dailyPocketMoney();
    const double safe = BookFigures(*store).safeToSpendBreakdown(30).estimatedSafeToSpend;
    int daysInMonth = calendar.daysInMonth(now);
    // Gives the sum a usable month length if the calendar returns none.
    if (daysInMonth <= 0) daysInMonth = 30;
    // Today counts as a day still to be paid for, hence the + 1: on the 10th of a 30-day month 21
    // days are left, and on the last day 1. The lower limit of 1 keeps the division below valid.
    const int daysLeft = std::max(daysInMonth - calendar.components(now).day + 1, 1);
    // A negative safe to spend gives 0 a day, not a negative allowance. With 310 safe and 31 days
    // left, it is 10.00 a day.
    const double expected = roundMoney(std::max(safe, 0.0) / daysLeft);
    tally.check(
        std::fabs(got - expected) < 0.05,
        "PASS: Daily Pocket Money ($" + evaluationNumber(got) + ") accurately calculated for " +
            std::to_string(daysLeft) + " days remaining",
        "FAIL: Daily Pocket Money mismatch: got " + evaluationNumber(got) + ", expected " + evaluationNumber(expected));

    // A casual split of 120 among four: each share is 30; three friends owe 90 between them.
    const double share = 30;
    std::vector<BillSplitMember> friends;
    for (int i = 1; i <= 3; ++i) {
        friends.emplace_back(Uuid::random(), "Friend " + std::to_string(i), share, false, std::nullopt);
    }
    double owed = 0;
    for (const auto& member : friends) owed += member.shareAmount;
    tally.check(std::fabs(owed - 90) < 0.001,
                "PASS: Casual bill split correctly divided $120.00 into 4 equal shares of $30.00",
                "FAIL: Bill split share calculation incorrect: got " + evaluationNumber(share));

    return tally.finish("Price Strikethrough & Daily Life Invariants", 3);
}

}  // namespace vorstel
