#include "model/RecurringItem.h"

#include "kit/Calendar.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {
namespace {

constexpr std::int64_t kFirstDayOfMonth = 1;
constexpr std::int64_t kLastDayOfMonth = 31;

// Day `day` of a month, cut to the month's length (28 when the calendar cannot tell).
std::optional<Date> dayOfMonthDate(const Calendar& calendar, int year, int month, int day) {
    int length = calendar.daysInMonth(year, month);
    if (length <= 0) length = 28;
    return calendar.date({year, month, std::min(length, day)});
}

struct YearMonth {
    int year;
    int month;
    YearMonth next() const { return month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1}; }
    bool operator<=(const YearMonth& other) const {
        return year < other.year || (year == other.year && month <= other.month);
    }
};

int stepDays(RepeatFrequency frequency) { return frequency == RepeatFrequency::fortnightly ? 14 : 7; }

// The walk one step on, at the start of its day. Nothing when the calendar could not move the date
// (it gives the input back at the edge of its range), which ends the walk.
std::optional<Date> stepped(Date date, RepeatFrequency frequency, const Calendar& calendar) {
    const Date next = frequency == RepeatFrequency::yearly ? calendar.addingYears(date, 1)
                                                           : calendar.addingDays(date, stepDays(frequency));
    const Date start = calendar.startOfDay(next);
    if (!(start > date)) return std::nullopt;
    return start;
}

using Visit = std::function<bool(Date)>;

// Walks from `first` in steps of the frequency while the date is on or before `e`, handing on the
// dates on or after `s` until `visit` says stop.
void walk(Date first, Date s, Date e, RepeatFrequency frequency, const Calendar& calendar, const Visit& visit) {
    std::optional<Date> d = first;
    while (d && *d <= e) {
        if (*d >= s && !visit(*d)) return;
        d = stepped(*d, frequency, calendar);
    }
}

// The first date of the anchored walk that could fall in a window starting at `s`, reached in one
// jump rather than step by step, so an anchor years back costs no more than one near the window.
// Equal to walking: adding n × 7 days lands on the same day as n steps of 7, and a yearly walk only
// ever changes its day on the first step (29 February to the 28th), after which every year has it.
std::optional<Date> jumpTowards(Date anchor, Date s, RepeatFrequency frequency, const Calendar& calendar) {
    if (anchor >= s) return anchor;
    if (frequency == RepeatFrequency::yearly) {
        const int years = calendar.components(s).year - calendar.components(anchor).year - 1;
        if (years < 1) return anchor;
        const auto firstStep = stepped(anchor, frequency, calendar);
        if (!firstStep || years == 1) return firstStep;
        const Date jumped = calendar.startOfDay(calendar.addingYears(*firstStep, years - 1));
        if (!(jumped > *firstStep)) return std::nullopt;
        return jumped;
    }
    const int step = stepDays(frequency);
    const int days = calendar.wholeDaysBetween(anchor, s);
    const int steps = (days + step - 1) / step;
    const Date jumped = calendar.startOfDay(calendar.addingDays(anchor, steps * step));
    if (!(jumped > anchor)) return std::nullopt;
    return jumped;
}

void anchoredOccurrences(Date anchor, Date s, Date e, RepeatFrequency frequency, const Calendar& calendar,
                         const Visit& visit) {
    if (frequency == RepeatFrequency::oneTime) {
        if (s <= anchor && anchor <= e) visit(anchor);
        return;
    }
    if (anchor > e) return;
    const auto first = jumpTowards(anchor, s, frequency, calendar);
    if (!first) return;
    walk(*first, s, e, frequency, calendar, visit);
}

}  // namespace

std::string description(RecurringItemError error) {
    switch (error) {
        case RecurringItemError::amountNotFinite: return "The amount must be a finite number.";
        case RecurringItemError::dayOfMonthOutOfRange: return "The day of the month must be between 1 and 31.";
    }
    return {};
}

Result<RecurringItem, RecurringItemError> RecurringItem::make(Uuid id, std::string name, double amount,
                                                              TransactionType type, std::int64_t dayOfMonth,
                                                              std::string category, std::string frequency,
                                                              std::optional<Date> dueDate) {
    if (!std::isfinite(amount)) return makeFailure(RecurringItemError::amountNotFinite);
    if (dayOfMonth < kFirstDayOfMonth || dayOfMonth > kLastDayOfMonth)
        return makeFailure(RecurringItemError::dayOfMonthOutOfRange);
    RecurringItem item;
    item.id = id;
    item.name = std::move(name);
    item.amount = amount;
    item.type = type;
    item.dayOfMonth = dayOfMonth;
    item.category = std::move(category);
    item.frequency = std::move(frequency);
    item.dueDate = dueDate;
    return item;
}

RepeatFrequency RecurringItem::repeatFrequency() const {
    return enumFromRaw<RepeatFrequency>(frequency).value_or(RepeatFrequency::monthly);
}

