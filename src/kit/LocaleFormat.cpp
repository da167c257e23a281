/*
 * Turns numbers, money, dates and time spans into UTF-8 text through ICU, in the conventions of a
 * given locale. Locale ids pass through localeFor and time zone ids through timeZoneFor, which
 * replace unknown ids with the root locale and UTC, so a bad id still yields text. When ICU fails,
 * a number comes out in its plain shortest form and a date as an empty string. A DateFormatter
 * holds a form that is costly to build so it can be used for many dates, and formatShortDay keeps
 * such formatters per thread.
 */
#include "kit/LocaleFormat.h"

#include "kit/IcuText.h"
#include "kit/Log.h"
#include "kit/NumberText.h"

#include <unicode/currunit.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace vorstel {
namespace {

using icutext::toUnicode;
using icutext::toUtf8;

// ICU takes up to 999 fraction digits; no display needs more than a handful.
constexpr int kMaxFractionDigits = 100;

// The locale for an id, or the root locale when ICU has no data for it. A regional id whose data
// comes from its parent language counts as known: ICU reports that with a different warning, and
// the full id is kept.
icu::Locale localeFor(const std::string& localeId) {
    icu::Locale locale(localeId.c_str());
    // Both "en_AU" and the language-tag spelling "en-AU" are accepted.
    if (localeId.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(localeId, status);
        // A malformed tag leaves the locale as first built from the raw id, and the data check
        // below then decides about it.
        if (U_SUCCESS(status) && !tagged.isBogus()) locale = tagged;
    }
    // ICU quietly replaces a locale it has no data for with its default locale, which comes from the
    // process environment; the root locale keeps such ids independent of the machine.
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
    const bool usedDefault = status == U_USING_DEFAULT_WARNING || U_FAILURE(status);
    if (bundle != nullptr) ures_close(bundle);
    return usedDefault ? icu::Locale::getRoot() : locale;
}

// formatDouble and toString share one status, and ICU calls do nothing once it holds a failure, so
// the single check afterwards covers both. `what` only names the operation in the log.
std::string formatWith(const icu::number::LocalizedNumberFormatter& formatter, double value, const char* what) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    if (U_FAILURE(status)) {
        log::error("[LocaleFormat]", "{} of {} failed: {}", what, numbertext::shortest(value), u_errorName(status));
        return numbertext::shortest(value);
    }
    return toUtf8(text);
}

std::unique_ptr<icu::TimeZone> timeZoneFor(std::string_view timeZoneId) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId)));
    // ICU answers an id it does not know with its special "unknown" zone and not with null, so the
    // comparison is what catches a misspelt id.
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        log::warning("[LocaleFormat]", "unknown time zone \"{}\"; using UTC", timeZoneId);
        zone.reset(icu::TimeZone::createTimeZone("UTC"));
    }
    return zone;
}

std::string formatWith(icu::DateFormat& format, Date date, std::string_view timeZoneId) {
    // adoptTimeZone takes ownership of the raw pointer, hence release(). The zone must be set
    // before formatting, or the fields would be worked out in the process's default zone.
    format.adoptTimeZone(timeZoneFor(timeZoneId).release());
    icu::UnicodeString text;
    // UDate counts milliseconds since 1970 as a double, so 1.5 seconds becomes 1500.
    format.format(static_cast<UDate>(date.unixSeconds() * 1000.0), text);
    return toUtf8(text);
}

// The locale's best pattern for a skeleton; nothing (logged) when ICU rejects it.
std::unique_ptr<icu::SimpleDateFormat> skeletonFormat(std::string_view skeleton, const icu::Locale& locale) {
    // One status runs through all three steps, each skipped after a failure. The generator is used
    // only on success, and the last check also catches a pattern the SimpleDateFormat constructor
    // refuses.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern;
    if (U_SUCCESS(status)) pattern = generator->getBestPattern(toUnicode(skeleton), status);
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (U_SUCCESS(status)) format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) {
        log::error("[LocaleFormat]", "date skeleton \"{}\" rejected: {}", skeleton, u_errorName(status));
        return nullptr;
    }
    return format;
}

