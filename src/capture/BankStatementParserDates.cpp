// The statement reader's dates: numeric dates in either day order, dates written with month
// names, and Bikram Sambat dates turned into Gregorian days.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "engines/BikramSambat.h"
#include "kit/IcuText.h"
#include "kit/Log.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace vorstel {

// Dates written with month names, read with fixed English month and day names (never the
// person's locale) and leniency off: an impossible day such as 31 February is no date. Two-digit
// years ("15-Mar-24") fall in 2000-2099, as numeric dates do; the four-digit forms take exactly
// four digits, so "15 Mar 24" is read by a two-digit form rather than as the year 24.
class NamedDateFormatters {
public:
    explicit NamedDateFormatters(const Calendar& calendar) : calendar_(calendar) {
        static constexpr std::array<const char*, 10> kPatterns{
            "d MMM yyyy",  "dd MMM yyyy", "d MMMM yyyy",  "d-MMM-yyyy", "d-MMM-yy",
            "MMM d, yyyy", "MMM d yyyy",  "MMMM d, yyyy", "d MMM yy",   "EEE d MMM yyyy"};
        const icu::Locale posix("en_US_POSIX");
        const std::string zone = calendar.timeZoneId();
        const auto twoDigitStart = calendar.date({2000, 1, 1});
        for (const char* pattern : kPatterns) {
            UErrorCode status = U_ZERO_ERROR;
            auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), posix, status);
            if (U_FAILURE(status)) {
                log::error("[BankStatementParser]", "date format \"{}\" is not available: {}", pattern,
                           u_errorName(status));
                continue;
            }
            format->setLenient(false);
            format->adoptTimeZone(icu::TimeZone::createTimeZone(icutext::toUnicode(zone)));
            if (twoDigitStart) format->set2DigitYearStart(twoDigitStart->unixSeconds() * 1000.0, status);
            const bool fourDigitYear = std::string_view(pattern).find("yyyy") != std::string_view::npos;
            formats_.push_back({std::move(format), fourDigitYear});
        }
    }

    // The first format that reads the whole text gives the date; a date outside the books' years
    // (the year 9, 1909) is no date.
    std::optional<Date> read(std::string_view text) const {
        const icu::UnicodeString input = icutext::toUnicode(text);
        for (const auto& entry : formats_) {
            icu::ParsePosition position(0);
            const UDate moment = entry.format->parse(input, position);
            if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) continue;
            const Date date = Date::fromUnixSeconds(moment / 1000.0);
            const int year = calendar_.components(date).year;
            if (entry.fourDigitYear && (year < 1000 || year > 9999)) continue;
            if (year < kEarliestYear || year > kLatestYear) return std::nullopt;
            return date;
        }
        return std::nullopt;
    }

    // The years a statement of these books can date from.
    static constexpr int kEarliestYear = 2000;
    static constexpr int kLatestYear = 2100;

private:
    struct Entry {
        std::unique_ptr<icu::SimpleDateFormat> format;
        bool fourDigitYear = false;
    };
    std::vector<Entry> formats_;
    Calendar calendar_;
};

namespace {

const Regex& numericDatePattern() {
    static const Regex regex = Regex::make("^(\\d{1,4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,4})(?:[ T]|$)").value();
    return regex;
}

// A date written as one run of digits, year first: "20240315", or with the time of day and a
// time zone as some banks' exchange files write it ("20240315120000", "20240315120000.000[-5:EST]",
// "20240315000000[0:GMT]"). The day is the one written; the zone does not move it.
const Regex& compactDatePattern() {
    static const Regex regex = Regex::make(
                                   "^(\\d{4})(\\d{2})(\\d{2})(?:\\d{6}(?:\\.\\d{1,3})?)?(?:\\[[+\\-]?\\d{1,2}(?:\\.\\d+"
                                   ")?(?::[A-Za-z]{1,6})?\\])?(?: |$)")
                                   .value();
    return regex;
}

// A time of day and whatever follows it: " 14:05 card purchase".
// What may follow a numeric date in a cell that holds only a date: a time of day, ISO style or
// with AM/PM.
const Regex& timeAfterDatePattern() {
    static const Regex regex =
        Regex::make("^[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?\\s*(?:[AaPp][Mm]|Z|[+\\-]\\d{2}:?\\d{2})?$").value();
    return regex;
}

const Regex& timeOfDayPattern() {
    static const Regex regex = Regex::make(" \\d{1,2}:\\d{2}").value();
    return regex;
}

std::optional<int> asciiNumber(std::string_view digits) {
    if (!statementtext::allAsciiDigits(digits)) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Every named form holds an English month name or its abbreviation, and a digit; text without
// both is no named date, and the formatters need not be asked.
bool mayBeNamedDate(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), statementtext::isAsciiDigit)) return false;
    static constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                              "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string lower = statementtext::asciiLowercased(text);
    return std::any_of(kMonths.begin(), kMonths.end(),
                       [&](std::string_view month) { return lower.find(month) != std::string::npos; });
}

}  // namespace

