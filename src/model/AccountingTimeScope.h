#pragma once
// AccountingTimeScope: the reporting windows of the books (today, this week, ...). Stored as its
// raw value text; shown with displayTitle. What each window covers is worked out by whoever asks
// with the current time and calendar.

#include "kit/EnumRaw.h"

#include <array>
#include <string_view>

namespace vorstel {

enum class AccountingTimeScope { day, week, fortnight, month, year };

template <>
struct EnumRaw<AccountingTimeScope> {
    static constexpr std::array<EnumCase<AccountingTimeScope>, 5> cases{{
        {AccountingTimeScope::day, "Day"},
        {AccountingTimeScope::week, "Week"},
        {AccountingTimeScope::fortnight, "Fortnight"},
        {AccountingTimeScope::month, "Month"},
        {AccountingTimeScope::year, "Year"},
    }};
};

constexpr std::string_view displayTitle(AccountingTimeScope scope) {
    switch (scope) {
        case AccountingTimeScope::day: return "TODAY";
        case AccountingTimeScope::week: return "THIS WEEK";
        case AccountingTimeScope::fortnight: return "THIS FORTNIGHT";
        case AccountingTimeScope::month: return "THIS MONTH";
        case AccountingTimeScope::year: return "THIS YEAR";
    }
    return {};
}

}  // namespace vorstel