icu::DateFormat::EStyle icuStyle(FormatStyle style) {
    switch (style) {
        case FormatStyle::none: return icu::DateFormat::kNone;
        case FormatStyle::shortStyle: return icu::DateFormat::kShort;
        case FormatStyle::mediumStyle: return icu::DateFormat::kMedium;
        case FormatStyle::longStyle: return icu::DateFormat::kLong;
        case FormatStyle::fullStyle: return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enumeration; it leaves that part of the date out, as
    // `none` does.
    return icu::DateFormat::kNone;
}

}  // namespace

std::string formatDecimal(double value, const std::string& localeId, int minFraction, int maxFraction, bool grouping) {
    const int low = std::clamp(minFraction, 0, kMaxFractionDigits);
    // The upper limit is clamped from `low` upwards, so a maximum below the minimum is raised to
    // it: 2 and 0 give exactly two digits. ICU would report an error for a reversed pair.
    const int high = std::clamp(maxFraction, low, kMaxFractionDigits);
    const auto formatter = icu::number::NumberFormatter::withLocale(localeFor(localeId))
                               .precision(icu::number::Precision::minMaxFraction(low, high))
                               .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
    return formatWith(formatter, value, "decimal format");
}

std::string formatCurrency(double value, std::string_view currencyCode, const std::string& localeId) {
    std::string code(currencyCode);
    // Letters are tested and raised by ASCII range, so the result does not depend on the C locale:
    // "aud" passes and becomes "AUD", while "A$" does not pass.
    const bool wellFormed = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
                                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                            });
    UErrorCode status = U_ZERO_ERROR;
    std::optional<icu::CurrencyUnit> unit;
    if (wellFormed) {
        std::transform(code.begin(), code.end(), code.begin(),
                       [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
        unit.emplace(icu::StringPiece(code), status);
    }
    // Past this check `unit` is always set, which the dereference below relies on. For a refused
    // code the amount gets two decimals and the code as given, so 5 with "A$" reads "5.00 A$" in
    // English.
    if (!wellFormed || U_FAILURE(status)) {
        log::warning("[LocaleFormat]", "\"{}\" is not a currency code; writing a plain amount", currencyCode);
        const std::string plain = formatDecimal(value, localeId, 2, 2);
        return currencyCode.empty() ? plain : plain + " " + std::string(currencyCode);
    }
    // No precision is set, so the number of decimals follows the currency: two for AUD, none for
    // JPY.
    const auto formatter = icu::number::NumberFormatter::withLocale(localeFor(localeId)).unit(*unit);
    return formatWith(formatter, value, "currency format");
}

std::string formatDate(Date date, std::string_view pattern, const std::string& localeId, std::string_view timeZoneId) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(toUnicode(pattern), localeFor(localeId), status);
    if (U_FAILURE(status)) {
        log::error("[LocaleFormat]", "date pattern \"{}\" rejected: {}", pattern, u_errorName(status));
        return {};
    }
    return formatWith(format, date, timeZoneId);
}

// The short day writes a month with the locale's stand-alone short name where that is the shorter
// and begins the date form's name ("Sept" for "Sep." in en_AU): `standalone` is that second form,
// and `standaloneMonths` says for which months (0 = January) it is used.
struct DateFormatter::Forms {
    // Null when ICU rejected the skeleton; format then returns an empty string.
    std::unique_ptr<icu::SimpleDateFormat> main;
    // Set together with `calendar`, and only when at least one month needs it, so a test of this
    // pointer answers for both.
    std::unique_ptr<icu::SimpleDateFormat> standalone;
    std::array<bool, 12> standaloneMonths{};
    std::unique_ptr<icu::Calendar> calendar;  // finds a date's month in the form's time zone
};

