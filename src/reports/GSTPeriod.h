#pragma once
// A GST quarter (`GSTPeriod`): whole days from `start` (the first instant of its first day) to
// `end` (the first instant of its last day; the whole last day belongs to the period), with the
// label, due date and in-progress state the GST page shows. Quarters run January–March,
// April–June, July–September and October–December. Periods made from report ranges follow the
// same convention.
//
// Thread-safety: plain values and functions, any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"

#include <string>
#include <vector>

namespace vorstel {

struct GSTPeriod {
    Date start;
    Date end;

    // The `count` most recent calendar quarters at `now`, the current one first; none for a count
    // of 0 or less.
    static std::vector<GSTPeriod> recent(int count, Date now, const Calendar& calendar);

    // "Jan–Mar 2025" in English: the abbreviated months of start and end joined by an en dash,
    // then the end's year.
    std::string label(const Calendar& calendar, const std::string& localeId) const;
    // Day 28 of the month after the quarter's last day, at local midnight.
    Date dueDate(const Calendar& calendar) const;
    // Through the quarter's last day; finished from the following midnight.
    bool inProgress(Date now, const Calendar& calendar) const;

    bool operator==(const GSTPeriod&) const = default;
};

}  // namespace vorstel
