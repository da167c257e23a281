// The functions that read the model's text arguments and word dates and money for results.
#include "agent/AgentTools.h"
#include "agent/NaturalDateReader.h"
#include "kit/DateCoding.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/transactions/EntryCategories.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

namespace vorstel {

namespace {

// The amount a typed figure may differ by and still count as the one typed.
constexpr double kStatedTolerance = 0.005;
// Days added to `now` when dueDate finds no due day given by the person.
constexpr int kDueInDays = 14;

// The locale's weekday names (Sunday first) and month names, lower-cased, in their stand-alone
// forms; worked out once per locale.
struct CalendarNames {
    // Slot 0 is Sunday, so a slot plus one is the number date() compares with Calendar::weekday.
    std::array<std::string, 7> weekdays;
    std::array<std::string, 12> months;
};

// The lock covers lookup and filling, yet the returned reference outlives it: nothing is erased
// from the map, and std::map does not move its entries when others are added.
const CalendarNames& namesFor(const std::string& localeId) {
    static std::mutex mutex;
    static std::map<std::string, CalendarNames> known;
    std::lock_guard hold(mutex);
    if (auto found = known.find(localeId); found != known.end()) return found->second;
    CalendarNames names;
    constexpr double kDay = 86'400;
    // 7 January 2001 was a Sunday; noon keeps every zone on the same day.
    for (int i = 0; i < 7; ++i)
        names.weekdays[static_cast<std::size_t>(i)] = text::lowercased(
            formatDate(Date::fromReferenceSeconds((6 + i) * kDay + kDay / 2), "cccc", localeId, "UTC"));
    // Steps of 31 days from 15 January 2001 drift forward by a week at most: slot 1 falls on 15
    // February, slot 11 on 22 December, so no month is skipped or named twice.
    for (int i = 0; i < 12; ++i)
        names.months[static_cast<std::size_t>(i)] = text::lowercased(
            formatDate(Date::fromReferenceSeconds((31.0 * i + 14) * kDay + kDay / 2), "LLLL", localeId, "UTC"));
    return known.emplace(localeId, std::move(names)).first->second;
}

// The first three characters a person sees of a name.
std::string stem(const std::string& name) { return text::graphemePrefix(name, 3); }

// "yyyy-MM-dd" and nothing else.
std::optional<Calendar::DateComponents> isoDay(std::string_view text) {
    // Checks the shape only: "2025-13-40" gets through, and turning the parts into a day is left
    // to Calendar::date.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    return Calendar::DateComponents{digits(0, 4), digits(5, 2), digits(8, 2), 0, 0, 0};
}

// True when the words just before `at` end with "last" or "past".
bool looksBack(std::string_view text, std::size_t at) {
    const std::string before = text::trimmedSpaces(text.substr(0, at));
    // Both words have four letters, so the byte five from the end is the one just before the word.
    // It must not be a letter or digit, which keeps "blast friday" from looking back; a word of
    // another length would need another offset.
    for (std::string_view word : {"last", "past"})
        if (before.ends_with(word) &&
            (before.size() == word.size() || !std::isalnum(static_cast<unsigned char>(before[before.size() - 5]))))
            return true;
    return false;
}

// The words of a text: its runs of letters and digits (of any script), lower-cased.
std::vector<std::string> wordsOf(std::string_view text) {
    const std::string lower = text::lowercased(text);
    // Starting with one empty word keeps back() valid from the first character on.
    std::vector<std::string> words(1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(lower.data());
    const auto length = static_cast<int32_t>(lower.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves `i` past the character and gives a negative value for malformed UTF-8,
        // which then ends a word as punctuation does.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && (u_isalpha(c) || u_isdigit(c)))
            words.back().append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        else if (!words.back().empty()) words.emplace_back();
    }
    // A text that ends in a separator, or holds no word at all, leaves an empty word open at the
    // back.
    if (words.back().empty()) words.pop_back();
    return words;
}

// Lower-cased, with only letters and digits (of any script) kept: "GST & Tax" → "gsttax".
std::string squash(std::string_view text) {
    std::string out;
    for (const auto& word : wordsOf(text)) out += word;
    return out;
}

// True when some run of whole words, joined, is `key`.
bool holdsWords(const std::vector<std::string>& words, const std::string& key) {
    // With the key "brightco" and the words "invoice", "bright", "co", the run from "invoice"
    // grows past eight bytes without a match, then "bright" plus "co" matches. "brightcove" does
    // not, as words are taken whole.
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string run;
        for (std::size_t j = i; j < words.size() && run.size() < key.size(); ++j) {
            run += words[j];
            if (run == key) return true;
        }
    }
    return false;
}

// A date phrase is short: the date reader is shown this much of the text from each word on.
constexpr std::size_t kDatePhraseBytes = 48;

// Every day the text names or implies, at the start of the day.
std::vector<Date> daysIn(const std::string& text, Date now, const Calendar& calendar, const std::string& localeId) {
    std::vector<Date> days;
    const NaturalDateReader reader(calendar, localeId);
    auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The reader hands back one date per call, so it is started again at each ASCII word start to
    // reach later dates too. The same day may be added several times, which is harmless because
    // saidDate only asks whether a day is present.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!isWordByte(text[at]) || (at > 0 && isWordByte(text[at - 1]))) continue;
        if (auto day = reader.firstDate(std::string_view(text).substr(at, kDatePhraseBytes), now))
            days.push_back(calendar.startOfDay(*day));
        // Looks at just the ten bytes from the word start, so the day of a full timestamp counts
        // as well.
        if (auto parts = isoDay(std::string_view(text).substr(at, 10)))
            if (auto day = calendar.date(*parts)) days.push_back(*day);
    }
    // Must read a month as date() does, the 1st in the year of `now`; otherwise saidDate would
    // turn down a month the person named.
    const CalendarNames& names = namesFor(localeId);
    for (const auto& word : wordsOf(text))
        for (std::size_t i = 0; i < names.months.size(); ++i)
            if (word == names.months[i])
                if (auto day = calendar.date({calendar.components(now).year, static_cast<int>(i) + 1, 1, 0, 0, 0}))
                    days.push_back(*day);
    return days;
}

}  // namespace