// Takes a non-null Forms, even when its `main` is null: format reads through forms_ without
// checking it.
DateFormatter::DateFormatter(std::unique_ptr<Forms> forms) : forms_(std::move(forms)) {}
// The moves and the destructor are defined here because deleting a Forms needs its complete type.
// A moved-from formatter holds no forms and may only be assigned to or destroyed.
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

DateFormatter DateFormatter::skeleton(std::string_view skeleton, const std::string& localeId,
                                      std::string_view timeZoneId) {
    auto forms = std::make_unique<Forms>();
    forms->main = skeletonFormat(skeleton, localeFor(localeId));
    if (forms->main) forms->main->adoptTimeZone(timeZoneFor(timeZoneId).release());
    return DateFormatter(std::move(forms));
}

DateFormatter DateFormatter::shortDay(const std::string& localeId, std::string_view timeZoneId) {
    DateFormatter formatter = skeleton("dMMMy", localeId, timeZoneId);
    Forms& forms = *formatter.forms_;
    if (!forms.main) return formatter;
    const icu::Locale locale = localeFor(localeId);
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    int32_t count = 0;
    const icu::UnicodeString* inDates =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    int32_t standaloneCount = 0;
    const icu::UnicodeString* standalone =
        symbols.getMonths(standaloneCount, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    bool any = false;
    // The counts bound the index, as a calendar's month lists may differ in length from twelve.
    // "Jan" against "Jan." is shorter and a prefix, so it is marked; "May" against "May" is not
    // shorter and keeps the main form.
    for (int32_t month = 0; U_SUCCESS(status) && month < 12 && month < count && month < standaloneCount; ++month) {
        forms.standaloneMonths[static_cast<std::size_t>(month)] =
            standalone[month].length() < inDates[month].length() && inDates[month].startsWith(standalone[month]);
        any = any || forms.standaloneMonths[static_cast<std::size_t>(month)];
    }
    if (any) {
        icu::UnicodeString pattern;
        forms.main->toPattern(pattern);
        // In ICU patterns M is the month as written within a date and L the stand-alone month, so
        // "d MMM y" becomes "d LLL y" with the order and punctuation unchanged.
        pattern.findAndReplace("MMM", "LLL");
        // Cloning `main` carries over the time zone that skeleton() gave it; the calendar clone
        // below gets it the same way.
        forms.standalone.reset(forms.main->clone());
        forms.standalone->applyPattern(pattern);
        forms.calendar.reset(forms.main->getCalendar()->clone());
    }
    return formatter;
}

// Though const, this moves the shared calendar to the date, so one formatter must not be used by
// two threads at once.
std::string DateFormatter::format(Date date) const {
    if (!forms_->main) return {};
    const auto when = static_cast<UDate>(date.unixSeconds() * 1000.0);
    icu::SimpleDateFormat* form = forms_->main.get();
    if (forms_->standalone) {
        UErrorCode status = U_ZERO_ERROR;
        forms_->calendar->setTime(when, status);
        // The month is the local one: 20:00 UTC on 31 January is already February in Sydney. If
        // ICU fails here, the main form is used.
        const int32_t month = forms_->calendar->get(UCAL_MONTH, status);
        if (U_SUCCESS(status) && month >= 0 && month < 12 && forms_->standaloneMonths[static_cast<std::size_t>(month)])
            form = forms_->standalone.get();
    }
    icu::UnicodeString text;
    form->format(when, text);
    return toUtf8(text);
}

std::string formatDateSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                               std::string_view timeZoneId) {
    return DateFormatter::skeleton(skeleton, localeId, timeZoneId).format(date);
}

