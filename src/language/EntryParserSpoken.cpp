/*
 * Turns a spoken sentence into the fields of a transaction, or into a change of one field when it
 * opens with a phrase such as "make it". The entry point for local AI asks the model back ends in
 * tier order and falls back to the rules when none gives a parse; the rules can also be called
 * directly. They match lower-cased text against fixed word tables where the first hit wins, so the
 * order of a table is part of the behaviour. Blank text, or text that the adversarial check
 * matches, gives no result on either path.
 */
#include "language/EntryParser.h"

#include "kit/Text.h"
#include "language/CategoryKeywords.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "language/SemanticQueryCleaning.h"
#include "memory/NeuralVectorMemoryEngine.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace vorstel {
namespace {

struct FrequencyWords {
    RepeatFrequency frequency;
    // An initializer_list only points at its words. They last here because the tables are
    // namespace-scope constants initialised in place.
    std::initializer_list<std::string_view> words;
};

// Each opening ends in a space, so with trimmed text a bare "make it" with nothing after it does
// not count as an edit.
constexpr std::array<std::string_view, 6> kEditOpenings{"actually make it ", "make it ",       "change amount to ",
                                                        "change to ",        "set amount to ", "set to "};

// "weekly" is looked for apart (EntryParser::holdsWeekly), so "biweekly" edits to fortnightly.
const std::array<FrequencyWords, 5> kEditFrequencies{{
    {RepeatFrequency::oneTime, {"one time", "once", "single"}},
    {RepeatFrequency::monthly, {"monthly", "every month"}},
    {RepeatFrequency::weekly, {}},
    {RepeatFrequency::fortnightly,
     {"fortnightly", "fortnight", "every two weeks", "every 2 weeks", "biweekly", "bi-weekly"}},
    {RepeatFrequency::yearly, {"yearly", "annually"}},
}};

// Tried from the top, with one-time last: "once a month" meets "a month" first and becomes
// monthly, although it also holds "once".
const std::array<FrequencyWords, 5> kSaidFrequencies{{
    {RepeatFrequency::monthly, {"monthly", "every month", "each month", "per month", "a month"}},
    {RepeatFrequency::weekly, {"every week", "each week", "per week"}},
    {RepeatFrequency::fortnightly,
     {"fortnightly", "fortnight", "every two weeks", "every 2 weeks", "biweekly", "bi-weekly"}},
    {RepeatFrequency::yearly, {"yearly", "annually", "every year", "each year"}},
    {RepeatFrequency::oneTime, {"one time", "one-time", "once", "single"}},
}};

// Sunday comes first because parseRelativeWeekday takes index + 1 as the calendar's weekday
// number.
constexpr std::array<std::string_view, 7> kWeekdays{"sunday",   "monday", "tuesday", "wednesday",
                                                    "thursday", "friday", "saturday"};

struct OrdinalDay {
    std::string_view word;
    int day = 0;
};

// Longest first, so "twenty first" is found before "first"; equal lengths in ascending text.
const std::vector<OrdinalDay>& ordinalDays() {
    // Built and sorted once, on the first call; the returned reference stays valid for the rest of
    // the program.
    static const std::vector<OrdinalDay> days = [] {
        std::vector<OrdinalDay> list{
            {"first", 1},           {"second", 2},          {"third", 3},          {"fourth", 4},
            {"fifth", 5},           {"sixth", 6},           {"seventh", 7},        {"eighth", 8},
            {"ninth", 9},           {"tenth", 10},          {"eleventh", 11},      {"twelfth", 12},
            {"thirteenth", 13},     {"fourteenth", 14},     {"fifteenth", 15},     {"sixteenth", 16},
            {"seventeenth", 17},    {"eighteenth", 18},     {"nineteenth", 19},    {"twentieth", 20},
            {"twenty-first", 21},   {"twenty first", 21},   {"twenty-second", 22}, {"twenty second", 22},
            {"twenty-third", 23},   {"twenty third", 23},   {"twenty-fourth", 24}, {"twenty fourth", 24},
            {"twenty-fifth", 25},   {"twenty fifth", 25},   {"twenty-sixth", 26},  {"twenty sixth", 26},
            {"twenty-seventh", 27}, {"twenty seventh", 27}, {"twenty-eighth", 28}, {"twenty eighth", 28},
            {"twenty-ninth", 29},   {"twenty ninth", 29},   {"thirtieth", 30},     {"thirty-first", 31},
            {"thirty first", 31},
        };
        std::sort(list.begin(), list.end(), [](const OrdinalDay& a, const OrdinalDay& b) {
            if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
            return a.word < b.word;
        });
        return list;
    }();
    return days;
}

// A plain substring test that respects case and ignores word boundaries, so both sides must
// already be lower-cased.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Starts an edit holding only the flag and the text. The caller sets the one field that changes,
// and no date is filled in.
VoiceParseResult edit(std::string_view transcript) {
    VoiceParseResult result;
    result.isIncrementalEdit = true;
    result.rawTranscript = std::string(transcript);
    return result;
}

}  // namespace

