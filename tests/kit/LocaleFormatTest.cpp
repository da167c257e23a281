/*
 * Checks the text that the formatting functions return for currency amounts, decimals, dates and
 * relative times. Most tests walk a table of inputs and expected texts, name the current row for
 * failure messages and compare after the no-break spaces have been made plain. The locale is
 * passed with every call, and dates also take a zone, so the results must not depend on the
 * machine; one test changes the global defaults to prove that. Tests that provoke log lines
 * install their own sink and take it out again before they assert.
 */
#include "kit/LocaleFormat.h"

#include "kit/Log.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <clocale>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// The locale data uses no-break spaces (U+00A0) and narrow no-break spaces (U+202F); the expected
// texts below spell both as plain spaces.
std::string plainSpaces(std::string text) {
    // In UTF-8 the first of these takes two bytes and the second three, so the length to replace
    // comes from the string itself and not from a constant.
    for (const std::string nbsp : {"\u00A0", "\u202F"}) {
        // The search resumes at the place just replaced. That is enough to make progress, because
        // the plain space now there cannot match again.
        for (auto at = text.find(nbsp); at != std::string::npos; at = text.find(nbsp, at)) {
            text.replace(at, nbsp.size(), " ");
        }
    }
    return text;
}

// Monday 3 March 2025, 00:00 UTC.
constexpr Date kMarch3Midnight = Date::fromUnixSeconds(1740960000.0);

// The code and locale reach the formatter exactly as a row spells them, so a row can also check
// spelling variants such as "aud" with "en-AU".
struct CurrencyCase {
    const char* name;
    double value;
    std::string code;
    std::string locale;
    std::string expected;
};

TEST(LocaleFormat, FormatsCurrencyInTheGivenLocale) {
    const std::vector<CurrencyCase> cases = {
        {"Australian dollars", 1234.5, "AUD", "en_AU", "$1,234.50"},
        {"euros in Germany", 1234.5, "EUR", "de_DE", "1.234,50 €"},
        {"negative", -1234.5, "AUD", "en_AU", "-$1,234.50"},
        {"foreign currency shows its code", 1234.5, "USD", "en_AU", "USD 1,234.50"},
        {"language tag and lower-case code", 99.999, "aud", "en-AU", "$100.00"},
        {"currency without cents", 1234.4, "JPY", "ja_JP", "￥1,234"},
        {"Indian grouping", 1234567.5, "INR", "en_IN", "₹12,34,567.50"},
        {"zero", 0.0, "AUD", "en_AU", "$0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainSpaces(formatCurrency(c.value, c.code, c.locale)), c.expected);
    }
}

// A code with a digit in it and an empty code both still give a readable amount, with two decimals
// and the locale's own marks. The code follows after a space; when it is empty, no space is left
// behind, so 5 in German is just "5,00".
TEST(LocaleFormat, MalformedCurrencyCodeWritesAPlainAmountAndLogs) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it must not outlive this test.
    log::setSink([&lines](log::Level, const std::string& line) { lines.push_back(line); });
    const std::string text = formatCurrency(1234.5, "A1D", "en_AU");
    const std::string empty = formatCurrency(5, "", "de_DE");
    // Taken out before the checks, because a failing ASSERT leaves the function at once and would
    // otherwise leave a sink that points to a destroyed vector.
    log::setSink({});
    EXPECT_EQ(text, "1,234.50 A1D");
    EXPECT_EQ(empty, "5,00");
    // One line for each of the two calls. This has to be an ASSERT, as the next check reads the
    // first element.
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(lines[0].rfind("[LocaleFormat]", 0), 0u);
}

// The two fraction limits may contradict each other or be negative; some rows do so on purpose.
struct DecimalCase {
    const char* name;
    double value;
    std::string locale;
    int minFraction;
    int maxFraction;
    bool grouping;
    std::string expected;
};

