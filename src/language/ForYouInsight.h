#pragma once
// ForYouInsight: the one "For You" observation of the home and insights screens, a short card about
// the most pressing thing in the books right now, chosen by a fixed chain of rules (no model).
//
// The rules, the first that applies gives the card (money written with the book's sign, "$" in AUD
// and USD books; "%.0f" rounds to whole units, "%.2f" to cents):
//   1. upcoming appointments today (one begun earlier today counts), earliest first:
//      "<n> appointment(s) today — A & B +<n-2> more." / "$<sum> in expected revenue." or, with
//      nothing to earn, "Check your schedule.";
//   2. upcoming appointments after now and within 7 calendar days, worth more than 0:
//      "<n> appointment(s) this week." / "$<sum> in expected revenue.";
//   3. bills due in the next 7 days above 0: "$<bills> is scheduled to go out next week.";
//   4. the first recurring income item: "$<amount> is expected from <name>.";
//   5. with 2 or more transactions, the first of the first five whose amount is at least 1.25 times
//      and at least 10 above the learnt typical amount of its title: "<title> is higher than usual
//      this month." / "Recorded at $<amount> compared to typical $<typical>.";
//   6. with 4 or more transactions, the first of Software, Supplies, Fuel, Meals, Travel whose
//      expenses this calendar month reach 200 and are at least a quarter above its monthly average
//      over the previous three calendar months (over those of the three from the month of the books'
//      earliest entry on), when it has expenses in at least one of them: "<category> spending is
//      running higher than usual." / "Total <category> expenses reached $<total> this month.";
//   7. expenses grouped by capitalised title, groups in order of first appearance: the first of 3 or
//      more that no recurring item names (ignoring case): "<title> looks monthly.".
// Otherwise no card. Rules 6 and 7 read the compact records (the months' sums and the counts of
// each title), reading the list only up to the newest expense of a group that qualifies.
//
// Thread-safety: main thread (reads the learning memory).

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/NewestFirstView.h"
#include "kit/Uuid.h"
#include "model/Appointment.h"
#include "model/CompactTransactions.h"
#include "model/RecurringItem.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AccountingStore;
class LearningMemoryEngine;

struct ForYouInsight {
    Uuid id;
    std::string headline;
    std::string explanation;
    std::string category;  // the kind of card: "Appointments", "Upcoming Out", ...
    std::optional<std::string> actionLabel;
};

// What the card is chosen from. `transactions` in the screen's order, newest first (the store's
// active ones read in place, or a list of them); `upcomingBills7d` as the caller totalled the
// bills of the next seven days.
struct ForYouInputs {
    double upcomingBills7d = 0;
    NewestFirstView<Transaction> transactions;
    const std::vector<RecurringItem>& recurringItems;
    const std::vector<Appointment>& appointments;
    // The compact records of `transactions` (the store's activeRecords()), which rules 6 and 7
    // read; made from `transactions` when not given.
    const CompactTransactions* records = nullptr;
};

// At most one card; empty when there is nothing to say.
std::vector<ForYouInsight> generateForYouInsights(const ForYouInputs& inputs, const LearningMemoryEngine& learning,
                                                  Date now, const Calendar& calendar, std::string_view moneySign);

// The card over the open books: their active transactions, recurring items, appointments, bills of
// the next seven days, clock, calendar and money sign.
std::vector<ForYouInsight> generateForYouInsights(const AccountingStore& books, const LearningMemoryEngine& learning);

}  // namespace vorstel