std::optional<VoiceParseResult> EntryParser::parseVoiceEntry(std::string_view transcript, TransactionType context,
                                                             const NewestFirstView<Transaction>& history) const {
    // The explicit SuggestionHistory selects the overload below; passing the view itself would
    // call this same method again without end.
    return parseVoiceEntry(transcript, context, SuggestionHistory(history));
}

std::optional<VoiceParseResult> EntryParser::parseVoiceEntry(std::string_view transcript, TransactionType context,
                                                             const SuggestionHistory& history, std::optional<double>,
                                                             std::optional<std::string>, std::optional<std::string>,
                                                             std::optional<RepeatFrequency>) const {
    const std::string trimmed = text::trimmed(transcript);
    if (trimmed.empty() || LanguageService::containsAdversarialPattern(trimmed)) return std::nullopt;
    // Keywords are looked for in the lower-cased copy, while amount, merchant and the user's own
    // categories are read from the text in its spoken case.
    const std::string lower = text::lowercased(trimmed);
    // The words as said are followed by their normalised form, so a keyword counts if either holds
    // it. The space keeps the last word of one from joining the first of the other.
    const std::string combined = lower + " " + normalizeSemanticQuery(lower);

    const bool opensEdit = std::any_of(kEditOpenings.begin(), kEditOpenings.end(),
                                       [&](std::string_view opening) { return lower.starts_with(opening); });
    if (opensEdit) {
        // An edit changes one field, tried as frequency, category, then amount. Because frequency
        // comes first, "make it every 2 weeks" is not read as an amount of 2.
        for (const auto& group : kEditFrequencies) {
            const bool said =
                group.frequency == RepeatFrequency::weekly ? holdsWeekly(combined) : containsAny(combined, group.words);
            if (!said) continue;
            VoiceParseResult result = edit(trimmed);
            result.repeatFrequency = group.frequency;
            return result;
        }
        // Gives the first name in list order that the text holds, not the first one spoken, and
        // returns it in the list's own spelling.
        const auto categoryIn = [&](const auto& names) -> std::optional<std::string> {
            for (std::string_view name : names) {
                if (contains(combined, text::lowercased(name))) return std::string(name);
            }
            return std::nullopt;
        };
        std::optional<std::string> category;
        // The user's own categories are tried before the built-in ones, so they win when both
        // would match.
        if (std::optional<NamedCategory> own = ownCategoryIn(trimmed, context)) category = std::move(own->name);
        if (!category)
            category =
                context == TransactionType::expense ? categoryIn(expenseCategories) : categoryIn(incomeCategories);
        if (category) {
            VoiceParseResult result = edit(trimmed);
            result.category = std::move(category);
            return result;
        }
        const std::optional<double> amount = LanguageService::extractAmountFromSpokenText(trimmed).amount;
        // With no amount above zero the edit is given up, and the sentence goes on to be parsed as
        // a whole new entry.
        if (amount && *amount > 0) {
            VoiceParseResult result = edit(trimmed);
            result.amount = amount;
            return result;
        }
    }

    VoiceParseResult result;
    result.rawTranscript = trimmed;

    std::optional<RepeatFrequency> said;
    for (const auto& group : kSaidFrequencies) {
        if (containsAny(combined, group.words) ||
            (group.frequency == RepeatFrequency::weekly && holdsWeekly(combined))) {
            said = group.frequency;
            break;
        }
    }
    // Kept even when a word such as "yesterday" decides the date below, so dayOfMonth and date can
    // name different days.
    result.dayOfMonth = extractDayOfMonth(lower);

    const Date now = clock_.now();
    // The first match decides: yesterday, today, a weekday, a day number, and otherwise the
    // present moment.
    if (contains(lower, "yesterday")) {
        result.date = calendar_.addingDays(now, -1);
    } else if (contains(lower, "today")) {
        result.date = now;
    } else if (std::optional<Date> weekday = parseRelativeWeekday(lower)) {
        result.date = weekday;
    } else if (result.dayOfMonth) {
        const Calendar::DateComponents today = calendar_.components(now);
        int lastDay = calendar_.daysInMonth(today.year, today.month);
        if (lastDay == 0) lastDay = 30;
        // The day is placed in the current month and cut to its length: "the 31st" said in April
        // gives 30 April, while dayOfMonth stays 31. It may lie after today.
        const std::optional<Date> day =
            calendar_.date({today.year, today.month, std::min(*result.dayOfMonth, lastDay)});
        result.date = day ? calendar_.startOfDay(*day) : now;
    } else {
        result.date = now;
    }

    const LanguageService::SpokenAmount amount = LanguageService::extractAmountFromSpokenText(trimmed);
    // A missing amount does not reject the entry; the field stays empty and the rest is still
    // filled in.
    result.amount = amount.amount;
    result.isConfidenceLow = amount.isLowConfidence;

    MerchantAndCategory found = extractMerchantAndCategory(trimmed, context, history);
    result.merchant = std::move(found.merchant);
    result.category = std::move(found.category);

    result.repeatFrequency = said;
    // A frequency that was spoken beats the learnt one. The lookup has to go through merchantKey,
    // the form in which the memory is keyed; if neither source has one, the field stays empty.
    if (!said && result.merchant) {
        const auto& learnt = learning_.merchantFrequencyMemory();
        if (auto frequency = learnt.find(merchantKey(*result.merchant)); frequency != learnt.end())
            result.repeatFrequency = frequency->second;
    }
    result.isTaxDeductible = context == TransactionType::expense && found.isDeductible;
    return result;
}

