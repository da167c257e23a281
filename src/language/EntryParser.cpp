/*
 * Reads a typed line by rule into a proposed transaction. parseQuickEntry settles the repeat, the
 * day, the direction of money and the amount first, and gives up before any merchant lookup when
 * the amount is unusable. It then hands the trimmed line to extractMerchantAndCategory, whose
 * stages run from what was learnt about the person down to general keywords and leftovers. The
 * helpers above them work on lower-cased or case-folded copies, and two of them keep byte offsets
 * so that a hit can be traced back to the text as typed.
 */
#include "language/EntryParser.h"

#include "kit/Text.h"
#include "language/CategoryKeywords.h"
#include "language/LanguagePattern.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "language/SuggestionHistory.h"
#include "language/TextRuns.h"
#include "memory/NeuralVectorMemoryEngine.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace vorstel {
namespace {

constexpr double kOneDay = 86'400;
// A history title shorter than this names no merchant.
constexpr std::size_t kShortestHistoryTitle = 3;

// Searched as plain substrings of the lower-cased line, so entries must be lower-case, and a short
// addition would also be found inside longer words and turn those lines into money in.
constexpr std::array<std::string_view, 11> kIncomeWords{"got paid", "received", "earned",  "client paid",
                                                        "sales",    "payout",   "deposit", "sold",
                                                        "income",   "retainer", "pays me"};

// Compared exactly, case included. Lower-case spellings need no entry, because merchantName
// already refuses a word that does not start upper case.
constexpr std::array<std::string_view, 10> kNeverStartMerchant{"The",  "My",   "Our", "A",    "An",
                                                               "This", "That", "Got", "Paid", "From"};

// The removals that leave a merchant name: each group one pattern, applied in this order.
const std::vector<std::optional<Regex>>& remainderCleanUp() {
    // Whole phrases go before their parts: were "paid" removed first, "got paid" would leave
    // "got", and were figures removed first, "on the 5th" would leave "th". The trim of both ends
    // comes last because the earlier removals leave white space there. "spent 45.50 at dog
    // grooming yesterday" comes down to "dog grooming".
    static const std::vector<std::optional<Regex>> patterns{
        compileLanguagePattern(R"(\b(?:got paid|every month|each month|last friday|last monday|on the fifth|)"
                               R"(on the 5th|make it|one time)\b)"),
        compileLanguagePattern(R"(\$?\d+(?:,\d{3})*(?:\.\d{1,2})?)"),
        compileLanguagePattern(R"(\b(?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|)"
                               R"(fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|)"
                               R"(fifty|sixty|seventy|eighty|ninety|hundred|thousand|million)\b)"),
        compileLanguagePattern(R"(\b(?:paid|bought|spent|received|from|at|for|dollars|bucks|monthly|yesterday|)"
                               R"(today|tomorrow|actually|please|and|me|cents|once|weekly|yearly|annually|tax|)"
                               R"(invoice|receipt|a|an|the|in|to|of|is|was|my|our)\b)"),
        // White space and punctuation at both ends.
        compileLanguagePattern(R"(^[\s\p{P}]+|[\s\p{P}]+$)"),
    };
    return patterns;
}

// The removals above, then a leading "on" ("on dog grooming") and the white space it leaves.
std::string remainderOf(std::string_view lower) {
    // Runs after the trim, since ^ only matches once "on" is at the very start: "45 on dog
    // grooming" is "on dog grooming" by then. The \b keeps a word such as "online" whole.
    static const std::optional<Regex> leadingOn = compileLanguagePattern(R"(^on\b\s*)");
    std::string remainder(lower);
    for (const auto& pattern : remainderCleanUp()) {
        if (pattern) remainder = pattern->replaceAll(remainder, "");
    }
    if (leadingOn) remainder = leadingOn->replaceAll(remainder, "");
    return remainder;
}

// A word of a text, case-folded, with its byte span in the text.
struct FoldedWord {
    std::string folded;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Anything other than letters, marks and digits only separates words, so "dog-walking" and "Dog
// Walking" give the same two folded words. The spans refer to the unfolded text, because folding
// can change the number of bytes.
std::vector<FoldedWord> foldedWords(std::string_view text) {
    std::vector<FoldedWord> words;
    textruns::forEachRun(text, textruns::kLettersMarksDigits, [&](std::string_view run, std::size_t at) {
        words.push_back({text::caseFolded(run), at, at + run.size()});
    });
    return words;
}

// The text lower-cased one code point at a time, with the byte offset in `text` where each byte of
// the result came from, so a place found in the lower-cased text points back into the original.
std::pair<std::string, std::vector<std::size_t>> lowercasedWithOrigins(std::string_view text) {
    // The two results stay equally long, one origin per byte written. Offsets cannot simply be
    // carried over, as lower-casing may change the byte count: the Kelvin sign takes three bytes
    // and its lower-case "k" one.
    std::string lower;
    std::vector<std::size_t> origins;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The ICU macros index with 32-bit integers, so text beyond INT32_MAX bytes is left out.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    for (std::int32_t pos = 0; pos < length;) {
        const std::int32_t start = pos;
        UChar32 c = 0;
        U8_NEXT(bytes, pos, length, c);
        // A malformed sequence becomes the replacement character, whose three bytes all point back
        // to where the sequence began.
        if (c < 0) c = 0xFFFD;
        char buffer[4];
        std::int32_t written = 0;
        UBool failed = false;
        U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), written, 4, u_tolower(c), failed);
        if (failed) continue;
        lower.append(buffer, static_cast<std::size_t>(written));
        origins.insert(origins.end(), static_cast<std::size_t>(written), static_cast<std::size_t>(start));
    }
    return {std::move(lower), std::move(origins)};
}

