#pragma once
// RecurringItem: an income or expense that falls due again and again (or once) on a known
// schedule, and the rules that place it in a window of days. The store's bills-coming-due figures,
// the assistant's upcoming-commitment calculations and the coming-up list ask each item on which
// days it falls; the coming-up list also shows its schedule line.
//
// How the two placing fields are used, by frequency as read (see repeatFrequency):
//
//   frequency     with a due date                      without a due date
//   one time      once, on the due date                the first day-of-month date from the window start
//   weekly        every 7 days from the due date       every 7 days from the first matching weekday (*)
//   fortnightly   every 14 days from the due date      every 14 days from the first matching weekday (*)
//   monthly       due date ignored: by day of month    every month on dayOfMonth, cut to the month's end
//   yearly        every year on the due date's day     every year on January dayOfMonth, cut to 28
//
//   (*) dayOfMonth picks the weekday: 1-7 are Sunday-Saturday, 8-14 again, and so on (9 is Monday).
//
// Stepping from a due date adds each step to the previous date, so a yearly item due on 29 February
// moves to the 28th for good after the first year. Every date produced is the start of a day in the
// caller's calendar; both window ends are whole days, inclusive.
//
// dayOfMonth is refused outside 1...31 when an item is made; a stored value outside that range (an
// older file, an edit) is read as the nearest of 1 or 31, so a 0 never places the item in the
// previous month.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class Calendar;

enum class RecurringItemError {
    amountNotFinite,
    dayOfMonthOutOfRange,
};

std::string description(RecurringItemError error);

struct RecurringItem {
    static constexpr std::string_view codingName = "RecurringItem";

    Uuid id;
    std::string name;
    double amount = 0;  // each occurrence, in the books' currency; stored as given, never rounded
    TransactionType type = TransactionType::expense;
    std::int64_t dayOfMonth = 1;
    std::string category;
    std::string frequency = std::string(rawValue(RepeatFrequency::monthly));  // a RepeatFrequency raw value
    std::optional<Date> dueDate;  // the anchor of one-time, weekly, fortnightly and yearly items

    RecurringItem() = default;

    // Stores the values as given; refuses an amount that is not finite and a day of the month
    // outside 1...31.
    static Result<RecurringItem, RecurringItemError> make(Uuid id, std::string name, double amount,
                                                          TransactionType type, std::int64_t dayOfMonth,
                                                          std::string category, std::string frequency,
                                                          std::optional<Date> dueDate);

    // The frequency read from its stored text, exactly; any other text reads as monthly.
    RepeatFrequency repeatFrequency() const;
    void setRepeatFrequency(RepeatFrequency value);

    // dayOfMonth as the schedule rules read it: limited to 1...31.
    int effectiveDayOfMonth() const;

    // The days from `start` to `end` (both whole days, inclusive) on which the item falls,
    // ascending. Empty when `start` is on a later day than `end`. An anchored walk starts at the due
    // date however long ago, but jumps to the window in whole steps.
    std::vector<Date> occurrences(Date start, Date end, const Calendar& calendar) const;
    // The same days, handed to `visit` one at a time without building a list; the walk ends early
    // when `visit` returns false. A window of any length costs no memory beyond one date.
    void forEachOccurrence(Date start, Date end, const Calendar& calendar,
                           const std::function<bool(Date)>& visit) const;
    // How many days of the window the item falls on.
    std::size_t occurrenceCount(Date start, Date end, const Calendar& calendar) const;

    // The first day on or after `day` on which the item falls when placed by dayOfMonth alone;
    // the due date is ignored for every frequency.
    Date nextOccurrence(Date day, const Calendar& calendar) const;

    // amount × the number of occurrences in the window, rounded to cents.
    double totalDue(Date start, Date end, const Calendar& calendar) const;

    // One line such as "Feb 3 · Weekly": the next date (or the day of this month) written "MMM d"
    // in the user's locale, then " · " and the stored frequency text as it is.
    std::string scheduleDisplay(const Calendar& calendar, Date now, const std::string& localeId) const;

    bool operator==(const RecurringItem&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.required("amount", amount);
        f.required("type", type);
        f.required("dayOfMonth", dayOfMonth);
        f.required("category", category);
        f.required("frequency", frequency);
        f.optional("dueDate", dueDate);
    }
};

}  // namespace vorstel
