#include "reports/ReportRange.h"

#include "kit/LocaleFormat.h"

namespace vorstel {
namespace {

// The first moment of day 1 of the month holding `date`.
Date firstOfMonth(Date date, const Calendar& calendar) { return calendar.startOfMonth(date); }

// The last day of the run of `months` months starting on the first day `first`: one addition of
// `months` months and −1 day.
Date lastDayAfterMonths(Date first, int months, const Calendar& calendar) {
    return calendar.addingDays(calendar.addingMonths(first, months), -1);
}

Date dayOf(int year, int month, int day, const Calendar& calendar) {
    // Every day of years 1 to 9999 exists in the proleptic Gregorian calendar.
    return calendar.date({year, month, day, 0, 0, 0}).value_or(Date{});
}

}  // namespace

ReportRange ReportRange::make(Date start, Date end, const Calendar& calendar) {
    return {calendar.startOfDay(start), calendar.startOfDay(end)};
}

Date ReportRange::earliest(const Calendar& calendar) { return dayOf(1, 1, 1, calendar); }
Date ReportRange::latest(const Calendar& calendar) { return dayOf(9999, 12, 31, calendar); }

ReportRange ReportRange::upTo(Date date, const Calendar& calendar) { return make(earliest(calendar), date, calendar); }

bool ReportRange::contains(Date date, const Calendar& calendar) const {
    const Date day = calendar.startOfDay(date);
    return !(day < start) && !(day > end);
}

ReportRange ReportRange::previous(const Calendar& calendar) const {
    const Date monthEnd = lastDayAfterMonths(firstOfMonth(end, calendar), 1, calendar);
    const auto startParts = calendar.components(start);
    if (startParts.day == 1 && calendar.isSameDay(end, monthEnd)) {
        const auto endParts = calendar.components(end);
        // Whole months from start to end as the calendar counts them (towards zero), plus one.
        int whole = (endParts.year - startParts.year) * 12 + (endParts.month - startParts.month);
        if (whole < 0) whole += 1;
        const int months = whole + 1;
        const Date newStart = calendar.addingMonths(start, -months);
        return make(newStart, lastDayAfterMonths(newStart, months, calendar), calendar);
    }
    const int days = calendar.wholeDaysBetween(start, end) + 1;
    return make(calendar.addingDays(start, -days), calendar.addingDays(start, -1), calendar);
}

ReportRange ReportRange::previousYear(const Calendar& calendar) const {
    return make(calendar.addingYears(start, -1), calendar.addingYears(end, -1), calendar);
}

std::string ReportRange::summary(const Calendar& calendar, const std::string& localeId) const {
    return reportDayText(start, calendar, localeId) + " \u2013 " + reportDayText(end, calendar, localeId);
}

std::string reportDayText(Date date, const Calendar& calendar, const std::string& localeId) {
    return formatShortDay(date, localeId, calendar.timeZoneId());
}

ReportRange periodRange(ReportPeriod period, Date now, const std::optional<ReportRange>& custom,
                        const Calendar& calendar) {
    const auto parts = calendar.components(now);
    switch (period) {
        case ReportPeriod::thisMonth: break;
        case ReportPeriod::lastMonth: {
            const Date first = calendar.addingMonths(firstOfMonth(now, calendar), -1);
            return ReportRange::make(first, lastDayAfterMonths(first, 1, calendar), calendar);
        }
        case ReportPeriod::thisQuarter: {
            const int firstMonth = ((parts.month - 1) / 3) * 3 + 1;
            const Date first = dayOf(parts.year, firstMonth, 1, calendar);
            return ReportRange::make(first, lastDayAfterMonths(first, 3, calendar), calendar);
        }
        case ReportPeriod::financialYear: {
            const Date first = dayOf(parts.month < 7 ? parts.year - 1 : parts.year, 7, 1, calendar);
            return ReportRange::make(first, lastDayAfterMonths(first, 12, calendar), calendar);
        }
        case ReportPeriod::custom:
            if (custom) return *custom;
            break;
    }
    const Date first = firstOfMonth(now, calendar);
    return ReportRange::make(first, lastDayAfterMonths(first, 1, calendar), calendar);
}

std::optional<ReportRange> compareRange(ReportCompare compare, const ReportRange& range, const Calendar& calendar) {
    switch (compare) {
        case ReportCompare::none: return std::nullopt;
        case ReportCompare::previousPeriod: return range.previous(calendar);
        case ReportCompare::previousYear: return range.previousYear(calendar);
    }
    return std::nullopt;
}

std::string_view cashClassText(CashClass cash) { return cash == CashClass::operating ? "operating" : "financing"; }

std::optional<CashClass> cashClassFromText(std::string_view text) {
    if (text == "operating") return CashClass::operating;
    if (text == "financing") return CashClass::financing;
    return std::nullopt;
}

DaySpan DaySpan::of(const ReportRange& range, const Calendar& calendar) {
    // The day of a date is on or after `start` exactly when the date is on or after the first
    // day-start not before `start`; it is on or before `end` when the date is before the next day.
    const Date startDay = calendar.startOfDay(range.start);
    const Date from = startDay == range.start ? startDay : calendar.addingDays(startDay, 1);
    const Date until = calendar.addingDays(calendar.startOfDay(range.end), 1);
    return {from, until};
}

}  // namespace vorstel
