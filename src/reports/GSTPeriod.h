#pragma once
// A GST quarter (`GSTPeriod`): whole days from `start` (the first instant of its first day) to
// `end` (the first instant of its last day; the whole last day belongs to the period), with the
// label, due date and in-progress state the GST page shows. Quarters run January–March,
// April–June, July–September and October–December. Periods made from report ranges follow the
// same convention.
//
// Thread-safety: plain values and functions, any thread.

#include "engines/CountryTaxSystem.h"
#include "kit/Calendar.h"
#include "kit/Date.h"

#include <optional>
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
    // When the quarter's return is due under the book's tax system, at local midnight:
    //   Australia       day 28 of the month after the quarter, except that October–December is due
    //                   on 28 February;
    //   United Kingdom  one month and seven days after the quarter: day 7 of the second month after
    //                   it (31 March is due 7 May).
    // Nothing for Nepal and the United States: their dates are set by the tax office for the filing
    // period and by each state, not by the quarter (dueDateUnknownNote says so). A date the
    // calendar cannot build falls back to one month after `end`.
    std::optional<Date> dueDate(const Calendar& calendar, CountryTaxSystem system) const;
    // Through the quarter's last day; finished from the following midnight.
    bool inProgress(Date now, const Calendar& calendar) const;

    bool operator==(const GSTPeriod&) const = default;
};

}  // namespace vorstel
