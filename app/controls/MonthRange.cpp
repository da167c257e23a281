/*
 * Finds the first and last day of a month and formats both in the calendar's own time zone, so
 * neither slips to a neighbouring day.
 */
#include "controls/MonthRange.h"

#include "kit/LocaleFormat.h"

namespace vorstel {

QString MonthRange::label(const Calendar& calendar, Date now, int monthsAgo, const std::string& localeId) {
    const Date first = calendar.startOfMonth(calendar.addingMonths(now, -monthsAgo));
    // Works for any month length: 1 March, 1 April, 31 March.
    const Date last = calendar.addingDays(calendar.addingMonths(first, 1), -1);
    const std::string zone = calendar.timeZoneId();
    return QString::fromStdString(formatDate(first, "d MMM", localeId, zone) + " \u2013 " +
                                  formatDate(last, "d MMM yyyy", localeId, zone));
}

}  // namespace vorstel
