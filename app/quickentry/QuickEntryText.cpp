#include "quickentry/QuickEntryText.h"

#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"

namespace vorstel::quickentry {

QString dayText(Date date, const ScreenServices& services) {
    const Calendar& calendar = services.calendar();
    const Date today = services.clock().now();
    if (calendar.isSameDay(date, today)) return QStringLiteral("Today");
    if (calendar.isSameDay(date, calendar.addingDays(today, -1))) return QStringLiteral("Yesterday");
    return toQString(formatDate(date, "MMM d", services.localeId(), calendar.timeZoneId()));
}

QString centsText(double amount, const ScreenServices& services) {
    return toQString(moneytext::cents(amount, services.store().moneySign()));
}

}  // namespace vorstel::quickentry
