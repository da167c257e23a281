#pragma once
// Bikram Sambat (BS) dates: the calendar some Nepalese bank statements are dated in. Its month
// lengths vary from year to year and come from a table, so only the years of the table can be
// turned into Gregorian dates. Thread-safe: the table is built once, on first use, and only read.

#include "kit/Calendar.h"
#include "kit/Date.h"

#include <array>
#include <map>
#include <optional>

namespace vorstel {

class BikramSambat {
public:
    BikramSambat() = delete;

    // Lengths of the twelve months of each table year, month 1 first.
    using MonthLengths = std::array<int, 12>;

    struct YearRange {
        int first = 0;  // both ends included
        int last = 0;
        bool contains(int year) const { return year >= first && year <= last; }
    };

    // BS year -> its month lengths; exactly the years 2070 to 2090.
    static const std::map<int, MonthLengths>& monthDays();

    // The Gregorian day on which BS 2070-01-01 falls: 14 April 2013 (a day, not a moment).
    static constexpr Calendar::DateComponents anchorGregorian{2013, 4, 14};

    // 2070...2090, the years of monthDays().
    static YearRange supportedYears();

    static bool looksLikeBSYear(int year);

    // The start of the Gregorian day matching BS year-month-day in the calendar's time zone, or
    // nothing when the date lies outside the table or does not exist. Whole days are added through
    // the calendar, so the answer stays at local midnight across daylight-saving changes.
    static std::optional<Date> toGregorian(int year, int month, int day, const Calendar& calendar);
};

}  // namespace vorstel
