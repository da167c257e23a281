#pragma once
// The locale-dependent texts of the date field, from ICU with the locale passed in: weekday
// symbols, the first day of the week, dates written from a field skeleton, and day numbers in the
// locale's digits. Nothing here reads the process locale.

#include <string>
#include <string_view>
#include <vector>

#include "kit/Date.h"

namespace vorstel {

struct CalendarLocale {
    // The one- or two-letter weekday symbols ("S", "M", "T", …), Sunday first; always seven.
    static std::vector<std::string> veryShortWeekdaySymbols(const std::string& localeId);
    // The locale's first day of the week: 1 = Sunday ... 7 = Saturday.
    static int firstWeekday(const std::string& localeId);
    // The date written with the locale's best pattern for an ICU field skeleton: "dMMMy" gives
    // "14 Dec 2026" or "Dec 14, 2026"; "MMMMy" gives "December 2026". The locale decides order and
    // punctuation.
    static std::string formatSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                                      std::string_view timeZoneId);
    // A whole number in the locale's digits, without grouping.
    static std::string number(int value, const std::string& localeId);
};

}  // namespace vorstel