// Made here, where the date formatters are a complete type.
BankStatementParser::BankStatementParser(CategorySuggester& categories, Calendar calendar, std::string localeId)
    : categories_(categories), calendar_(std::move(calendar)) {
    monthFirstRegion_ = std::string_view(icu::Locale(localeId.c_str()).getCountry()) == "US";
}

BankStatementParser::~BankStatementParser() = default;

std::optional<Date> BankStatementParser::namedDate(std::string_view text) {
    std::string_view candidate = text;
    if (candidate.find(':') != std::string_view::npos) {
        if (auto time = timeOfDayPattern().firstMatch(candidate)) candidate = candidate.substr(0, time->offset);
    }
    if (!mayBeNamedDate(candidate)) return std::nullopt;
    if (!namedFormatters_) namedFormatters_ = std::make_unique<NamedDateFormatters>(calendar_);
    // A one-digit year ("10-Nov-9") is written with its tens: 2009, as a two-digit year would be.
    std::string padded;
    if (candidate.size() >= 3 && statementtext::isAsciiDigit(candidate.back()) &&
        (candidate[candidate.size() - 2] == '-' || candidate[candidate.size() - 2] == ' ') &&
        !statementtext::isAsciiDigit(candidate[candidate.size() - 3])) {
        padded = std::string(candidate.substr(0, candidate.size() - 1)) + "0" + candidate.back();
        candidate = padded;
    }
    return namedFormatters_->read(candidate);
}

namespace {

// The numeric form at the start of trimmed text. `matched` tells whether the pattern matched at
// all: a match whose numbers do not read (digits of another script) is no date, and is never tried
// as a named date.
std::optional<BankStatementParser::DateParts> numericDateParts(std::string_view trimmed, bool& matched,
                                                               std::size_t* dateEnd = nullptr) {
    matched = false;
    // The numeric form starts with a digit; an ASCII byte that is not one rules it out at once.
    if (trimmed.empty() || !(statementtext::isAsciiDigit(trimmed[0]) || static_cast<unsigned char>(trimmed[0]) >= 0x80))
        return std::nullopt;
    if (auto compact = compactDatePattern().firstMatch(trimmed)) {
        // Eight digits are a date only when they name a real month and day of the books' years;
        // otherwise they are a reference or an amount, and no date at all.
        const int year = asciiNumber(*compact->group(1)).value_or(0);
        const int month = asciiNumber(*compact->group(2)).value_or(0);
        const int day = asciiNumber(*compact->group(3)).value_or(0);
        if (year >= 1900 && year <= 2199 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            matched = true;
            if (dateEnd) *dateEnd = compact->length - (compact->text.ends_with(' ') ? 1 : 0);
            return BankStatementParser::DateParts{year, month, day, true};
        }
    }
    auto match = numericDatePattern().firstMatch(trimmed);
    if (!match) return std::nullopt;
    matched = true;
    std::array<int, 3> numbers{};
    for (std::size_t group = 1; group <= 3; ++group) {
        const auto digits = match->group(group);
        const auto number = digits ? asciiNumber(*digits) : std::nullopt;
        if (!number) return std::nullopt;
        numbers[group - 1] = *number;
    }
    if (dateEnd) *dateEnd = match->groups[3]->offset + match->groups[3]->length;
    return BankStatementParser::DateParts{numbers[0], numbers[1], numbers[2], match->group(1)->size() == 4};
}

}  // namespace

std::optional<BankStatementParser::DateParts> BankStatementParser::parseDateParts(std::string_view text) {
    const std::string trimmed = text::trimmedSpaces(text);
    bool matched = false;
    auto parts = numericDateParts(trimmed, matched);
    if (matched) return parts;
    if (namedDate(trimmed)) return DateParts{0, 0, 0, false};
    return std::nullopt;
}

bool BankStatementParser::isDateCell(std::string_view cell) {
    const std::string trimmed = text::trimmedSpaces(cell);
    bool matched = false;
    std::size_t dateEnd = 0;
    if (numericDateParts(trimmed, matched, &dateEnd)) {
        const std::string_view rest = std::string_view(trimmed).substr(dateEnd);
        return rest.empty() || timeAfterDatePattern().matches(rest);
    }
    // A named date is read from the whole cell already (a time of day aside).
    return !matched && namedDate(trimmed).has_value();
}