// The word must not be empty, since U8_NEXT reads its first byte unconditionally; merchantName
// tests the character count first. Malformed UTF-8 counts as not upper case.
bool startsUpperCase(std::string_view word) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
    std::int32_t pos = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, pos, static_cast<std::int32_t>(word.size()), c);
    return c >= 0 && u_isupper(c);
}

// A whole number of one or two ASCII digits, 1-31.
std::optional<int> dayNumber(std::string_view digits) {
    // The limit of two digits also keeps the sum below from overflowing. "05" gives 5, while "00"
    // and "32" give nothing.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int day = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        day = day * 10 + (c - '0');
    }
    if (day < 1 || day > 31) return std::nullopt;
    return day;
}

}  // namespace

EntryParser::ModelTiers EntryParser::tiersOf(const LanguageService& language) {
    // Both functions hold a reference to the service, which must therefore outlive every parser
    // given them. They ask it anew at each call, so a change of tier is seen.
    return ModelTiers{[&language] { return language.activeModelTier(); },
                      [&language] { return language.modelTierOrder(); }};
}

// Only the tier functions are taken over by the parser; the memories, clock, calendar and back
// ends are kept as references or plain pointers and must outlive it.
EntryParser::EntryParser(Dependencies dependencies)
    : learning_(dependencies.learning),
      merchants_(dependencies.merchants),
      clock_(dependencies.clock),
      calendar_(dependencies.calendar),
      tiers_(std::move(dependencies.tiers)),
      systemModel_(dependencies.systemModel),
      gemma_(dependencies.gemma) {}

bool EntryParser::containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

bool EntryParser::holdsWeekly(std::string_view lower) {
    // Goes on past a rejected hit, so "biweekly or weekly" is still weekly because of its second
    // occurrence, while "biweekly" alone runs out of hits and gives false.
    for (std::size_t at = lower.find("weekly"); at != std::string_view::npos; at = lower.find("weekly", at + 1)) {
        const std::string_view before = lower.substr(0, at);
        if (!before.ends_with("bi") && !before.ends_with("bi-")) return true;
    }
    return false;
}

std::optional<int> EntryParser::dayAfterWord(std::string_view text) {
    static const std::optional<Regex> pattern =
        compileLanguagePattern(R"((?:on\s+the\s+|day\s+|on\s+)(\d{1,2})(?:st|nd|rd|th)?)", {.caseInsensitive = true});
    if (!pattern) return std::nullopt;
    // Only the first match counts: when its number is out of range, as in "on 45, day 3", the
    // later one is not tried.
    const auto match = pattern->firstMatch(text);
    if (!match) return std::nullopt;
    return dayNumber(match->group(1).value_or(""));
}

std::optional<QuickAddResult> EntryParser::parseQuickEntry(std::string_view text,
                                                           const NewestFirstView<Transaction>& history) const {
    return parseQuickEntry(text, SuggestionHistory(history));
}

