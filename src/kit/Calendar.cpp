#include "kit/Calendar.h"

#include "kit/IcuText.h"
#include "kit/Log.h"

#include <fmt/format.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorstel {
namespace {

bool isUnknownZone(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

// Builds the calendar for an adopted zone: proleptic Gregorian, root locale (no process locale),
// repeated wall times read as their first occurrence.
std::unique_ptr<icu::GregorianCalendar> makeGregorian(std::unique_ptr<icu::TimeZone> zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setGregorianChange(U_DATE_MIN, status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setLenient(true);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return calendar;
}

// Years that ICU's calendar arithmetic holds with room to spare (its moments reach about
// ±5.8 million years).
constexpr int kLargestYear = 5'000'000;

Date dateFromMillis(UDate millis) { return Date::fromUnixSeconds(millis / 1000.0); }

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

Calendar::Calendar(std::unique_ptr<icu::GregorianCalendar> calendar) : calendar_(std::move(calendar)) {}

Calendar::Calendar(const Calendar& other) : calendar_(other.calendar_->clone()) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) calendar_.reset(other.calendar_->clone());
    return *this;
}

Calendar::~Calendar() = default;

Result<Calendar, std::string> Calendar::make(std::string_view timeZoneId) {
    // ICU answers an id it does not know with a zone called "Etc/Unknown" (behaving as UTC) rather
    // than an error; a book must never quietly drift to UTC, so that answer is a failure here.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icutext::toUnicode(timeZoneId)));
    if (!zone || isUnknownZone(*zone)) return makeFailure(fmt::format("Unknown time zone \"{}\"", timeZoneId));
    auto calendar = makeGregorian(std::move(zone));
    if (!calendar) return makeFailure(fmt::format("Could not make a calendar for time zone \"{}\"", timeZoneId));
    return Calendar(std::move(calendar));
}

Calendar Calendar::utc() {
    if (auto named = make("UTC")) return std::move(named).value();
    // Without time-zone data ICU still knows GMT, which is the same clock.
    auto calendar = makeGregorian(std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
    assert(calendar && "a UTC calendar needs no time-zone data");
    return Calendar(std::move(calendar));
}

Calendar Calendar::systemCurrent() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    if (!zone || isUnknownZone(*zone)) {
        log::warning("[Calendar]", "the host's time zone is unknown; using UTC");
        return utc();
    }
    auto calendar = makeGregorian(std::move(zone));
    if (!calendar) {
        log::warning("[Calendar]", "could not make a calendar in the host's time zone; using UTC");
        return utc();
    }
    return Calendar(std::move(calendar));
}

std::string Calendar::timeZoneId() const {
    icu::UnicodeString id;
    calendar_->getTimeZone().getID(id);
    return icutext::toUtf8(id);
}

std::unique_ptr<icu::GregorianCalendar> Calendar::workingCopy(Date date) const {
    // ICU calendars keep their fields as mutable state, so every operation works on its own copy.
    std::unique_ptr<icu::GregorianCalendar> copy(calendar_->clone());
    double seconds = date.unixSeconds();
    if (std::isnan(seconds)) {
        log::warning("[Calendar]", "date is not a number; using the reference date");
        seconds = Date::kUnixToReference;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A lenient calendar clamps moments beyond its range (including infinities) instead of failing.
    copy->setTime(seconds * 1000.0, status);
    return copy;
}

Calendar::DateComponents Calendar::components(Date date) const {
    auto copy = workingCopy(date);
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    // The extended year counts through zero (0 = 1 BC), as the text forms do.
    c.year = copy->get(UCAL_EXTENDED_YEAR, status);
    c.month = copy->get(UCAL_MONTH, status) + 1;
    c.day = copy->get(UCAL_DATE, status);
    c.hour = copy->get(UCAL_HOUR_OF_DAY, status);
    c.minute = copy->get(UCAL_MINUTE, status);
    c.second = copy->get(UCAL_SECOND, status);
    return c;
}

std::string Calendar::dayText(Date date) const {
    const DateComponents parts = components(date);
    return fmt::format("{:04}-{:02}-{:02}", parts.year, parts.month, parts.day);
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
    if (c.year < -kLargestYear || c.year > kLargestYear) return std::nullopt;
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month)) return std::nullopt;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    std::unique_ptr<icu::GregorianCalendar> copy(calendar_->clone());
    copy->clear();
    copy->set(UCAL_EXTENDED_YEAR, c.year);
    copy->set(UCAL_MONTH, c.month - 1);
    copy->set(UCAL_DATE, c.day);
    copy->set(UCAL_HOUR_OF_DAY, c.hour);
    copy->set(UCAL_MINUTE, c.minute);
    copy->set(UCAL_SECOND, c.second);
    copy->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = copy->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return dateFromMillis(millis);
}

int Calendar::julianDay(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    return workingCopy(date)->get(UCAL_JULIAN_DAY, status);
}