std::string formatShortDay(Date date, const std::string& localeId, std::string_view timeZoneId) {
    // Making the form (the locale's pattern for the skeleton and its month names) costs far more than
    // using it, and a report writes a few such days per column: each thread keeps the forms it made,
    // one per locale and zone (a book has one or two).
    thread_local std::map<std::pair<std::string, std::string>, DateFormatter, std::less<>> made;
    auto key = std::pair{localeId, std::string(timeZoneId)};
    auto kept = made.find(key);
    if (kept == made.end()) {
        constexpr std::size_t kFormsKept = 16;
        // A seventeenth pair empties the whole map before it is added. `kept` is end() at this
        // point and is reassigned by emplace, so no cleared entry is used afterwards.
        if (made.size() >= kFormsKept) made.clear();
        kept = made.emplace(std::move(key), DateFormatter::shortDay(localeId, timeZoneId)).first;
    }
    return kept->second.format(date);
}

std::string formatDate(Date date, FormatStyle dateStyle, const std::string& localeId, std::string_view timeZoneId,
                       FormatStyle timeStyle) {
    // With both parts left out there is nothing to write, so ICU is not asked.
    if (dateStyle == FormatStyle::none && timeStyle == FormatStyle::none) return {};
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), localeFor(localeId)));
    if (!format) {
        log::error("[LocaleFormat]", "no date format for locale \"{}\"", localeId);
        return {};
    }
    return formatWith(*format, date, timeZoneId);
}

// Picks one unit by the size of the gap, rounds towards zero and lets ICU word it. A negative
// offset is in the past, and under a minute either way is offset 0 in seconds, "now" in English.
std::string formatRelativeNamed(Date date, Date now, const std::string& localeId, std::string_view timeZoneId) {
    const double seconds = date.secondsSince(now);
    const double size = std::abs(seconds);
    const int sign = seconds < 0 ? -1 : 1;
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (size < 60) {
        offset = 0;
    } else if (size < 3'600) {
        // Floors the size before applying the sign: 150 seconds ago is -2 minutes, where flooring
        // -2.5 would give -3.
        offset = sign * std::floor(size / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (size < 86'400) {
        offset = sign * std::floor(size / 3'600);
        unit = UDAT_REL_UNIT_HOUR;
    } else {
        // Whole days between the two local days, so "yesterday" is any time of the day before.
        const std::unique_ptr<icu::TimeZone> zone = timeZoneFor(timeZoneId);
        // The number of the local calendar day since 1970. `false` says that `ms` is UTC; the
        // offsets are in milliseconds and are looked up per moment, so daylight saving may differ
        // between the two. At +10:00, 13:00 UTC falls on the same day and 15:00 UTC on the next.
        const auto localDay = [&zone](Date moment) {
            UErrorCode status = U_ZERO_ERROR;
            std::int32_t raw = 0;
            std::int32_t dst = 0;
            const double ms = moment.unixSeconds() * 1000.0;
            zone->getOffset(ms, false, raw, dst, status);
            return std::floor((ms + raw + dst) / 86'400'000.0);
        };
        const double days = localDay(date) - localDay(now);
        const double whole = std::abs(days);
        if (whole < 7) {
            offset = days;
            unit = UDAT_REL_UNIT_DAY;
        } else if (whole < 30) {
            // Weeks, months and years are fixed lengths of 7, 30 and 365 days: 10 days give 1
            // week, 45 give 1 month, and 364 still give 12 months.
            offset = (days < 0 ? -1 : 1) * std::floor(whole / 7);
            unit = UDAT_REL_UNIT_WEEK;
        } else if (whole < 365) {
            offset = (days < 0 ? -1 : 1) * std::floor(whole / 30);
            unit = UDAT_REL_UNIT_MONTH;
        } else {
            offset = (days < 0 ? -1 : 1) * std::floor(whole / 365);
            unit = UDAT_REL_UNIT_YEAR;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(localeFor(localeId), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        log::error("[LocaleFormat]", "relative date formatter unavailable: {}", u_errorName(status));
        return {};
    }
    icu::UnicodeString text;
    // This call prefers a named form where the locale has one, so -1 day reads "yesterday" and not
    // "1 day ago".
    formatter.format(offset, unit, text, status);
    if (U_FAILURE(status)) return {};
    return toUtf8(text);
}

}  // namespace vorstel