std::optional<QuickAddResult> EntryParser::parseQuickEntry(std::string_view text,
                                                           const SuggestionHistory& history) const {
    const std::string trimmed = text::trimmed(text);
    if (trimmed.empty() || LanguageService::containsAdversarialPattern(trimmed)) return std::nullopt;
    const std::string lower = text::lowercased(trimmed);

    QuickAddResult result;
    // Assumed until the last branch finds no repeat word. "every 2 weeks" does not hold "every
    // week", so it passes the weekly test and reaches fortnightly.
    result.isRecurring = true;
    if (containsAny(lower, {"monthly", "every month", "each month"})) {
        result.repeatFrequency = RepeatFrequency::monthly;
    } else if (holdsWeekly(lower) || containsAny(lower, {"every week"})) {
        result.repeatFrequency = RepeatFrequency::weekly;
    } else if (containsAny(lower,
                           {"fortnightly", "fortnight", "every two weeks", "every 2 weeks", "biweekly", "bi-weekly"})) {
        result.repeatFrequency = RepeatFrequency::fortnightly;
    } else if (containsAny(lower, {"yearly", "annually", "every year"})) {
        result.repeatFrequency = RepeatFrequency::yearly;
    } else {
        result.repeatFrequency = RepeatFrequency::oneTime;
        result.isRecurring = false;
    }
    result.dayOfMonth = dayAfterWord(trimmed).value_or(1);

    const bool income = std::any_of(kIncomeWords.begin(), kIncomeWords.end(),
                                    [&](std::string_view word) { return lower.find(word) != std::string::npos; });
    result.type = income ? TransactionType::income : TransactionType::expense;

    const std::optional<double> amount = LanguageService::extractAmountFromSpokenText(trimmed).amount;
    // Zero, negative and non-finite amounts end the parse here; exactly 10,000,000 is still taken.
    if (!amount || !std::isfinite(*amount) || !(*amount > 0) || *amount > kLargestAmount) return std::nullopt;
    result.amount = *amount;

    // Gets the line with its capitals, which merchantName needs to recognise a name. The type must
    // be set by now, because it selects the categories, the keyword table and the default
    // deductibility.
    MerchantAndCategory found = extractMerchantAndCategory(trimmed, result.type, history);
    if (found.merchant && !found.merchant->empty()) {
        result.title = std::move(*found.merchant);
    } else if (result.isRecurring) {
        result.title = income ? "Client Retainer" : "Monthly Bill";
    } else {
        result.title = income ? "Income" : "Expense";
    }
    result.category = found.category ? std::move(*found.category) : std::string(income ? "Sales" : "Other");

    const Date now = clock_.now();
    // Steps back a fixed number of seconds, keeping the time of day except across a
    // daylight-saving change. Other day words leave the date at now.
    result.date = lower.find("yesterday") != std::string::npos ? now.addingSeconds(-kOneDay) : now;
    // A merchant the person marked as not deductible stays so; money in is never deductible.
    result.isTaxDeductible = !income && found.isDeductible;
    result.rawInput = trimmed;
    // Calling an empty std::function would throw, so a parser built without tier functions records
    // the deterministic tier.
    result.modelUsed = tiers_.active ? tiers_.active() : ActiveModelTier::deterministic;
    result.id = Uuid::random();
    return result;
}

std::optional<ParsedTransactionResult> EntryParser::parseNaturalLanguage(std::string_view text) const {
    // The empty history means no earlier transaction takes part in the lookup. The repeat and day
    // of the month are dropped, as the older shape has no place for them.
    std::optional<QuickAddResult> quick = parseQuickEntry(text, SuggestionHistory());
    if (!quick) return std::nullopt;
    return ParsedTransactionResult{std::move(quick->title),
                                   quick->amount,
                                   quick->type,
                                   std::move(quick->category),
                                   quick->date,
                                   quick->isTaxDeductible,
                                   "Parsed on this computer: \"" + quick->rawInput + "\""};
}

MerchantAndCategory EntryParser::extractMerchantAndCategory(std::string_view text, TransactionType context,
                                                            const SuggestionHistory& history) const {
    const bool expense = context == TransactionType::expense;
    const std::string key = merchantKey(text);

    // 1. Learnt merchants.
    if (const std::string* learnt = learning_.learntMerchantIn(key)) {
        const auto& categories = learning_.merchantCategoryMemory();
        // A learnt merchant without a remembered category does not decide; the lookup goes on to
        // the earlier transactions.
        if (auto category = categories.find(*learnt); category != categories.end()) {
            const auto& deductibles = learning_.merchantDeductibleMemory();
            const auto deductible = deductibles.find(*learnt);
            return {text::capitalised(*learnt), category->second,
                    deductible != deductibles.end() ? deductible->second : expense};
        }
    }

    // 2. Earlier transactions.
    if (const auto* match = history.find(key, kShortestHistoryTitle))
        return {match->title, match->category, match->isTaxDeductible};

    // 3. The person's own categories.
    if (std::optional<NamedCategory> own = ownCategoryIn(text, context)) {
        std::string rest(text.substr(0, own->begin));
        // The space keeps the words on either side of the cut from running together.
        rest += ' ';
        rest += text.substr(own->end);
        const std::string remainder = remainderOf(text::lowercased(rest));
        // With an own category "Pets", "vet pets 80 monthly" leaves "vet" as the title, whereas
        // "pets 80 monthly" leaves nothing and takes the name "Pets". The title is a copy, so the
        // name can be moved out afterwards.
        std::string title = text::graphemeCount(remainder) >= 2 ? text::capitalised(remainder) : own->name;
        return {std::move(title), std::move(own->name), expense};
    }

    // 4. The keyword table.
    const std::string lower = text::lowercased(text);
    // The rows come longest first, so the first hit is the most specific one and the loop need not
    // compare further.
    for (const auto& row : expense ? expenseKeywords() : incomeKeywords()) {
        if (lower.find(row.keyword) == std::string::npos) continue;
        // "printer ink" is looked for in the text and not in the row, so it names the merchant
        // even when a longer keyword such as "australia post" supplies the category.
        const bool officeworks = row.keyword == "officeworks" || lower.find("printer ink") != std::string::npos;
        return {officeworks ? std::string("Officeworks") : merchantName(row.keyword, text), std::string(row.category),
                expense};
    }

    // 5. What is left once the entry's own words are gone.
    const std::string remainder = remainderOf(lower);
    // "paid 20" ends here with an empty remainder; parseQuickEntry then fills in "Expense" and
    // "Other", and the entry stays deductible.
    if (text::graphemeCount(remainder) < 2) return {std::nullopt, std::nullopt, expense};
    std::optional<NeuralMatchResult> match = merchants_.findBestMatch(remainder, 0.7);
    // The whole line still carries its figures and filler words, so it is tried second and has to
    // reach a higher score.
    if (!match) match = merchants_.findBestMatch(text, 0.72);
    if (match) return {match->merchantName, match->category, match->isTaxDeductible};
    return {text::capitalised(remainder), std::string(expense ? "Other" : "Sales"), expense};
}

