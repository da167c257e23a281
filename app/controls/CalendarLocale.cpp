/*
 * Each function builds the ICU object it needs for the given locale and drops it before returning;
 * nothing is cached between calls. localeFor() turns the id into an ICU locale for all direct ICU
 * use here. When ICU fails, the caller still gets something usable: English weekday letters,
 * Sunday, or a medium-style date.
 */
#include "controls/CalendarLocale.h"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include "kit/IcuText.h"
#include "kit/LocaleFormat.h"
#include "kit/Log.h"

namespace vorstel {
namespace {

icu::Locale localeFor(const std::string& localeId) {
    // A hyphen marks a language tag: "de-DE" is parsed as one, while "en_US" goes straight to
    // ICU's own constructor. A tag that does not parse ends up there too.
    if (localeId.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(localeId, status);
        if (U_SUCCESS(status) && !tagged.isBogus()) return tagged;
    }
    return icu::Locale(localeId.c_str());
}

}  // namespace

std::vector<std::string> CalendarLocale::veryShortWeekdaySymbols(const std::string& localeId) {
    // Fallback when ICU has no symbols: the English narrow forms.
    std::vector<std::string> symbols = {"S", "M", "T", "W", "T", "F", "S"};
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols formatSymbols(localeFor(localeId), status);
    if (U_FAILURE(status)) {
        log::warning("[CalendarLocale]", "no weekday symbols for \"{}\": {}", localeId, u_errorName(status));
        return symbols;
    }
    int32_t count = 0;
    const icu::UnicodeString* names =
        formatSymbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    // ICU's array is indexed by UCAL_SUNDAY (1) ... UCAL_SATURDAY (7); index 0 is unused.
    if (names == nullptr || count < 8) return symbols;
    // Shifts ICU's numbering to ours: names[1], Sunday, becomes symbols[0], and names[7],
    // Saturday, becomes symbols[6]. The names belong to formatSymbols, so they are copied out
    // before it goes.
    for (int i = 0; i < 7; ++i) symbols[static_cast<size_t>(i)] = icutext::toUtf8(names[i + 1]);
    return symbols;
}

int CalendarLocale::firstWeekday(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(localeFor(localeId), status));
    if (U_FAILURE(status) || !calendar) return 1;
    const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
    if (U_FAILURE(status)) return 1;
    // ICU numbers the days from Sunday = 1 to Saturday = 7, the same as this function's result, so
    // the cast needs no shift.
    return static_cast<int>(first);
}

std::string CalendarLocale::formatSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                                           std::string_view timeZoneId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(localeFor(localeId), status));
    if (U_FAILURE(status) || !generator) {
        log::warning("[CalendarLocale]", "no date patterns for \"{}\": {}", localeId, u_errorName(status));
        return formatDate(date, FormatStyle::mediumStyle, localeId, timeZoneId);
    }
    // The skeleton only names the wanted fields. The generator turns it into a real pattern with
    // the locale's order and punctuation, which formatDate() then applies in the given zone.
    const icu::UnicodeString pattern = generator->getBestPattern(icutext::toUnicode(skeleton), status);
    if (U_FAILURE(status)) return formatDate(date, FormatStyle::mediumStyle, localeId, timeZoneId);
    return formatDate(date, icutext::toUtf8(pattern), localeId, timeZoneId);
}

std::string CalendarLocale::number(int value, const std::string& localeId) {
    return formatDecimal(value, localeId, 0, 0, false);
}

}  // namespace vorstel
