#pragma once
// Figures and dates as a person reads them in their own locale: "1.234,50 €" in Germany, "$1,234.50"
// in Australia, "3 Mar 2025". The locale and time zone are always passed in (the user's settings, or
// a test's fixed values); nothing here reads the process locale, time zone or clock.
//
// Locale ids are ICU/BCP 47 ids such as "en_AU", "de_DE" or "en-AU"; an unknown id formats as the
// root locale. Time zones are IANA ids ("Australia/Sydney") or "UTC". The texts contain whatever
// spaces the locale data prescribes, including U+00A0 and U+202F, so never parse them back.
// Decimal rounding is half-even on the shortest decimal form of the value ("2.675" → "2.68").
//
// The free functions are thread-safe: each makes its formatter and drops it. Making a locale's date
// formatter costs far more than using it, so a list that writes many dates keeps a DateFormatter.

#include "kit/Date.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorstel {

enum class FormatStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

// The number with at least `minFraction` and at most `maxFraction` fraction digits, grouped by the
// locale's separators unless `grouping` is false.
std::string formatDecimal(double value, const std::string& localeId, int minFraction, int maxFraction,
                          bool grouping = true);

// The amount as money in `currencyCode` (ISO 4217, such as "AUD"), with the currency's own number of
// fraction digits and the locale's symbol and placement. A code that is not three ASCII letters is
// logged and the amount is written as a plain two-decimal number followed by the code, if any.
std::string formatCurrency(double value, std::string_view currencyCode, const std::string& localeId);

// The date written with an ICU date pattern ("d MMM yyyy", "yyyy-MM-dd", "HH:mm") in the given time
// zone. An unknown time zone is logged and UTC is used; a pattern ICU rejects is logged and gives
// an empty text.
std::string formatDate(Date date, std::string_view pattern, const std::string& localeId, std::string_view timeZoneId);

// The date written from an ICU skeleton ("dMMMy": day, abbreviated month, year): the fields named,
// in the order and punctuation the locale gives them ("Jul 1, 2025" in en_US). A skeleton ICU
// rejects is logged and gives an empty text.
std::string formatDateSkeleton(Date date, std::string_view skeleton, const std::string& localeId,
                               std::string_view timeZoneId);

// Day, abbreviated month and year in the locale's order and punctuation, with the shorter of the
// locale's two short names of the month where one begins the other: "1 Jul 2025" and "5 Sept 2025"
// in en_AU (whose date form would write "July"); other languages keep their date form's name.
std::string formatShortDay(Date date, const std::string& localeId, std::string_view timeZoneId);

// One date form, made once and used for many dates: a skeleton's (as formatDateSkeleton) or the
// short day (as formatShortDay). One thread at a time: ICU's formats keep a working calendar.
class DateFormatter {
public:
    static DateFormatter skeleton(std::string_view skeleton, const std::string& localeId, std::string_view timeZoneId);
    static DateFormatter shortDay(const std::string& localeId, std::string_view timeZoneId);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    // Empty when the form was rejected (logged once, when it was made).
    std::string format(Date date) const;

private:
    struct Forms;
    explicit DateFormatter(std::unique_ptr<Forms> forms);
    std::unique_ptr<Forms> forms_;
};

// How long ago (or ahead) `date` is from `now`, in words with named days where the locale has them:
// "now", "5 minutes ago", "yesterday", "last week", "in 3 days". The unit is the largest whole one
// that fits: seconds, minutes, hours, then days (calendar days in `timeZoneId`) below a week, weeks
// below a month (30 days), months below a year (365 days), years.
std::string formatRelativeNamed(Date date, Date now, const std::string& localeId, std::string_view timeZoneId);

// The date (and, when `timeStyle` is not none, the time of day) in the locale's own style. With both
// styles none the text is empty.
std::string formatDate(Date date, FormatStyle dateStyle, const std::string& localeId, std::string_view timeZoneId,
                       FormatStyle timeStyle = FormatStyle::none);

}  // namespace vorstel