std::optional<EntryParser::NamedCategory> EntryParser::ownCategoryIn(std::string_view text,
                                                                     TransactionType type) const {
    const auto& uses =
        type == TransactionType::expense ? learning_.customExpenseCategories() : learning_.customIncomeCategories();
    struct Candidate {
        std::size_t length;
        // Points into the learning memory's own key, which holds as long as that memory is not
        // changed during the call; the result returned below is a copy.
        std::string_view name;
    };
    std::vector<Candidate> candidates;
    // How often a category was used plays no part in the choice, only its name does.
    for (const auto& [name, count] : uses) {
        if (name.empty() || name == "Other") continue;
        candidates.push_back({text::graphemeCount(name), name});
    }
    if (candidates.empty()) return std::nullopt;
    // Longest first; the dictionary's ascending name order among equal lengths.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.length > b.length; });

    const std::vector<FoldedWord> words = foldedWords(text);
    for (const Candidate& candidate : candidates) {
        const std::vector<FoldedWord> named = foldedWords(candidate.name);
        // A name made only of punctuation has no words. It would match at once as an empty range,
        // and the index of its last word would then wrap below zero.
        if (named.empty() || named.size() > words.size()) continue;
        // For "Dog Walking" in "paid 40 for dog walking", the starts 0 to 3 are tried; the words
        // agree at 3, which gives the byte span 12 to 23.
        for (std::size_t first = 0; first + named.size() <= words.size(); ++first) {
            const bool same = std::equal(named.begin(), named.end(), words.begin() + static_cast<std::ptrdiff_t>(first),
                                         [](const FoldedWord& a, const FoldedWord& b) { return a.folded == b.folded; });
            if (same)
                return NamedCategory{std::string(candidate.name), words[first].begin,
                                     words[first + named.size() - 1].end};
        }
    }
    return std::nullopt;
}

std::string EntryParser::merchantName(std::string_view keyword, std::string_view text) {
    const std::string named = text::capitalised(keyword);
    const auto [lower, origins] = lowercasedWithOrigins(text);
    // Lower-cased by the same routine as the text, so that both sides of the search follow the
    // same mapping.
    const std::string keywordLower = lowercasedWithOrigins(keyword).first;
    // An empty keyword would be found at 0, where an empty text has no origin to look up.
    const std::size_t at = keywordLower.empty() ? std::string::npos : lower.find(keywordLower);
    if (at == std::string::npos) return named;

    std::string_view before;
    // Each run overwrites the one before, leaving the last word ahead of the keyword. Figures and
    // punctuation in between are passed over: "Joes 2 coffee" gives "Joes Coffee", while "The
    // coffee" gives "Coffee".
    textruns::forEachRun(text.substr(0, origins[at]), textruns::kLetters,
                         [&](std::string_view run, std::size_t) { before = run; });
    const bool stopWord =
        std::find(kNeverStartMerchant.begin(), kNeverStartMerchant.end(), before) != kNeverStartMerchant.end();
    // The character count has to be tested first, as it keeps an empty word away from
    // startsUpperCase.
    if (text::graphemeCount(before) >= 2 && startsUpperCase(before) && !stopWord)
        return std::string(before) + " " + named;
    return named;
}

}  // namespace vorstel