// Ties go to the even digit and are judged on the decimal digits a reader sees, not on the exact
// binary value. So 2.675, stored slightly below that, still counts as a tie and becomes 2.68,
// while 0.125 becomes 0.12. When the minimum exceeds the maximum, the minimum wins: 1.5 with 3 and
// 1 gives 1.500.
TEST(LocaleFormat, FormatsDecimals) {
    const std::vector<DecimalCase> cases = {
        {"grouped", 1234567.125, "en_AU", 2, 2, true, "1,234,567.12"},
        {"German marks", 1234567.125, "de_DE", 0, 2, true, "1.234.567,12"},
        {"French grouping", 12345.0, "fr_FR", 0, 0, true, "12 345"},
        {"without grouping", 1234567.5, "en-AU", 2, 2, false, "1234567.50"},
        {"minimum fraction pads", 1.5, "en_AU", 3, 4, true, "1.500"},
        {"maximum fraction trims", 1.23456, "en_AU", 0, 3, true, "1.235"},
        {"no fraction", 2.5, "en_AU", 0, 0, true, "2"},
        {"half-even on the decimal value", 2.675, "en_AU", 2, 2, true, "2.68"},
        {"half-even rounds a tie down", 0.125, "en_AU", 2, 2, true, "0.12"},
        {"minimum above maximum wins", 1.5, "en_AU", 3, 1, true, "1.500"},
        {"negative minimum counts as none", 7.0, "en_AU", -2, 1, true, "7"},
        {"negative", -0.5, "de_DE", 2, 2, true, "-0,50"},
        {"unknown locale uses root data", 1234.5, "xx_YY", 2, 2, true, "1,234.50"},
        {"empty locale id is the root locale", 1234.5, "", 2, 2, true, "1,234.50"},
        {"unknown region uses its language", 1234.5, "de_XX", 2, 2, true, "1.234,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainSpaces(formatDecimal(c.value, c.locale, c.minFraction, c.maxFraction, c.grouping)), c.expected);
    }
}

// The date is an instant; only the zone decides which calendar day and hour it shows.
struct PatternCase {
    const char* name;
    Date date;
    std::string pattern;
    std::string locale;
    std::string zone;
    std::string expected;
};

// One instant gives different days. Midnight UTC on 3 March is 11:00 in Sydney, eleven hours
// ahead, and 19:00 on 2 March in New York, five hours behind. Kathmandu, at 5:45 ahead, would
// catch code that keeps whole hours only.
TEST(LocaleFormat, FormatsDatesWithAPatternInTheGivenZone) {
    const std::vector<PatternCase> cases = {
        {"Sydney is already past midnight", kMarch3Midnight, "d MMM yyyy HH:mm", "en_AU", "Australia/Sydney",
         "3 Mar 2025 11:00"},
        {"New York is still on the day before", kMarch3Midnight, "yyyy-MM-dd HH:mm", "en_AU", "America/New_York",
         "2025-03-02 19:00"},
        {"German names", kMarch3Midnight, "EEEE, d. MMMM yyyy", "de_DE", "Europe/Berlin", "Montag, 3. März 2025"},
        {"UTC", kMarch3Midnight, "yyyy-MM-dd'T'HH:mm:ss", "en_AU", "UTC", "2025-03-03T00:00:00"},
        {"reference date", Date{}, "d MMM yyyy", "en_AU", "UTC", "1 Jan 2001"},
        {"summer time in Sydney", Date::fromUnixSeconds(1735689600.0), "d MMM HH:mm zzz", "en_AU", "Australia/Sydney",
         "1 Jan 11:00 AEDT"},
        {"Kathmandu quarter hour offset", kMarch3Midnight, "HH:mm", "en_AU", "Asia/Kathmandu", "05:45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainSpaces(formatDate(c.date, c.pattern, c.locale, c.zone)), c.expected);
    }
}

TEST(LocaleFormat, ShortDaysTakeTheShorterMonthNameWhereOneBeginsTheOther) {
    const Date july1 = Date::fromUnixSeconds(1751371200.0);  // 1 July 2025, 12:00 UTC
    const Date september5 = Date::fromUnixSeconds(1757073600.0);
    struct Case {
        Date date;
        std::string locale;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {july1, "en_AU", "1 Jul 2025"},  // the date form would write "July"
        {september5, "en_AU", "5 Sept 2025"},
        {july1, "en_US", "Jul 1, 2025"},           // the locale's order and punctuation
        {september5, "ru_RU", "5 сент. 2025 г."},  // the standalone name does not begin the date form's
    };
    for (const auto& c : cases) EXPECT_EQ(plainSpaces(formatShortDay(c.date, c.locale, "UTC")), c.expected) << c.locale;
    // Noon UTC is 02:00 in Honolulu, so the day is still 1 July there.
    EXPECT_EQ(formatShortDay(july1, "en_AU", "Pacific/Honolulu"), "1 Jul 2025");
    // The plain skeleton keeps the locale's "July". This pins that the shortening belongs to the
    // short day form alone.
    EXPECT_EQ(formatDateSkeleton(july1, "dMMMy", "en_AU", "UTC"), "1 July 2025");
}

// A report keeps one formatter for all its lines: each date still gets its own month's name, and
// the month is the one in the formatter's time zone (1 July 02:00 UTC is 30 June in Honolulu).
TEST(LocaleFormat, OneDateFormatterWritesEachDateWithItsOwnMonth) {
    const Date july1 = Date::fromUnixSeconds(1751371200.0);  // 1 July 2025, 12:00 UTC
    const Date september5 = Date::fromUnixSeconds(1757073600.0);
    const Date july1Early = Date::fromUnixSeconds(1751335200.0);  // 1 July 2025, 02:00 UTC
    const DateFormatter australian = DateFormatter::shortDay("en_AU", "UTC");
    EXPECT_EQ(australian.format(july1), "1 Jul 2025");
    EXPECT_EQ(australian.format(september5), "5 Sept 2025");
    // Asked again after September, so a month name kept from an earlier call would show here.
    EXPECT_EQ(australian.format(july1), "1 Jul 2025");
    const DateFormatter honolulu = DateFormatter::shortDay("en_AU", "Pacific/Honolulu");
    EXPECT_EQ(honolulu.format(july1Early), "30 Jun 2025");
    EXPECT_EQ(honolulu.format(september5), "5 Sept 2025");
    const DateFormatter russian = DateFormatter::shortDay("ru_RU", "UTC");
    EXPECT_EQ(plainSpaces(russian.format(september5)), "5 сент. 2025 г.");
    const DateFormatter dayMonth = DateFormatter::skeleton("dMMM", "en_AU", "UTC");
    EXPECT_EQ(dayMonth.format(july1), "1 July");
    EXPECT_EQ(dayMonth.format(september5), "5 Sept");
}

// A zone id that is not known must not lose the date: the text is the UTC one, and a single log
// line names the id that was refused.
TEST(LocaleFormat, UnknownTimeZoneFallsBackToUtcAndLogs) {
    std::vector<std::string> lines;
    log::setSink([&lines](log::Level, const std::string& line) { lines.push_back(line); });
    const std::string text = formatDate(kMarch3Midnight, "yyyy-MM-dd HH:mm", "en_AU", "Mars/Olympus");
    log::setSink({});
    EXPECT_EQ(text, "2025-03-03 00:00");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Mars/Olympus"), std::string::npos);
}

// The two styles stand side by side here, but the call takes the time style last, after the locale
// and the zone.
struct StyleCase {
    const char* name;
    FormatStyle dateStyle;
    FormatStyle timeStyle;
    std::string locale;
    std::string expected;
};

// Either part can be left out: no date style leaves the time alone, and leaving out both gives an
// empty string rather than a default form.
TEST(LocaleFormat, FormatsDatesInTheLocaleStyle) {
    const std::vector<StyleCase> cases = {
        {"short", FormatStyle::shortStyle, FormatStyle::none, "en_AU", "3/3/25"},
        {"medium", FormatStyle::mediumStyle, FormatStyle::none, "en_AU", "3 Mar 2025"},
        {"long", FormatStyle::longStyle, FormatStyle::none, "en_AU", "3 March 2025"},
        {"full German", FormatStyle::fullStyle, FormatStyle::none, "de_DE", "Montag, 3. März 2025"},
        {"date and time", FormatStyle::mediumStyle, FormatStyle::shortStyle, "en_US", "Mar 3, 2025, 12:00 AM"},
        {"German date and time", FormatStyle::mediumStyle, FormatStyle::shortStyle, "de_DE", "03.03.2025, 00:00"},
        {"time only", FormatStyle::none, FormatStyle::shortStyle, "en_US", "12:00 AM"},
        {"nothing", FormatStyle::none, FormatStyle::none, "en_US", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainSpaces(formatDate(kMarch3Midnight, c.dateStyle, c.locale, "UTC", c.timeStyle)), c.expected);
    }
}

// A leak of the German defaults would show at once, as 1234.5 would read 1.234,50. The checks in
// between are EXPECTs, so a failure still reaches the lines that restore the defaults for later
// tests in the same process.
TEST(LocaleFormat, IgnoresTheProcessAndDefaultLocales) {
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de", "DE"), status);
    // setlocale returns null when the machine lacks this locale. The C library part of the test
    // then has no effect, but the ICU default is still German.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

    EXPECT_EQ(formatCurrency(1234.5, "AUD", "en_AU"), "$1,234.50");
    EXPECT_EQ(formatDecimal(0.5, "en_AU", 2, 2), "0.50");
    // Ids without locale data must not pick up the default locale's marks.
    EXPECT_EQ(formatDecimal(1234.5, "xx_YY", 2, 2), "1,234.50");
    EXPECT_EQ(formatDecimal(1234.5, "", 2, 2), "1,234.50");
    EXPECT_EQ(formatDate(kMarch3Midnight, "d MMM yyyy", "en_AU", "UTC"), "3 Mar 2025");

    if (german) std::setlocale(LC_ALL, "C");
    icu::Locale::setDefault(previous, status);
}

// The requested two decimals leave no trace on these values: there is no ".00" after the symbol.
TEST(LocaleFormat, NonFiniteValuesDoNotFail) {
    EXPECT_EQ(formatDecimal(std::numeric_limits<double>::quiet_NaN(), "en_AU", 2, 2), "NaN");
    EXPECT_EQ(formatDecimal(-std::numeric_limits<double>::infinity(), "en_AU", 2, 2), "-∞");
}

// Elapsed time picks the unit, not the calendar: 11 hours back is already 2 March, yet it stays in
// hours, while 30 hours hold one whole day and read "yesterday". Parts of a unit are dropped, so
// 800 days are 2 years, and a single past week or month is named instead of counted.
TEST(LocaleFormat, RelativeTimesNameTheLargestWholeUnit) {
    // 2025-03-03 10:00 in Sydney.
    const Date now = Date::fromUnixSeconds(1'740'956'400);
    const struct {
        // The offset from now, negative for the past.
        double seconds;
        const char* text;
    } cases[] = {
        {-30, "now"},
        {-5 * 60, "5 minutes ago"},
        {-3 * 3'600, "3 hours ago"},
        {-11 * 3'600, "11 hours ago"},
        {-30 * 3'600, "yesterday"},
        {-2 * 86'400, "2 days ago"},
        {-8 * 86'400, "last week"},
        {-40 * 86'400, "last month"},
        {-800 * 86'400, "2 years ago"},
        {3 * 86'400, "in 3 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatRelativeNamed(now.addingSeconds(c.seconds), now, "en_AU", "Australia/Sydney"), c.text)
            << c.seconds;
}

}  // namespace
}  // namespace vorstel