// The books are searched first, so their spelling wins over the argument's; among entries that
// squash alike, the first is returned.
std::optional<std::string> AgentToolContext::knownName(std::optional<std::string_view> text,
                                                       const std::vector<std::string>& onFile) const {
    if (!text) return std::nullopt;
    const std::string key = squash(*text);
    if (key.empty()) return std::nullopt;
    for (const auto& name : onFile)
        if (squash(name) == key) return name;
    // The argument's own spelling is returned because `userText` has already lost its capitals.
    if (holdsWords(wordsOf(userText), key)) return text::trimmed(*text);
    return std::nullopt;
}

std::optional<Date> AgentToolContext::saidDate(std::optional<std::string_view> text) const {
    if (!text || text::trimmed(*text).empty()) return std::nullopt;
    const Calendar& calendar = store.calendar();
    const auto named = AgentTools::date(*text, now, calendar, store.localeId());
    if (!named) return std::nullopt;
    // Both sides are brought to the start of the day, since the search below needs equal moments.
    // The result is still `named`, with whatever time of day it carries.
    const Date day = calendar.startOfDay(*named);
    const auto said = daysIn(userText, now, calendar, store.localeId());
    if (std::find(said.begin(), said.end(), day) == said.end()) return std::nullopt;
    return named;
}

std::optional<double> AgentToolContext::stated(std::optional<std::string_view> text) const {
    const auto value = AgentTools::number(text);
    if (!value || *value <= 0) return std::nullopt;
    // The bound is strict: with 12.50 typed, 12.504 is accepted and returned as 12.504, while
    // 12.51 is refused.
    for (double typed : statedAmounts)
        if (std::abs(typed - *value) < kStatedTolerance) return value;
    return std::nullopt;
}

