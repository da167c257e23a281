#pragma once
// LearningMemoryEngine: the language service's learning memory. It learns from the books as they
// are kept: per merchant (a transaction title, as its merchantKey: lower-cased, trimmed, composed) the
// category, the tax deductibility, the repeat frequency, how often it was learnt, the latest
// amount and the person's own corrections; per direction of money how often each category was
// used. From that and the fixed keyword tables it suggests the category of a new title, lists the
// categories entry forms offer and names the merchants dictation should expect. Every merchant it
// learns also goes to the merchant memory (NeuralVectorMemoryEngine), which is reset with it.
//
// One per application, made once and kept: the accounting store teaches it (it implements the
// store's LearningMemory) and the language service reads it.
//
// Category name (usage counts): the text trimmed, then capitalised (text::capitalised). "Other"
// and the empty text are never counted.
//
// Orders the rules leave open, fixed here so answers repeat:
//   - longest-first searches (learnt merchants, keywords, used categories) take equal lengths in
//     ascending text order;
//   - active categories of equal count come in ascending text order.
//
// Suggestion for a title (suggestCategory), t = the title's merchant key; the default
// deductibility is true for money out and false for money in; the first step that finds one
// decides:
//   1. learnt merchants: the longest learnt key (by characters) that occurs in t as whole words
//      (text::containsWords: "uber eats sydney" holds "uber", "current" does not hold "rent"), with
//      its category and its deductibility (the default when none is remembered);
//   2. earlier transactions (SuggestionHistory);
//   3. the type's keyword table (CategoryKeywords.h), plain substring search, default deductibility;
//   4. the type's used category names, longest first, lower-cased, plain substring search;
//   5. the merchant memory's best match at its own threshold;
//   6. ("Other", true) for money out, ("Sales", false) for money in.
//
// Storage: LearningMemoryCoding.h. Loaded when made and by reloadMemoryFromDisk: a key that is
// absent leaves its dictionary as it was; a stored value that cannot be read is kept aside
// (UnreadableValue.h), logged, and leaves its dictionary as it was; the other keys load normally.
// Blank merchant keys, uncountable category names ("Other", blank), negative counts and amounts too
// large for a number are dropped as they load, one log line per dictionary. Every change is saved
// through the SettingsWriteBehind (all eight keys together, off the main thread, coalesced);
// resetMemory removes the keys at once (right behind the writer's write, while one is under way).
// Counts stop at the largest 64-bit integer; an amount that is not a finite number is not kept.
//
// Thread-safety: main thread only.

#include "kit/NewestFirst.h"
#include "language/CategorySuggestion.h"
#include "language/LearningMemoryCoding.h"
#include "language/SuggestionHistory.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#include "platform/Clock.h"
#include "platform/MirroredMap.h"
#include "platform/SettingsWriteBehind.h"
#include "store/StoreServices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

class LearningMemoryEngine final : public LearningMemory {
public:
    struct Dependencies {
        const Clock& clock;
        SettingsWriteBehind& writer;  // and through it, the settings the memory lives in
        NeuralVectorMemoryEngine& merchants;
    };

    // Loads the eight dictionaries.
    explicit LearningMemoryEngine(Dependencies dependencies);
    // Hands the last change to the writer.
    ~LearningMemoryEngine() override;
    LearningMemoryEngine(const LearningMemoryEngine&) = delete;
    LearningMemoryEngine& operator=(const LearningMemoryEngine&) = delete;

    // Teaches the memory from one saved transaction: category (as it stands), deductibility, one
    // more use, the amount and, when given, the frequency; counts the category's use unless it is
    // "Other" or empty; hands the title as typed to the merchant memory. A blank title teaches
    // nothing.
    void learn(const Transaction& transaction, std::optional<RepeatFrequency> frequency) override;
    // The repeat frequency of a transaction the store has already learnt from (its add learns
    // without one): remembered for the title's merchant with nothing counted again, so an entry
    // saved with a frequency is learnt once. A blank title or a merchant not learnt does nothing.
    void learnFrequency(std::string_view title, RepeatFrequency frequency);
    // When no merchant is known yet: learns the first transaction of each merchant, skipping blank
    // titles and categories that are empty or "Other". Saved once.
    void learnIfMemoryEmpty(const NewestFirst<Transaction>& transactions) override;
    // Forgets everything learnt, the merchant memory's entries too, and removes the eight keys, the
    // merchant memory's key and "vorstel_selected_business_type". Nothing is stored until the next
    // change.
    void resetMemory() override;
    // Remembers the person's category (and deductibility, when given) for a merchant; uses and
    // amounts are not touched and no category use is counted.
    void learnCorrection(std::string_view merchant, std::string_view category,
                         std::optional<bool> isDeductible) override;
    void recordCategoryUsage(std::string_view category, TransactionType type) override;

