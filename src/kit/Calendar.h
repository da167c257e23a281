#pragma once
// Calendar: the Gregorian calendar in one time zone, answering the day, month and year questions
// of the books (start of a day, weekday, month lengths, adding days, months and years).
//
// The time zone is always injected. `systemCurrent()` is the one place that reads the host's zone;
// the application calls it once at start and hands the result to whoever needs a calendar, and
// tests name their zone. The calendar is proleptic Gregorian (no Julian dates before 1582), the same
// as the text forms in DateCoding.
//
// A Calendar is a value: copies are independent. Its const operations keep no shared scratch
// state, so one Calendar may be read from several threads at once.
//
// Wall times that a daylight-saving change skips are read with the offset before the change
// (02:30 on a spring-forward day at 02:00 is 03:30); wall times that occur twice are read as their
// first occurrence. So the start of a day is always the first moment of that day, even in a zone
// whose clocks jump at midnight.

#include "kit/Date.h"
#include "kit/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// ICU's namespace is versioned ("icu_72"); uversion.h names it without pulling in the calendar.
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class GregorianCalendar;
U_NAMESPACE_END

namespace vorstel {

class Calendar {
public:
    // Wall-clock parts of a moment in the calendar's zone. month 1-12, day 1-31, hour 0-23.
    struct DateComponents {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;

        friend bool operator==(const DateComponents&, const DateComponents&) = default;
    };

    // A calendar in the named IANA zone ("Australia/Sydney", "UTC"); fails with a message for an
    // id the time-zone data does not know.
    static Result<Calendar, std::string> make(std::string_view timeZoneId);
    static Calendar utc();
    // The host's zone (UTC when the host's zone cannot be determined). Call once and inject.
    static Calendar systemCurrent();

    // Copies clone the underlying calendar; there is no moved-from empty state.
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    std::string timeZoneId() const;

    // Seconds are whole; a moment's fraction of a second is dropped.
    DateComponents components(Date date) const;
    // The day that holds `date`, written "2025-06-30": Gregorian, ASCII digits, whatever the
    // person's locale (the form of files, logs and exports).
    std::string dayText(Date date) const;
    // The moment with these wall-clock parts; nothing when the parts name no real date or time
    // (month 13, 30 February, hour 24, minute 60, second 60) or a year beyond ±5,000,000.
    std::optional<Date> date(const DateComponents& components) const;

    Date startOfDay(Date date) const;
    // The first moment of the month and of the year that hold `date`.
    Date startOfMonth(Date date) const;
    Date startOfYear(Date date) const;
    // The first moment of the week that holds `date`, weeks beginning on `firstWeekday`
    // (1 = Sunday ... 7 = Saturday; other values count as Sunday).
    Date startOfWeek(Date date, int firstWeekday = 1) const;

    // 1 = Sunday ... 7 = Saturday.
    int weekday(Date date) const;
    // The week of the year that holds `date` and the year that week belongs to (around New Year a
    // week may belong to the year before or after), by the calendar's own week rules.
    struct WeekOfYear {
        int yearForWeek = 0;
        int week = 0;
        friend auto operator<=>(const WeekOfYear&, const WeekOfYear&) = default;
    };
    WeekOfYear weekOfYear(Date date) const;
    // 28-31; 0 when the month is not 1-12.
    int daysInMonth(int year, int month) const;
    int daysInMonth(Date date) const;

    // Calendar arithmetic keeps the wall-clock time across daylight-saving changes. Months and
    // years clamp the day to the target month's length (31 January + 1 month = 28 or 29 February;
    // 29 February 2024 + 1 year = 28 February 2025). A result that would leave the calendar's
    // range (millions of years away) cannot be formed: the input comes back and a warning is logged.
    Date addingDays(Date date, int days) const;
    Date addingMonths(Date date, int months) const;
    Date addingYears(Date date, int years) const;
    Date addingMinutes(Date date, int minutes) const;

    bool isSameDay(Date a, Date b) const;
    bool isSameMonth(Date a, Date b) const;
    bool isSameYear(Date a, Date b) const;

    // Whole calendar days from the day of `from` to the day of `to`, counted between the starts
    // of the two days; negative when `to` is earlier. A 23- or 25-hour day still counts as one.
    int wholeDaysBetween(Date from, Date to) const;

private:
    explicit Calendar(std::unique_ptr<icu::GregorianCalendar> calendar);

    // A fresh copy set to `date`, for one operation.
    std::unique_ptr<icu::GregorianCalendar> workingCopy(Date date) const;
    Date adding(Date date, int field, int amount) const;
    // Local Julian day number: a count of calendar days in this zone.
    int julianDay(Date date) const;
    // The first moment of a local Julian day; `fallback` (logged) if the calendar cannot form it.
    Date startOfJulianDay(int julianDay, Date fallback) const;

    std::unique_ptr<icu::GregorianCalendar> calendar_;
};

}  // namespace vorstel