// The view points into `arguments`, so it must not be kept after the map changes or goes away. An
// argument given as empty text comes back as an empty view, not as nothing.
std::optional<std::string_view> AgentTools::argument(const AgentToolArguments& arguments, std::string_view name) {
    const auto found = arguments.find(std::string(name));
    if (found == arguments.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::string AgentTools::clean(std::optional<std::string_view> text) { return text ? text::trimmed(*text) : ""; }

// "$1,200.50" is read as 1200.5, while "1 200" and a lone "$" give nothing. A minus sign is not
// filtered here; stated() is what turns negative values away.
std::optional<double> AgentTools::number(std::optional<std::string_view> text) {
    std::string left;
    for (char c : clean(text))
        if (c != '$' && c != ',') left += c;
    // The C reader allows white space around the number; a number here has none inside.
    if (left.empty() ||
        std::any_of(left.begin(), left.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return numbertext::parseDecimal(left);
}

std::optional<double> AgentTools::statedAmount(const AgentToolArguments& arguments, const AgentToolContext& context) {
    if (auto amount = context.stated(argument(arguments, "amount"))) return amount;
    // When the argument fails the rule but the person typed a single amount, that one is taken:
    // with only 500 typed, an argument of 50 yields 500. With 500 and 20 typed, it yields nothing.
    if (context.statedAmounts.size() == 1) return *context.statedAmounts.begin();
    return std::nullopt;
}

std::optional<Date> AgentTools::date(std::string_view text, Date now, const Calendar& calendar,
                                     const std::string& localeId) {
    const std::string trimmed = text::trimmed(text);
    // 1. An ISO day is that day where the person lives, like every other rule here.
    if (auto parts = isoDay(trimmed)) return calendar.date(*parts);
    // A full timestamp is cut to its day in the calendar's zone.
    if (auto moment = parseIso8601(trimmed)) return calendar.startOfDay(*moment);

    const std::string t = text::lowercased(trimmed);
    const Date today = calendar.startOfDay(now);
    if (t == "today") return today;
    if (t == "tomorrow") return calendar.startOfDay(calendar.addingDays(today, 1));

    const CalendarNames& names = namesFor(localeId);
    // A full weekday name may stand anywhere in the text, but a stem such as "fri" must be all of
    // it. Names are tried from Sunday on, so "friday or monday" gives Monday. Weekdays come before
    // months, so a stem shared by both, like Spanish "mar", is a weekday.
    for (std::size_t i = 0; i < names.weekdays.size(); ++i) {
        const std::string& name = names.weekdays[i];
        const auto at = t.find(name);
        if (at == std::string::npos && stem(name) != t) continue;
        const int wanted = static_cast<int>(i) + 1;
        const int current = calendar.weekday(today);
        // On a Wednesday (4), "friday" (6) is (6 - 4 + 7) % 7 = 2 days ahead and "last friday" is
        // (4 - 6 + 7) % 7 = 5 days back. Naming today's own weekday means a full week away, never
        // today.
        int days = 0;
        if (at != std::string::npos && looksBack(t, at)) {
            days = -((current - wanted + 7) % 7);
            if (days == 0) days = -7;
        } else {
            days = (wanted - current + 7) % 7;
            if (days == 0) days = 7;
        }
        return calendar.startOfDay(calendar.addingDays(today, days));
    }
    // The month must be the whole text; "5 march" goes on to the date reader below.
    for (std::size_t i = 0; i < names.months.size(); ++i) {
        const std::string& name = names.months[i];
        if (name != t && stem(name) != t) continue;
        return calendar.date({calendar.components(now).year, static_cast<int>(i) + 1, 1, 0, 0, 0});
    }
    return NaturalDateReader(calendar, localeId).firstDate(text, now);
}

Date AgentTools::dueDate(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // A due day the person never gave is no choice of theirs: the rule's day stands.
    return context.saidDate(argument(arguments, "due"))
        .value_or(context.store.calendar().addingDays(context.now, kDueInDays));
}

// People come before suppliers and duplicates stay, so a search that takes the first match prefers
// a person's spelling.
std::vector<std::string> AgentTools::namesOnFile(const AccountingStore& store) {
    std::vector<std::string> names;
    for (const auto& person : store.people()) names.push_back(person.displayName);
    for (const auto& bill : store.bills()) names.push_back(bill.supplier);
    return names;
}

// Budget names are added so that a category known only from a budget still counts as on file.
std::vector<std::string> AgentTools::categoriesOnFile(const AccountingStore& store) {
    const EntryCategories categories(store);
    std::vector<std::string> names = categories.categories(TransactionType::expense);
    for (auto& name : categories.categories(TransactionType::income)) names.push_back(std::move(name));
    for (const auto& [category, amount] : store.currentBusiness().categoryBudgets) names.push_back(category);
    return names;
}

// An absent category and one that fails the name rule both come back as "".
std::string AgentTools::knownCategory(const AgentToolArguments& arguments, const AgentToolContext& context) {
    return context.knownName(argument(arguments, "category"), categoriesOnFile(context.store)).value_or("");
}

std::string AgentTools::day(Date date, const Calendar& calendar, const std::string& localeId) {
    // Lists write a day on every line: one form per locale and zone, made once on this thread.
    thread_local std::map<std::pair<std::string, std::string>, DateFormatter> forms;
    // The zone is part of the key because a formatter is bound to it; a changed zone or locale
    // gets a new one.
    auto key = std::make_pair(localeId, std::string(calendar.timeZoneId()));
    auto found = forms.find(key);
    if (found == forms.end())
        found = forms.emplace(key, DateFormatter::skeleton("yMMMEd", localeId, calendar.timeZoneId())).first;
    return found->second.format(date);
}

std::string AgentTools::iso(Date date) { return iso8601Text(date); }

// Reads ISO text only: words that date() understands, such as "tomorrow", give nothing here.
std::optional<Date> AgentTools::fromISO(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return parseIso8601(*text);
}

std::string AgentTools::money(double amount) { return moneytext::cents(amount); }

std::optional<std::string> AgentTools::match(std::optional<std::string_view> text,
                                             const std::vector<std::string>& candidates) {
    if (!text || text->empty()) return std::nullopt;
    const std::string key = squash(*text);
    if (key.empty()) return std::nullopt;  // punctuation alone names nothing
    std::vector<std::string> squashed;
    squashed.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        squashed.push_back(squash(candidate));
        // An exact match ends the search at once, so "coffee" picks "Coffee" even beside "Coffee
        // Beans".
        if (squashed.back() == key) return candidate;
    }
    std::optional<std::string> hit;
    int hits = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string& s = squashed[i];
        const bool contains = s.find(key) != std::string::npos;
        // An empty string is found in any text, so without the first test a candidate made of
        // punctuation alone would count as a hit.
        const bool contained = !s.empty() && key.find(s) != std::string::npos;
        if (contains || contained) {
            ++hits;
            hit = candidates[i];
        }
    }
    // Several partial hits are ambiguous: "coffee" against "Coffee Beans" and "Coffee Cups" gives
    // nothing rather than a guess.
    return hits == 1 ? hit : std::nullopt;
}

}  // namespace vorstel