std::optional<int> EntryParser::extractDayOfMonth(std::string_view lower) {
    for (const OrdinalDay& ordinal : ordinalDays()) {
        // An ordinal counts here only straight after one of these leads, so "my first coffee" does
        // not match. When two ordinals qualify, the longer word wins, not the earlier one.
        for (std::string_view lead : {"on the ", "on ", "the "}) {
            if (contains(lower, std::string(lead) + std::string(ordinal.word))) return ordinal.day;
        }
    }
    return dayAfterWord(lower);
}

std::optional<Date> EntryParser::parseRelativeWeekday(std::string_view lower) const {
    const Date now = clock_.now();
    const int today = calendar_.weekday(now);
    // Names are tried from Sunday on, so if two are spoken the one earlier in the table is used.
    for (std::size_t index = 0; index < kWeekdays.size(); ++index) {
        const std::string name(kWeekdays[index]);
        const int number = static_cast<int>(index) + 1;
        if (!contains(lower, name)) continue;
        // Only "next" looks ahead. A bare name is taken as the past, like "last", and "last" wins
        // if both are said of the same day.
        const bool future = !contains(lower, "last " + name) && contains(lower, "next " + name);
        if (future) {
            int ahead = number - today;
            // Keeps the step within 1 to 7 days. On a Wednesday (4), "next monday" (2) gives -2,
            // so 5 days ahead; "next wednesday" gives 0, so 7.
            if (ahead <= 0) ahead += 7;
            return calendar_.addingDays(now, ahead);
        }
        int back = today - number;
        // The same range going back: on a Wednesday (4), "friday" (6) gives -2, so 5 days ago, and
        // "wednesday" means a week ago, not today.
        if (back <= 0) back += 7;
        return calendar_.addingDays(now, -back);
    }
    return std::nullopt;
}

// Converts a model's parse, where an empty string stands for no value, into the optional fields
// that the rules also fill.
VoiceParseResult EntryParser::voiceResult(const LocalVoiceParse& parse, std::string_view transcript,
                                          TransactionType context) const {
    VoiceParseResult result;
    result.amount = parse.amount;
    if (!parse.merchant.empty()) result.merchant = parse.merchant;
    if (!parse.category.empty()) result.category = parse.category;
    // The default for a frequency that is none of the four exact lower-case words below. The
    // learnt frequencies are not consulted on this path.
    result.repeatFrequency = RepeatFrequency::oneTime;
    if (parse.frequency == "weekly") result.repeatFrequency = RepeatFrequency::weekly;
    if (parse.frequency == "fortnightly") result.repeatFrequency = RepeatFrequency::fortnightly;
    if (parse.frequency == "monthly") result.repeatFrequency = RepeatFrequency::monthly;
    if (parse.frequency == "yearly") result.repeatFrequency = RepeatFrequency::yearly;
    const Date now = clock_.now();
    result.date = now;
    result.dayOfMonth = calendar_.components(now).day;
    result.isTaxDeductible = parse.isTaxDeductible || context == TransactionType::expense;
    result.rawTranscript = std::string(transcript);
    return result;
}

// The transcript is taken by value so that the coroutine owns it across each co_await; a reference
// could outlive the caller's string.
Task<std::optional<VoiceParseResult>> EntryParser::parseVoiceEntryWithLocalAI(
    std::string transcript, TransactionType context, NewestFirstView<Transaction> history) const {
    const std::string trimmed = text::trimmed(transcript);
    // Checked before the loop, so rejected text never reaches a model.
    if (trimmed.empty() || LanguageService::containsAdversarialPattern(trimmed)) co_return std::nullopt;
    const bool isIncome = context == TransactionType::income;
    // With no order function set the list is empty and the rules answer at once.
    const std::vector<ActiveModelTier> order = tiers_.order ? tiers_.order() : std::vector<ActiveModelTier>();
    for (ActiveModelTier tier : order) {
        // Qwen and the rules have no spoken-entry back end.
        VoiceParseBackend* backend = nullptr;
        if (tier == ActiveModelTier::systemModel) backend = systemModel_;
        if (tier == ActiveModelTier::gemma4E2B) backend = gemma_;
        if (!backend) continue;
        // Each back end gets its own copy, since the trimmed text is needed again for the result,
        // the next tier or the rules.
        std::optional<LocalVoiceParse> parse = co_await backend->parseVoice(std::string(trimmed), isIncome);
        if (parse) co_return voiceResult(*parse, trimmed, context);
    }
    co_return parseVoiceEntry(trimmed, context, history);
}

}  // namespace vorstel