void RecurringItem::setRepeatFrequency(RepeatFrequency value) { frequency = std::string(rawValue(value)); }

int RecurringItem::effectiveDayOfMonth() const {
    return static_cast<int>(std::clamp(dayOfMonth, kFirstDayOfMonth, kLastDayOfMonth));
}

Date RecurringItem::nextOccurrence(Date day, const Calendar& calendar) const {
    const Date s = calendar.startOfDay(day);
    const int dom = effectiveDayOfMonth();
    const auto frequency = repeatFrequency();
    switch (frequency) {
        case RepeatFrequency::weekly:
        case RepeatFrequency::fortnightly: {
            // 1...7 select Sunday...Saturday, and every further 7 select them again. The fortnightly
            // rhythm comes from the caller's 14-day step, not from here.
            const int wanted = (dom - 1) % 7 + 1;
            const int offset = (wanted - calendar.weekday(s) + 7) % 7;
            if (offset == 0) return s;
            return calendar.startOfDay(calendar.addingDays(s, offset));
        }
        case RepeatFrequency::yearly: {
            // Placed without a due date, a yearly item falls in January.
            const int year = calendar.components(s).year;
            const int day = std::min(dom, 28);
            const auto thisYear = calendar.date({year, 1, day});
            if (thisYear && *thisYear >= s) return *thisYear;
            return calendar.date({year + 1, 1, day}).value_or(s);
        }
        case RepeatFrequency::oneTime:
        case RepeatFrequency::monthly: break;
    }
    const auto c = calendar.components(s);
    const auto thisMonth = dayOfMonthDate(calendar, c.year, c.month, dom);
    if (thisMonth && *thisMonth >= s) return *thisMonth;
    const YearMonth following = YearMonth{c.year, c.month}.next();
    return dayOfMonthDate(calendar, following.year, following.month, dom).value_or(s);
}

void RecurringItem::forEachOccurrence(Date start, Date end, const Calendar& calendar, const Visit& visit) const {
    const Date s = calendar.startOfDay(start);
    const Date e = calendar.startOfDay(end);
    if (s > e) return;
    const auto frequency = repeatFrequency();
    if (dueDate && frequency != RepeatFrequency::monthly)
        return anchoredOccurrences(calendar.startOfDay(*dueDate), s, e, frequency, calendar, visit);

    switch (frequency) {
        case RepeatFrequency::oneTime: {
            const Date n = nextOccurrence(s, calendar);
            if (s <= n && n <= e) visit(n);
            return;
        }
        case RepeatFrequency::weekly:
        case RepeatFrequency::fortnightly:
        case RepeatFrequency::yearly: return walk(nextOccurrence(s, calendar), s, e, frequency, calendar, visit);
        case RepeatFrequency::monthly: break;
    }

    // Month by month over the months the window touches.
    const int dom = effectiveDayOfMonth();
    const auto first = calendar.components(s);
    const auto last = calendar.components(e);
    for (YearMonth m{first.year, first.month}; m <= YearMonth{last.year, last.month}; m = m.next()) {
        const auto candidate = dayOfMonthDate(calendar, m.year, m.month, dom);
        if (!candidate) break;
        if (s <= *candidate && *candidate <= e && !visit(*candidate)) return;
    }
}

std::vector<Date> RecurringItem::occurrences(Date start, Date end, const Calendar& calendar) const {
    std::vector<Date> dates;
    forEachOccurrence(start, end, calendar, [&](Date d) {
        dates.push_back(d);
        return true;
    });
    return dates;
}

std::size_t RecurringItem::occurrenceCount(Date start, Date end, const Calendar& calendar) const {
    std::size_t count = 0;
    forEachOccurrence(start, end, calendar, [&](Date) {
        ++count;
        return true;
    });
    return count;
}

double RecurringItem::totalDue(Date start, Date end, const Calendar& calendar) const {
    return roundMoney(amount * static_cast<double>(occurrenceCount(start, end, calendar)));
}

std::string RecurringItem::scheduleDisplay(const Calendar& calendar, Date now, const std::string& localeId) const {
    const auto frequencyRead = repeatFrequency();
    const std::string zone = calendar.timeZoneId();
    std::string shown;
    if (dueDate && frequencyRead != RepeatFrequency::monthly) {
        const auto upcoming = occurrences(now, calendar.addingYears(now, 1), calendar);
        shown = formatDate(upcoming.empty() ? *dueDate : upcoming.front(), "MMM d", localeId, zone);
    } else {
        // This month's day, not cut to the month's length: the 31st of a 30-day month shows as the
        // 1st of the next.
        const auto c = calendar.components(now);
        const auto firstOfMonth = calendar.date({c.year, c.month, 1});
        if (firstOfMonth)
            shown = formatDate(calendar.addingDays(*firstOfMonth, effectiveDayOfMonth() - 1), "MMM d", localeId, zone);
        else shown = "Day " + std::to_string(effectiveDayOfMonth());
    }
    return shown + " \u00B7 " + frequency;
}

}  // namespace vorstel
