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
    int month = (today.month - 1) / 3 * 3 + 1;
    periods.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto first = calendar.date({year, month, 1, 0, 0, 0});
        // A midnight skipped by a daylight-saving change falls back to the day's first moment.
        const Date start =
            first ? *first : calendar.startOfDay(calendar.date({year, month, 1, 12, 0, 0}).value_or(now));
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

Date GSTPeriod::dueDate(const Calendar& calendar, CountryTaxSystem system) const {
    const Date next = calendar.addingMonths(end, 1);
    const auto last = calendar.components(end);
    int monthsAfter = 1;
    int day = 28;
    if (system == CountryTaxSystem::unitedKingdom) {
        monthsAfter = 2;
        day = 7;
    } else if (system == CountryTaxSystem::australia && last.month == 12) {
        monthsAfter = 2;
    }
    int month = last.month + monthsAfter;
    int year = last.year;
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return calendar.date({year, month, day, 0, 0, 0}).value_or(next);
}

bool GSTPeriod::inProgress(Date now, const Calendar& calendar) const { return end >= calendar.startOfDay(now); }

std::string_view gstLineKindText(GSTLine::Kind kind) { return kind == GSTLine::Kind::sale ? "Sale" : "Purchase"; }

std::optional<GSTLine::Kind> gstLineKindFromText(std::string_view text) {
    if (text == "Sale") return GSTLine::Kind::sale;
    if (text == "Purchase") return GSTLine::Kind::purchase;
    return std::nullopt;
}

double GSTSummary::net() const { return roundMoney(creditsPurchases ? gstOnSales - gstOnPurchases : gstOnSales); }

}  // namespace vorstel