std::optional<Date> BankStatementParser::parseDate(std::string_view text, StatementDateOrder order,
                                                   StatementCalendar calendar) {
    const std::string trimmed = text::trimmedSpaces(text);
    bool matched = false;
    const auto parts = numericDateParts(trimmed, matched);
    if (!matched) return namedDate(trimmed);
    if (!parts) return std::nullopt;

    int day = 0;
    int month = 0;
    int year = 0;
    if (parts->yearFirst) {
        year = parts->a, month = parts->b, day = parts->c;
    } else if (order == StatementDateOrder::monthFirst) {
        month = parts->a, day = parts->b, year = parts->c;
    } else {
        day = parts->a, month = parts->b, year = parts->c;
    }
    if (year <= 99) year += 2000;

    if (calendar == StatementCalendar::bikramSambat) return BikramSambat::toGregorian(year, month, day, calendar_);

    if (year < 2000 || year > 2100) return std::nullopt;
    if (month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > 31) return std::nullopt;
    // The calendar refuses a day the month does not have (31 April, 29 February 2023).
    return calendar_.date({year, month, day});
}

namespace {

// The one day order under which a statement's numeric dates stand in date order (statements list
// their rows oldest or newest first); nothing when both orders or neither do.
std::optional<StatementDateOrder> orderKeepingDatesInSequence(
    const std::vector<BankStatementParser::DateParts>& dates) {
    auto packed = [](long long year, long long month, long long day) { return (year * 100 + month) * 100 + day; };
    std::vector<long long> dayFirst;
    std::vector<long long> monthFirst;
    for (const auto& parts : dates) {
        if (parts.yearFirst) {
            // The same day in both orders, and still a place in the sequence.
            dayFirst.push_back(packed(parts.a, parts.b, parts.c));
            monthFirst.push_back(dayFirst.back());
        } else {
            const long long year = parts.c <= 99 ? parts.c + 2000 : parts.c;
            dayFirst.push_back(packed(year, parts.b, parts.a));
            monthFirst.push_back(packed(year, parts.a, parts.b));
        }
    }
    auto inSequence = [](const std::vector<long long>& days) {
        return std::is_sorted(days.begin(), days.end()) || std::is_sorted(days.rbegin(), days.rend());
    };
    const bool dayFirstFits = inSequence(dayFirst);
    const bool monthFirstFits = inSequence(monthFirst);
    if (dayFirstFits == monthFirstFits) return std::nullopt;
    return dayFirstFits ? StatementDateOrder::dayFirst : StatementDateOrder::monthFirst;
}

}  // namespace

BankStatementParser::DateOrderInference BankStatementParser::inferDateOrder(const std::vector<std::string>& dates) {
    std::vector<DateParts> numeric;
    for (const auto& cell : dates) {
        const auto parts = parseDateParts(cell);
        if (parts && !parts->isNamedDate()) numeric.push_back(*parts);
    }
    return inferDateOrderOf(numeric);
}

BankStatementParser::DateOrderInference BankStatementParser::inferDateOrderOf(
    const std::vector<DateParts>& numeric) const {
    bool bikramSambatSeen = false;
    bool firstAbove12 = false;
    bool secondAbove12 = false;
    bool dayMonthDateSeen = false;
    for (const DateParts& parts : numeric) {
        const int writtenYear = parts.yearFirst ? parts.a : parts.c;
        if (BikramSambat::looksLikeBSYear(writtenYear)) bikramSambatSeen = true;
        if (parts.yearFirst) continue;  // year-month-day says nothing about the day order
        if (parts.a > 12) firstAbove12 = true;
        if (parts.b > 12) secondAbove12 = true;
        if (parts.a != 0) dayMonthDateSeen = true;
    }

    DateOrderInference inference;
    inference.calendar = bikramSambatSeen ? StatementCalendar::bikramSambat : StatementCalendar::gregorian;
    const std::optional<StatementDateOrder> inSequence =
        firstAbove12 || secondAbove12 ? std::nullopt : orderKeepingDatesInSequence(numeric);
    if (firstAbove12 && !secondAbove12) {
        inference.order = StatementDateOrder::dayFirst;
    } else if (secondAbove12 && !firstAbove12) {
        inference.order = StatementDateOrder::monthFirst;
    } else if (inSequence) {
        inference.order = *inSequence;
    } else {
        inference.order = monthFirstRegion_ ? StatementDateOrder::monthFirst : StatementDateOrder::dayFirst;
        inference.ambiguous = dayMonthDateSeen;
    }
    return inference;
}

}  // namespace vorstel
