/*
 * Finds a day in free text by trying a fixed table of regular expressions, where each entry pairs
 * a pattern with a function that turns its match into a date. The search runs through the whole
 * table and keeps the match with the smallest offset, so table order matters only when two rules
 * match at the same place. The table is built once, on first use, and holds nothing about a
 * reader: the current time, the calendar and the month order are passed in with each match. The
 * month order is learned by formatting a sample date and is cached per locale behind a mutex.
 */
#include "agent/NaturalDateReader.h"

#include "kit/LocaleFormat.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace vorstel {

namespace {

// Pasted into the patterns inside a capture group. The first three letters of an entry must be one
// of the stems in monthNumber, or a match would have no month.
constexpr std::string_view kMonths =
    "january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sept|sep|october|oct|"
    "november|nov|december|dec";
// Used like the months: weekdayNumber looks at the first three letters, so "tues" and "tue" give
// the same day.
constexpr std::string_view kWeekdays =
    "sunday|sun|monday|mon|tuesday|tues|tue|wednesday|wed|thursday|thurs|thu|friday|fri|saturday|sat";
// How much of a text is searched: a date the model writes is a few words, and a long text must not
// cost a search per false match over all of it.
constexpr std::size_t kLongestText = 1024;
// The longest count "in <n> days" takes; beyond it the calendar would leave its range.
constexpr int kLongestCount = 100'000;

// Expects lower case. "sept" and "september" both give 9; an unknown name gives 0, which dayOf
// refuses.
int monthNumber(std::string_view name) {
    static constexpr std::array<std::string_view, 12> stems = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
    for (std::size_t i = 0; i < stems.size(); ++i)
        if (name.substr(0, 3) == stems[i]) return static_cast<int>(i) + 1;
    return 0;
}

// The numbering must agree with Calendar::weekday, because the weekday rule subtracts one from the
// other.
int weekdayNumber(std::string_view name) {  // 1 = Sunday
    static constexpr std::array<std::string_view, 7> stems = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (std::size_t i = 0; i < stems.size(); ++i)
        if (name.substr(0, 3) == stems[i]) return static_cast<int>(i) + 1;
    return 0;
}

// Reads a lower-case number word or a run of digits. Anything else, a number too large for an int
// included, gives 0, which shifted refuses as an amount and dayOf refuses as a day or month.
int count(std::string_view text) {
    static const std::map<std::string_view, int> words = {
        {"a", 1},   {"an", 1},    {"one", 1},   {"two", 2},  {"three", 3}, {"four", 4},    {"five", 5},
        {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10},  {"eleven", 11}, {"twelve", 12}};
    if (auto found = words.find(text); found != words.end()) return found->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12x" is not taken for 12.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// A group that took no part in the match counts as 0.
int integer(const std::optional<std::string>& text) { return text ? count(*text) : 0; }

// True when the locale writes the month before the day in its short numeric date.
bool writesMonthFirst(const std::string& localeId) {
    // The lock is held while the sample is formatted as well, so two threads asking for the same
    // new locale do not both work it out.
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    std::lock_guard hold(mutex);
    if (auto found = known.find(localeId); found != known.end()) return found->second;
    // 22 November 2001 at noon: the day and month numbers cannot be mistaken for each other.
    const std::string sample =
        formatDateSkeleton(Date::fromReferenceSeconds(325 * 86'400.0 + 43'200), "yMd", localeId, "UTC");
    // "11/22/2001" has the month at 0 and the day at 3, so the month comes first; "22/11/2001" is
    // the other way round. When either number is not found, for instance because the locale writes
    // other digits, the day is taken to come first.
    const auto day = sample.find("22");
    const auto month = sample.find("11");
    const bool first = month != std::string::npos && day != std::string::npos && month < day;
    known.emplace(localeId, first);
    return first;
}

// The function reads groups by number, so adding or moving a capture group in a pattern means
// changing its function too.
struct DateRule {
    Regex pattern;
    // The day the match names, given its groups, `now` and the reader; nothing when it names none.
    std::function<std::optional<Date>(const Regex::Match&, Date now, const Calendar&, bool monthFirst)> read;
};

// Case is ignored in matching, but the captured text keeps the case it was written in. That is why
// the rules lower-case a name before looking it up.
Regex dateRegex(const std::string& pattern) { return Regex::make(pattern, {.caseInsensitive = true}).value(); }

// This range check is coarse: 31 April passes it, and whether such a day exists is left to the
// calendar.
std::optional<Date> dayOf(const Calendar& calendar, int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return calendar.date({year, month, day, 0, 0, 0});
}

// No year means the year of `now`. Two digits are put in this century, so "25" becomes 2025, while
// "2026" stays as it is.
int yearOf(const std::optional<std::string>& text, Date now, const Calendar& calendar) {
    if (!text) return calendar.components(now).year;
    const int year = count(*text);
    return text->size() == 2 ? 2000 + year : year;
}

// Counts from the start of today, so the time of day in `now` has no effect. The pattern lets six
// digits through, up to 999999, so the upper limit is needed here; it also keeps the
// multiplication by 7 within an int. Units are compared by their beginning to take singular and
// plural alike, and whatever is not a day, week or month counts as a year.
std::optional<Date> shifted(Date now, const Calendar& calendar, int amount, std::string_view unit) {
    if (amount <= 0 || amount > kLongestCount) return std::nullopt;
    const Date today = calendar.startOfDay(now);
    const std::string lower = text::lowercased(unit);
    Date moved = today;
    if (lower.starts_with("day")) moved = calendar.addingDays(today, amount);
    else if (lower.starts_with("week")) moved = calendar.addingDays(today, amount * 7);
    else if (lower.starts_with("month")) moved = calendar.addingMonths(today, amount);
    else moved = calendar.addingYears(today, amount);
    // A clock change between the two days can shift the time, so the start of the day is taken
    // again.
    return calendar.startOfDay(moved);
}

// Initialising the static is thread-safe by the language, and the returned reference stays valid
// for the rest of the program.
const std::vector<DateRule>& rules() {
    static const std::vector<DateRule> table = [] {
        const std::string months(kMonths);
        const std::string weekdays(kWeekdays);
        std::vector<DateRule> out;
        // "5 March", "5th of March 2026"
        out.push_back(
            {dateRegex(R"(\b(\d{1,2})(?:st|nd|rd|th)?(?:\s+of)?\s+()" + months + R"()\b\.?(?:,?\s+(\d{4})\b)?)"),
             [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                 // Group 2 is not optional in the pattern, so it can be dereferenced; the year in
                 // group 3 may be missing.
                 return dayOf(calendar, yearOf(m.group(3), now, calendar), monthNumber(text::lowercased(*m.group(2))),
                              integer(m.group(1)));
             }});
        // "March 5", "Mar 5th, 2026"
        out.push_back({dateRegex(R"(\b()" + months + R"()\.?\s+(\d{1,2})(?:st|nd|rd|th)?\b(?:,?\s+(\d{4})\b)?)"),
                       [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                           return dayOf(calendar, yearOf(m.group(3), now, calendar),
                                        monthNumber(text::lowercased(*m.group(1))), integer(m.group(2)));
                       }});
        // "5/3/2025", "5/3", "5.3.2025"
        out.push_back({dateRegex(R"(\b(\d{1,2})/(\d{1,2})(?:/(\d{4}|\d{2}))?\b|\b(\d{1,2})\.(\d{1,2})\.(\d{4})\b)"),
                       [](const Regex::Match& m, Date now, const Calendar& calendar, bool monthFirst) {
                           // Groups 1 to 3 belong to the form with slashes, 4 to 6 to the one with
                           // dots. The dotted form requires a four-digit year, so a decimal such
                           // as "5.30" is not read as a date.
                           const bool slashes = m.group(1).has_value();
                           const int a = integer(slashes ? m.group(1) : m.group(4));
                           const int b = integer(slashes ? m.group(2) : m.group(5));
                           const int year = yearOf(slashes ? m.group(3) : m.group(6), now, calendar);
                           // "5/3" is 3 May when the month comes first and 5 March otherwise. The
                           // order is not swapped to rescue a match: "25/12" with the month first
                           // asks for month 25 and gives nothing.
                           return monthFirst ? dayOf(calendar, year, a, b) : dayOf(calendar, year, b, a);
                       }});
        // "in 3 days", "in a week"
        out.push_back(
            {dateRegex(R"(\bin\s+(\d{1,6}|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)\s+)"
                       R"((days?|weeks?|months?|years?)\b)"),
             [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                 // "in a week" gives a count of 1 and so 7 days; "in 0 days" gives nothing.
                 return shifted(now, calendar, count(text::lowercased(*m.group(1))), *m.group(2));
             }});
        // "next week"
        out.push_back({dateRegex(R"(\bnext\s+(week|month|year)\b)"),
                       [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                           // "next week" is the same weekday seven days on, not the first day of
                           // the coming week.
                           return shifted(now, calendar, 1, *m.group(1));
                       }});
        // "yesterday", "today", "tomorrow"
        out.push_back({dateRegex(R"(\b(yesterday|today|tomorrow)\b)"),
                       [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                           const std::string word = text::lowercased(*m.group(1));
                           const int offset = word == "yesterday" ? -1 : word == "today" ? 0 : 1;
                           return std::optional<Date>(
                               calendar.startOfDay(calendar.addingDays(calendar.startOfDay(now), offset)));
                       }});
        // "friday", "fri 3pm", "last friday"
        out.push_back({dateRegex(R"(\b(?:(last|past|next|this)\s+)?()" + weekdays + R"()\b\.?)"),
                       [](const Regex::Match& m, Date now, const Calendar& calendar, bool) {
                           const int wanted = weekdayNumber(text::lowercased(*m.group(2)));
                           const std::string before = m.group(1) ? text::lowercased(*m.group(1)) : std::string();
                           const bool back = before == "last" || before == "past";
                           const Date today = calendar.startOfDay(now);
                           const int current = calendar.weekday(today);
                           // Adding 7 keeps the remainder from going negative. With today a
                           // Wednesday (4) and Friday (6) wanted, (6 - 4 + 7) % 7 goes 2 days on,
                           // and "last friday" goes back (4 - 6 + 7) % 7 = 5 days. "next" and
                           // "this" are treated like no word at all.
                           int days = back ? -((current - wanted + 7) % 7) : (wanted - current + 7) % 7;
                           // Naming today's own weekday moves a full week, never to today itself.
                           if (days == 0) days = back ? -7 : 7;
                           return std::optional<Date>(calendar.startOfDay(calendar.addingDays(today, days)));
                       }});
        return out;
    }();
    return table;
}

}  // namespace

// The calendar is held by reference and must outlive the reader.
NaturalDateReader::NaturalDateReader(const Calendar& calendar, const std::string& localeId)
    : calendar_(calendar), monthFirst_(writesMonthFirst(localeId)) {}

std::optional<Date> NaturalDateReader::firstDate(std::string_view whole, Date now) const {
    const std::string_view text = whole.substr(0, std::min(whole.size(), kLongestText));
    std::optional<Date> found;
    std::size_t foundAt = std::string_view::npos;
    for (const auto& rule : rules()) {
        // A later match of a rule can still be a date when an earlier one is not (31/4 then 5/3).
        std::size_t start = 0;
        while (start < text.size()) {
            const auto match = rule.pattern.firstMatch(text.substr(start));
            // Starting from npos, the first match passes this test; afterwards a rule has to match
            // strictly earlier to replace the date. In "pay friday, not March 5" the month rule
            // finds offset 16 first, then the weekday rule finds offset 4 and wins.
            if (!match || start + match->offset >= foundAt) break;
            if (auto date = rule.read(*match, now, calendar_, monthFirst_)) {
                found = date;
                foundAt = start + match->offset;
                break;
            }
            // Goes on behind the refused match, and by at least one byte so that the loop must
            // end.
            start += match->offset + std::max<std::size_t>(match->length, 1);
        }
    }
    return found;
}

}  // namespace vorstel
