#pragma once
// The dates of a report: a range of whole days (`ReportRange`), the period a person picks
// (`ReportPeriod`, stored with saved reports) and the comparison beside it (`ReportCompare`) turned
// into ranges, and the two cash-flow classes (`CashClass`). Pure values: nothing here reads the
// books. Calendar questions go through the injected Calendar (the user's zone); texts through the
// user's locale.
//
// Thread-safety: plain values and functions, any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "model/SavedReport.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// Whole days, inclusive at both ends. `start` and `end` are the first instant of their day when
// made through `make`; a decoded range keeps the stored instants. A range ending before its start
// contains no date.
struct ReportRange {
    static constexpr std::string_view codingName = "ReportRange";

    Date start;
    Date end;

    // Both ends moved to the start of their day; never checked or reordered.
    static ReportRange make(Date start, Date end, const Calendar& calendar);
    // The widest range the books can hold: 1 January 0001 to 31 December 9999.
    static Date earliest(const Calendar& calendar);
    static Date latest(const Calendar& calendar);
    // From the earliest day to the day of `date`: a figure as at that day.
    static ReportRange upTo(Date date, const Calendar& calendar);

    // True when the day of `date` lies between the two ends.
    bool contains(Date date, const Calendar& calendar) const;
    // The same span just before: the months before for a run of whole months (July → June, a
    // quarter → the quarter before), otherwise as many days ending the day before `start`.
    ReportRange previous(const Calendar& calendar) const;
    // One calendar year earlier (29 February becomes 28 February).
    ReportRange previousYear(const Calendar& calendar) const;
    // "1 Jul 2025 – 31 Jul 2025" in en_AU: each day in the locale's day, short month, year form.
    std::string summary(const Calendar& calendar, const std::string& localeId) const;

    template <class Fields>
    void coding(Fields& f) {
        f.required("start", start);
        f.required("end", end);
    }

    bool operator==(const ReportRange&) const = default;
};

// A day in the locale's three-field form ("1 Jul 2025" in en_AU), as report titles write it.
std::string reportDayText(Date date, const Calendar& calendar, const std::string& localeId);

// The range a period covers at `now`; `custom` only for ReportPeriod::custom (this month without
// one). The financial year runs 1 July to 30 June for every business.
ReportRange periodRange(ReportPeriod period, Date now, const std::optional<ReportRange>& custom,
                        const Calendar& calendar);

// The comparison range of `range`: nothing for none.
std::optional<ReportRange> compareRange(ReportCompare compare, const ReportRange& range, const Calendar& calendar);

// Which journal entries count as financing (they touch an equity account) and which as operating
// (all others). There is no investing class.
enum class CashClass { operating, financing };

std::string_view cashClassText(CashClass cash);
std::optional<CashClass> cashClassFromText(std::string_view text);

// A day test without calendar work per date: dates from `from` (inclusive) up to `until`
// (exclusive), the same days a ReportRange contains. The engine tests every journal date with it.
struct DaySpan {
    Date from;
    Date until;

    static DaySpan of(const ReportRange& range, const Calendar& calendar);
    bool contains(Date date) const { return date >= from && date < until; }
};

}  // namespace vorstel