Date Calendar::startOfJulianDay(int julianDay, Date fallback) const {
    // With every other field cleared, the day's wall time is midnight. Midnight itself may be
    // skipped by a daylight-saving change; the skipped-time rule then gives the first moment that
    // exists on that day.
    std::unique_ptr<icu::GregorianCalendar> copy(calendar_->clone());
    copy->clear();
    copy->set(UCAL_JULIAN_DAY, julianDay);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = copy->getTime(status);
    if (U_FAILURE(status)) {
        log::warning("[Calendar]", "day {} lies outside the calendar's range", julianDay);
        return fallback;
    }
    return dateFromMillis(millis);
}

Date Calendar::startOfDay(Date date) const { return startOfJulianDay(julianDay(date), date); }

Date Calendar::startOfMonth(Date date) const {
    return startOfJulianDay(julianDay(date) - (components(date).day - 1), date);
}

Date Calendar::startOfYear(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    const int dayOfYear = workingCopy(date)->get(UCAL_DAY_OF_YEAR, status);
    return startOfJulianDay(julianDay(date) - (dayOfYear - 1), date);
}

Date Calendar::startOfWeek(Date date, int firstWeekday) const {
    if (firstWeekday < 1 || firstWeekday > 7) firstWeekday = 1;
    const int daysBack = (weekday(date) - firstWeekday + 7) % 7;
    // Step back over whole calendar days, not through wall-clock arithmetic, so that a wall time
    // skipped on the target day cannot push the answer into the following day.
    return startOfJulianDay(julianDay(date) - daysBack, date);
}

int Calendar::weekday(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    return workingCopy(date)->get(UCAL_DAY_OF_WEEK, status);
}

Calendar::WeekOfYear Calendar::weekOfYear(Date date) const {
    auto copy = workingCopy(date);
    UErrorCode status = U_ZERO_ERROR;
    WeekOfYear week;
    week.yearForWeek = copy->get(UCAL_YEAR_WOY, status);
    week.week = copy->get(UCAL_WEEK_OF_YEAR, status);
    return week;
}

int Calendar::daysInMonth(int year, int month) const {
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return kLengths[month - 1];
}

int Calendar::daysInMonth(Date date) const {
    const DateComponents c = components(date);
    return daysInMonth(c.year, c.month);
}

Date Calendar::adding(Date date, int field, int amount) const {
    auto copy = workingCopy(date);
    UErrorCode status = U_ZERO_ERROR;
    // A count of the unit being added, before and after: whole days, months since year 0 or years.
    auto position = [field](icu::GregorianCalendar& calendar, UErrorCode& error) -> std::int64_t {
        const std::int64_t year = calendar.get(UCAL_EXTENDED_YEAR, error);
        if (field == UCAL_MONTH) return year * 12 + calendar.get(UCAL_MONTH, error);
        if (field == UCAL_EXTENDED_YEAR) return year;
        if (field == UCAL_MINUTE) return static_cast<std::int64_t>(std::floor(calendar.getTime(error) / 60000.0));
        return calendar.get(UCAL_JULIAN_DAY, error);
    };
    const std::int64_t before = position(*copy, status);
    // ICU adds days, months and years keeping the wall-clock time, and pins the day of the month.
    copy->add(static_cast<UCalendarDateFields>(field), amount, status);
    const UDate millis = copy->getTime(status);
    // Near the ends of its range a lenient ICU calendar clamps or wraps without an error, so the
    // result is checked against the count it should have reached.
    const std::int64_t after = position(*copy, status);
    if (U_FAILURE(status) || after != before + amount) {
        log::warning("[Calendar]", "adding {} to field {} leaves the calendar's range", amount, field);
        return date;
    }
    return dateFromMillis(millis);
}

Date Calendar::addingDays(Date date, int days) const { return adding(date, UCAL_DATE, days); }
Date Calendar::addingMonths(Date date, int months) const { return adding(date, UCAL_MONTH, months); }
Date Calendar::addingYears(Date date, int years) const { return adding(date, UCAL_EXTENDED_YEAR, years); }
Date Calendar::addingMinutes(Date date, int minutes) const { return adding(date, UCAL_MINUTE, minutes); }

bool Calendar::isSameDay(Date a, Date b) const {
    const DateComponents x = components(a);
    const DateComponents y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool Calendar::isSameMonth(Date a, Date b) const {
    const DateComponents x = components(a);
    const DateComponents y = components(b);
    return x.year == y.year && x.month == y.month;
}

bool Calendar::isSameYear(Date a, Date b) const { return components(a).year == components(b).year; }

int Calendar::wholeDaysBetween(Date from, Date to) const {
    // Local Julian day numbers count calendar days in this zone, whatever a day's length in hours.
    const std::int64_t days = std::int64_t{julianDay(to)} - julianDay(from);
    // Only moments millions of years apart could exceed an int.
    return int(std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace vorstel
