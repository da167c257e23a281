/*
 * Converts Bikram Sambat dates to Gregorian ones by counting days from a fixed anchor, the first
 * day of the table's first year. The table of month lengths drives both the check of a date and
 * the count, and its first and last keys give the supported range.
 */
#include "engines/BikramSambat.h"

#include <numeric>

namespace vorstel {

const std::map<int, BikramSambat::MonthLengths>& BikramSambat::monthDays() {
    // The count in toGregorian needs consecutive years without a gap, since a missing row would
    // shift the dates after it.
    static const std::map<int, MonthLengths> table{
        {2070, {31, 31, 31, 32, 31, 31, 29, 30, 30, 29, 30, 30}},
        {2071, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2072, {31, 32, 31, 32, 31, 30, 30, 29, 30, 29, 30, 30}},
        {2073, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31}},
        {2074, {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2075, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2076, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30}},
        {2077, {31, 32, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2078, {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2079, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
        {2080, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30}},
        {2081, {31, 31, 32, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2082, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2083, {31, 31, 32, 31, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2084, {31, 31, 32, 31, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2085, {31, 32, 31, 32, 30, 31, 30, 30, 29, 30, 30, 30}},
        {2086, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2087, {31, 31, 32, 31, 31, 31, 30, 30, 29, 30, 30, 30}},
        {2088, {30, 31, 32, 32, 30, 31, 30, 30, 29, 30, 30, 30}},
        {2089, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
        {2090, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
    };
    return table;
}

BikramSambat::YearRange BikramSambat::supportedYears() {
    const auto& table = monthDays();
    return YearRange{table.begin()->first, table.rbegin()->first};
}

bool BikramSambat::looksLikeBSYear(int year) { return supportedYears().contains(year); }

std::optional<Date> BikramSambat::toGregorian(int year, int month, int day, const Calendar& calendar) {
    const auto& table = monthDays();
    const auto row = table.find(year);
    if (row == table.end()) return std::nullopt;
    // The month must be checked before it indexes the lengths below.
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    const MonthLengths& lengths = row->second;
    if (day > lengths[month - 1]) return std::nullopt;

    // Days since the anchor: whole earlier years, then whole earlier months, then the days before
    // this one. 2070-02-01 gives 0 + 31 + 0 = 31, which is 15 May 2013; 2071-01-01 gives 365,
    // which is 14 April 2014.
    int offset = 0;
    for (auto it = table.begin(); it != row; ++it) offset += std::accumulate(it->second.begin(), it->second.end(), 0);
    offset += std::accumulate(lengths.begin(), lengths.begin() + (month - 1), 0);
    // Day 1 adds nothing, because the anchor is itself the first of a month.
    offset += day - 1;

    const auto anchor = calendar.date(anchorGregorian);
    if (!anchor) return std::nullopt;
    return calendar.addingDays(*anchor, offset);
}

}  // namespace vorstel
