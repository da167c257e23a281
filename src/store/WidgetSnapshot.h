#pragma once
// WidgetSnapshot: the headline figures the widget program shows, handed over through storage
// both programs can read, because the widget program never opens the books.
//
// JSON form (default record coding): one compact object with exactly these nine keys, all required;
// a missing key or a value of another type makes the whole snapshot unreadable.
//
//   safeToSpend         number   estimated safe to spend over the next 30 days
//   dailyPocketMoney    number   safe to spend spread over the days left in the month
//   thisMonthIncome     number   income of the current calendar month
//   thisMonthExpenses   number   expenses of the current calendar month
//   upcomingBillsCount  integer  recurring expense occurrences due in the next 30 days
//   upcomingBillsTotal  number   what those occurrences come to
//   isPersonalMode      bool     the open business is in personal use
//   currencySymbol      string   the books' currency symbol
//   lastUpdated         number   when the snapshot was built, seconds since 2001-01-01 UTC
//
// The figures are the accounting store's; upcomingBills() below is the one rule for the two bill
// figures, so that the count and the total always cover the same days.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "model/RecurringItem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct WidgetSnapshot {
    static constexpr std::string_view codingName = "VorstelWidgetSnapshot";

    double safeToSpend = 0;
    double dailyPocketMoney = 0;
    double thisMonthIncome = 0;
    double thisMonthExpenses = 0;
    std::int64_t upcomingBillsCount = 0;
    double upcomingBillsTotal = 0;
    bool isPersonalMode = false;
    std::string currencySymbol = "$";
    Date lastUpdated{};

    // What a reader shows when nothing readable is stored: zeros, business use, "$", now.
    static WidgetSnapshot defaultSnapshot(Date now);

    template <class Fields>
    void coding(Fields& f) {
        f.required("safeToSpend", safeToSpend);
        f.required("dailyPocketMoney", dailyPocketMoney);
        f.required("thisMonthIncome", thisMonthIncome);
        f.required("thisMonthExpenses", thisMonthExpenses);
        f.required("upcomingBillsCount", upcomingBillsCount);
        f.required("upcomingBillsTotal", upcomingBillsTotal);
        f.required("isPersonalMode", isPersonalMode);
        f.required("currencySymbol", currencySymbol);
        f.required("lastUpdated", lastUpdated);
    }

    bool operator==(const WidgetSnapshot&) const = default;
};

// The recurring expenses falling due in a window of days: how many occurrences, and their total.
struct UpcomingBills {
    std::int64_t count = 0;
    double total = 0;  // rounded to cents
};

// Every occurrence of every expense item from the day of `from` through the day `days` days later
// (both inclusive, in `calendar`). Income items do not count; an item due twice in the window
// counts twice, one due only after the window not at all.
UpcomingBills upcomingBills(const std::vector<RecurringItem>& items, Date from, const Calendar& calendar,
                            int days = 30);

}  // namespace vorstel
