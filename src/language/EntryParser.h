#pragma once
// EntryParser: an entry in one sentence. A person types a line ("Netflix 15.99 monthly", "got paid
// 2400 from Acme yesterday") or says one ("spent forty five at the hardware shop yesterday"), or
// corrects the entry under review ("make it fifty"); the parser turns it into a proposed
// transaction for a confirmation screen. Everything is read by rule: word lists, patterns, the
// amount reader, the learning memory, the person's earlier transactions and the merchant memory.
// The parser reads the memories at the moment of the call and keeps nothing between calls.
//
// Merchant and category (extractMerchantAndCategory), five stages on the lower-cased text, the first
// that finds something decides:
//   1. learnt merchants: the learnt merchant found as the learning memory's suggestion finds it
//      (the longest key occurring as whole words): the key capitalised, its category, its
//      remembered deductibility (for money out true when none is remembered);
//   2. earlier transactions: the longest title of at least 3 characters that the text holds, the
//      earlier transaction among equal lengths: its title as stored, category and deductibility;
//   3. the person's own categories of the entry's type (ownCategoryIn): the category as they named
//      it; the title is what is left once its words are cut out (as in stage 5), else the
//      category's name; money out deductible;
//   4. the type's keyword table, longest keyword first: its category, money out deductible; the
//      merchant is "Officeworks" for "officeworks" or "printer ink", else merchantName;
//   5. the remainder once fillers, figures and number words are cut out, trimmed of white space and
//      punctuation and of a leading "on"; of 2 or more characters: the merchant memory's match of
//      the remainder at 0.7, else of the text as typed at 0.72, else the remainder capitalised with
//      "Other" (money out, deductible) or "Sales" (money in). A shorter remainder gives no merchant
//      and no category.
//
// Quick entry (parseQuickEntry): no result for an empty or blocked line or one without an amount
// above 0 and at most 10,000,000. Repeat words in the order monthly, weekly (not inside
// "biweekly"), fortnightly, yearly; the day of the month after "on the", "day" or "on" (1 when none
// or not 1-31); money in when an income word occurs; title the merchant, else "Client Retainer" /
// "Monthly Bill" for a repeat, "Income" / "Expense" for one time; category the extracted one, else
// "Sales" / "Other"; the date now, or 86,400 seconds earlier with "yesterday". An expense is
// deductible as the extraction found it (a merchant learnt as not deductible stays so); money in
// never.
//
// Spoken entry (parseVoiceEntry): an edit when the transcript opens with "make it ", "change to "
// and the like and names a frequency ("biweekly" and "bi-weekly" are fortnightly), a category (the
// person's own of the type, else one of the type's built-in list), or an amount, in that order; otherwise a full parse: frequency said (or
// learnt for the merchant), day of the month said (ordinal words, longest first, or digits), the
// date from "yesterday", "today", a weekday (the most recent one 1-7 days back, "next" the coming
// one 1-7 days ahead) or the day said (in this month, at most its last day), and the amount with
// its confidence. Calendar days come from the injected calendar, so a daylight-saving change moves
// nothing by an hour.
//
// parseVoiceEntryWithLocalAI walks the model tier order and asks the system model's or Gemma's
// spoken-entry back end when one is given; the first parse ends the walk. No back end on this
// platform, and the tier order never names those tiers: the result is the rule parse.
//
// Thread-safety: main thread only (the memories belong to it).

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/NewestFirstView.h"
#include "kit/Uuid.h"
#include "language/ActiveModelTier.h"
#include "language/SuggestionHistory.h"
#include "llm/LocalVoiceParse.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#include "platform/Clock.h"
#include "platform/Task.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class LanguageService;
class LearningMemoryEngine;
class NeuralVectorMemoryEngine;

// A typed line read as one proposed transaction or recurring item.
struct QuickAddResult {
    Uuid id;
    std::string title;
    double amount = 0;  // above 0, at most 10,000,000
    TransactionType type = TransactionType::expense;
    std::string category;
    Date date;
    bool isTaxDeductible = false;
    bool isRecurring = false;
    RepeatFrequency repeatFrequency = RepeatFrequency::oneTime;
    int dayOfMonth = 1;  // 1-31
    std::string rawInput;
    ActiveModelTier modelUsed = ActiveModelTier::deterministic;  // recorded only
};

// A transcript read as a full proposal, or as an edit naming the one thing to change: an edit
// sets exactly one of amount, category and repeatFrequency. A full result always carries a date and
// deductibility; without an amount it is marked low-confidence, for the review screen to ask.
struct VoiceParseResult {
    std::optional<double> amount;
    std::optional<std::string> merchant;
    std::optional<std::string> category;
    std::optional<RepeatFrequency> repeatFrequency;
    std::optional<Date> date;
    std::optional<int> dayOfMonth;  // 1-31, when one was said
    std::optional<bool> isTaxDeductible;
    bool isConfidenceLow = false;
    bool isIncrementalEdit = false;
    std::string rawTranscript;

    bool operator==(const VoiceParseResult&) const = default;
};