    // learnCorrection, then one use of the category for money out.
    void recordUserCorrection(std::string_view merchant, std::string_view correctCategory, bool isTaxDeductible);
    // One more use of the named category (a new one starts at 1).
    void addCustomCategory(std::string_view name, TransactionType type);
    // Drops the category's count; merchants that point to it keep pointing to it.
    void removeCustomCategory(std::string_view name, TransactionType type);
    // Moves the old name's count (1 when it had none) to the new name (replacing its count; at
    // least 1) and points every merchant whose category is the old name, in any letter case, to the
    // new one. Does nothing for a new name that is blank or "Other".
    void renameCustomCategory(std::string_view oldName, std::string_view newName, TransactionType type);

    // The type's used categories, most used first, then "Other"; "Expenses" (money out) or "Sales"
    // (money in) before "Other" while none is used.
    std::vector<std::string> getActiveCategories(TransactionType type) const;
    CategorySuggestion suggestCategory(std::string_view title, TransactionType type,
                                       const NewestFirstView<Transaction>& history) const;
    CategorySuggestion suggestCategory(std::string_view title, TransactionType type,
                                       const SuggestionHistory& history) const;
    // The learnt merchant key found in `key` (a merchant key) as the first suggestion step finds it:
    // the longest occurring as whole words, equal lengths in ascending text order; null when none.
    const std::string* learntMerchantIn(std::string_view key) const;
    // The most learnt merchants (ties in ascending key order), capitalised, at most `limit`.
    std::vector<std::string> topMerchantNames(std::size_t limit) const;

    // Reads the eight keys again (after the settings of a backup were put back).
    void reloadMemoryFromDisk();

    // The dictionaries, for the entry parsers, insight cards and question reading.
    const LearningDictionary<std::string>& merchantCategoryMemory() const { return *categories_; }
    const LearningDictionary<RepeatFrequency>& merchantFrequencyMemory() const { return *frequencies_; }
    const LearningDictionary<bool>& merchantDeductibleMemory() const { return *deductibles_; }
    const LearningDictionary<std::int64_t>& merchantUsageCount() const { return *usageCounts_; }
    const LearningDictionary<double>& merchantMedianAmount() const { return *amounts_; }
    const LearningDictionary<std::string>& userCorrectionHistory() const { return *corrections_; }
    const LearningDictionary<std::int64_t>& customExpenseCategories() const { return *expenseUses_; }
    const LearningDictionary<std::int64_t>& customIncomeCategories() const { return *incomeUses_; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // A used category as the fourth suggestion step searches for it.
    struct UsedName {
        std::string lowered;
        std::string name;
    };

    void load();
    // Counts one use without saving; false when the name is not counted.
    bool countUse(std::string_view category, TransactionType type);
    void noteMerchantKey(const std::string& key);
    void rebuildMerchantKeys();
    void save();
    MirroredMap<std::int64_t>& uses(TransactionType type);
    const LearningDictionary<std::int64_t>& uses(TransactionType type) const;
    const std::vector<UsedName>& usedNamesLongestFirst(TransactionType type) const;
    std::optional<RepeatFrequency> storedFrequency(const std::string& key) const;

    const Clock& clock_;
    SettingsWriteBehind& writer_;
    Settings& settings_;
    NeuralVectorMemoryEngine& merchants_;

    MirroredMap<std::string> categories_;
    MirroredMap<RepeatFrequency> frequencies_;
    MirroredMap<bool> deductibles_;
    MirroredMap<std::int64_t> usageCounts_;
    MirroredMap<double> amounts_;
    MirroredMap<std::string> corrections_;
    MirroredMap<std::int64_t> expenseUses_;
    MirroredMap<std::int64_t> incomeUses_;

    // The learnt merchant keys with their length in characters, for the first suggestion step.
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> merchantKeys_;
    std::size_t longestMerchantKey_ = 0;  // in bytes
    // The used category names longest first, per type; rebuilt after a change.
    mutable std::optional<std::vector<UsedName>> expenseNames_;
    mutable std::optional<std::vector<UsedName>> incomeNames_;

    SettingsWriteBehind::SourceId source_;
};

// A category text as the usage counts name it: trimmed, then capitalised.
std::string categoryName(std::string_view category);

}  // namespace vorstel
