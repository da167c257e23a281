/*
 * Words an entry's day and amount for the sheets, and builds an entry parser from the session when
 * there is one.
 */
#include "quickentry/QuickEntryText.h"

#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "shell/DesktopSession.h"

namespace vorstel::quickentry {

QString dayText(Date date, const ScreenServices& services) {
    const Calendar& calendar = services.calendar();
    const Date today = services.clock().now();
    // Both comparisons are by calendar day, not elapsed hours: an entry from 23:50 read at 00:10
    // is "Yesterday" after only twenty minutes.
    if (calendar.isSameDay(date, today)) return QStringLiteral("Today");
    if (calendar.isSameDay(date, calendar.addingDays(today, -1))) return QStringLiteral("Yesterday");
    return toQString(formatDate(date, "MMM d", services.localeId(), calendar.timeZoneId()));
}

std::optional<EntryParser> sessionParser(const ScreenServices& services) {
    DesktopSession* session = services.session();
    // The parser needs the session's memories and language, so callers must handle an empty
    // result.
    if (!session) return std::nullopt;
    return std::optional<EntryParser>(
        std::in_place, EntryParser::Dependencies{session->learningMemory(), session->merchantMemory(), services.clock(),
                                                 services.calendar(), EntryParser::tiersOf(session->language())});
}

QString centsText(double amount, const ScreenServices& services) {
    return toQString(moneytext::cents(amount, services.store().moneySign()));
}

}  // namespace vorstel::quickentry
