/*
 * Works out calendar quarters and when their returns fall due. Months are computed as plain
 * numbers and the calendar turns them into dates, so time zone and month lengths are left to it. A
 * period's end is the start of its last day, not its last instant, and the due dates and the
 * in-progress test both build on that.
 */
#include "reports/GSTPeriod.h"

#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "reports/GSTSummary.h"

namespace vorstel {

std::vector<GSTPeriod> GSTPeriod::recent(int count, Date now, const Calendar& calendar) {
    std::vector<GSTPeriod> periods;
    if (count <= 0) return periods;
    const auto today = calendar.components(now);
    int year = today.year;
    // Integer division finds the quarter's first month: for August, (8 - 1) / 3 is 2, and 2 * 3 +
    // 1 is 7, July.
    int month = (today.month - 1) / 3 * 3 + 1;
    periods.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto first = calendar.date({year, month, 1, 0, 0, 0});
        // A midnight skipped by a daylight-saving change falls back to the day's first moment.
        const Date start =
            first ? *first : calendar.startOfDay(calendar.date({year, month, 1, 12, 0, 0}).value_or(now));
        // Three months on and one day back reaches the last day whatever the month's length: 1
        // July to 1 October to 30 September.
        const Date end = calendar.addingDays(calendar.addingMonths(start, 3), -1);
        periods.push_back({start, end});
        month -= 3;
        if (month < 1) {
            month += 12;
            --year;
        }
    }
    return periods;
}

std::string GSTPeriod::label(const Calendar& calendar, const std::string& localeId) const {
    const std::string zone = calendar.timeZoneId();
    return formatDate(start, "MMM", localeId, zone) + "\u2013" + formatDate(end, "MMM", localeId, zone) + " " +
           std::to_string(calendar.components(end).year);
}

namespace {

// Day `day` of the month `monthsAfter` months after the quarter's last month.
Date dayOfMonthAfter(const GSTPeriod& period, const Calendar& calendar, int monthsAfter, int day) {
    const auto last = calendar.components(period.end);
    int month = last.month + monthsAfter;
    int year = last.year;
    // December plus 2 is 14, which becomes February of the next year. One wrap is enough, as the
    // callers add at most 2.
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return calendar.date({year, month, day, 0, 0, 0}).value_or(calendar.addingMonths(period.end, 1));
}

// The BAS: the 28th of the month after the quarter, but the October–December quarter on 28 February.
Date australianDueDate(const GSTPeriod& period, const Calendar& calendar) {
    const bool december = calendar.components(period.end).month == 12;
    return dayOfMonthAfter(period, calendar, december ? 2 : 1, 28);
}

// The VAT return: one calendar month and seven days after the quarter's last day.
Date britishDueDate(const GSTPeriod& period, const Calendar& calendar) {
    return dayOfMonthAfter(period, calendar, 2, 7);
}

}  // namespace

std::optional<Date> GSTPeriod::dueDate(const Calendar& calendar, CountryTaxSystem system) const {
    switch (system) {
        case CountryTaxSystem::australia: return australianDueDate(*this, calendar);
        case CountryTaxSystem::unitedKingdom: return britishDueDate(*this, calendar);
        case CountryTaxSystem::nepal:
        case CountryTaxSystem::unitedStates: return std::nullopt;
    }
    return std::nullopt;
}

// Compares days, not instants: at 18:00 on 30 September the day's start equals end, so the quarter
// still runs.
bool GSTPeriod::inProgress(Date now, const Calendar& calendar) const { return end >= calendar.startOfDay(now); }

std::string_view gstLineKindText(GSTLine::Kind kind) { return kind == GSTLine::Kind::sale ? "Sale" : "Purchase"; }

std::optional<GSTLine::Kind> gstLineKindFromText(std::string_view text) {
    if (text == "Sale") return GSTLine::Kind::sale;
    if (text == "Purchase") return GSTLine::Kind::purchase;
    return std::nullopt;
}

// With 1000 on sales and 300 on purchases this is 700 where purchases are credited, otherwise
// 1000.
double GSTSummary::net() const { return roundMoney(creditsPurchases ? gstOnSales - gstOnPurchases : gstOnSales); }

}  // namespace vorstel