// The older shape of a typed entry.
struct ParsedTransactionResult {
    std::string title;
    double amount = 0;
    TransactionType type = TransactionType::expense;
    std::string category;
    Date date;
    bool isTaxDeductible = false;
    std::string notes;
};

struct MerchantAndCategory {
    std::optional<std::string> merchant;
    std::optional<std::string> category;
    bool isDeductible = false;
};

class EntryParser {
public:
    // Which tiers a spoken entry may try: the language service's active tier and tier order.
    struct ModelTiers {
        std::function<ActiveModelTier()> active;
        std::function<std::vector<ActiveModelTier>()> order;
    };
    static ModelTiers tiersOf(const LanguageService& language);

    struct Dependencies {
        const LearningMemoryEngine& learning;
        const NeuralVectorMemoryEngine& merchants;
        const Clock& clock;
        const Calendar& calendar;
        ModelTiers tiers;
        // The spoken-entry back ends of the system model and Gemma tiers; none on this platform.
        VoiceParseBackend* systemModel = nullptr;
        VoiceParseBackend* gemma = nullptr;
    };

    // The largest amount an entry takes.
    static constexpr double kLargestAmount = 10'000'000;

    explicit EntryParser(Dependencies dependencies);

    // The history is prepared for every call; a caller that parses against the same books again
    // (the store's transactions) prepares a SuggestionHistory once and passes that.
    std::optional<QuickAddResult> parseQuickEntry(std::string_view text,
                                                  const NewestFirstView<Transaction>& history = {}) const;
    std::optional<QuickAddResult> parseQuickEntry(std::string_view text, const SuggestionHistory& history) const;

    // The entry under review is not consulted: an edit names only what changes and the caller
    // applies it.
    std::optional<VoiceParseResult> parseVoiceEntry(
        std::string_view transcript, TransactionType context, const SuggestionHistory& history,
        std::optional<double> currentAmount = std::nullopt, std::optional<std::string> currentCategory = std::nullopt,
        std::optional<std::string> currentNote = std::nullopt,
        std::optional<RepeatFrequency> currentFrequency = std::nullopt) const;
    std::optional<VoiceParseResult> parseVoiceEntry(std::string_view transcript, TransactionType context,
                                                    const NewestFirstView<Transaction>& history) const;

    // The parser must outlive the task. Sets no deadline: a slow back end delays the result.
    Task<std::optional<VoiceParseResult>> parseVoiceEntryWithLocalAI(std::string transcript, TransactionType context,
                                                                     NewestFirstView<Transaction> history) const;

    // A quick entry in the older shape, with the note `Parsed on this computer: "<line>"`; nothing
    // when the quick entry gives nothing.
    std::optional<ParsedTransactionResult> parseNaturalLanguage(std::string_view text) const;

    MerchantAndCategory extractMerchantAndCategory(std::string_view text, TransactionType context,
                                                   const SuggestionHistory& history) const;

    // The word before the keyword's first occurrence (ignoring case) and the keyword capitalised,
    // when that word is a run of at least 2 letters starting upper case and not one of "The", "My",
    // "Our", "A", "An", "This", "That", "Got", "Paid", "From"; otherwise the keyword capitalised.
    static std::string merchantName(std::string_view keyword, std::string_view text);

    // One of the person's categories of the type named in the text: as whole words ignoring case (a
    // name of several words as that phrase), longest name first, "Other" never. `begin` and `end`
    // are the byte span in `text` of the words that named it.
    struct NamedCategory {
        std::string name;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::optional<NamedCategory> ownCategoryIn(std::string_view text, TransactionType type) const;

    // A model's parse as a full result: today, frequency by exact lower-case word (anything else one
    // time), deductible when the model says so or the entry is money out.
    VoiceParseResult voiceResult(const LocalVoiceParse& parse, std::string_view transcript,
                                 TransactionType context) const;

    // The day of the month said: an ordinal word after "on the ", "on " or "the " (longest first,
    // so "twenty first" before "first"), else digits after "on the", "day" or "on"; 1-31 or nothing.
    static std::optional<int> extractDayOfMonth(std::string_view lower);
    // The date a weekday names, from now: see above. Weekdays are tried Sunday to Saturday.
    std::optional<Date> parseRelativeWeekday(std::string_view lower) const;

private:
    // Whether any of the words occurs in the text.
    static bool containsAny(std::string_view text, std::initializer_list<std::string_view> words);
    // "weekly" other than inside "biweekly" or "bi-weekly".
    static bool holdsWeekly(std::string_view lower);
    // The first day number after "on the", "day" or "on" (any case), when it is 1-31.
    static std::optional<int> dayAfterWord(std::string_view text);

    const LearningMemoryEngine& learning_;
    const NeuralVectorMemoryEngine& merchants_;
    const Clock& clock_;
    const Calendar& calendar_;
    ModelTiers tiers_;
    VoiceParseBackend* systemModel_;
    VoiceParseBackend* gemma_;
};

}  // namespace vorstel
