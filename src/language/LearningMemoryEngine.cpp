/*
 * Learns which category, deductibility, frequency and amount go with a merchant, and uses that to
 * suggest a category for a new title. Eight dictionaries hold the memory. Each change goes into
 * them first, then `save` marks the source so that the writer can collect hand-over steps and
 * encode its own copies. Two derived structures must follow the dictionaries: the merchant key
 * index follows the categories, and the two sorted name caches follow the use counts. Code that
 * changes a dictionary without refreshing what derives from it leaves suggestions reading old
 * data.
 */
#include "language/LearningMemoryEngine.h"

#include "kit/Log.h"
#include "kit/Text.h"
#include "language/CategoryKeywords.h"
#include "platform/UnreadableValue.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace vorstel {
namespace {

constexpr std::string_view kLearningMemoryEngineArea = "[LearningMemory]";
constexpr std::string_view kOther = "Other";

// Stops at the largest 64-bit value, because adding one to it would be signed overflow. A count of
// 4 becomes 5; a count at the maximum stays there.
std::int64_t oneMore(std::int64_t count) {
    return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

// The answer when a suggestion comes from a source that knows only a category, such as a keyword
// or a name in use: money out counts as deductible, money in does not.
bool defaultDeductible(TransactionType type) { return type == TransactionType::expense; }

// One dictionary as the writer's copy holds it, encoded on the writer's thread.
template <class Value>
void encodeInto(SettingsWriteBehind::Changes& changes, std::string_view key,
                const LearningDictionary<Value>& dictionary) {
    // A failure here costs one dictionary its update and nothing more: its key is left out of
    // `changes`, and the caller carries on with the next dictionary.
    auto text = encodeLearningDictionary(dictionary);
    if (!text) {
        log::error(kLearningMemoryEngineArea, "Could not encode {}, so it keeps its stored value: {}", key,
                   text.error().description());
        return;
    }
    changes.push_back(
        SettingChange{std::string(key), SettingValue(std::vector<std::uint8_t>(text->begin(), text->end()))});
}

// Reads one stored dictionary: absent leaves `target` as it is; unreadable is kept aside and leaves
// it as it is; readable replaces it, without the members `keep` refuses. A dictionary left as it is
// gets its writer's copy back in step, since the steps that carried its latest changes may have
// been discarded.
template <class Value, class Keep>
void loadDictionary(Settings& settings, Date now, std::string_view key, MirroredMap<Value>& target, Keep keep) {
    if (!settings.contains(key)) {
        target.resync();
        return;
    }
    // The key is known to exist by now, so an empty result means a value of another type, not a
    // missing one. That is why it is set aside instead of being treated as a first start.
    const auto data = settings.dataValue(key);
    if (!data) {
        setAsideUnreadable(settings, key, now, kLearningMemoryEngineArea, "it is not a data value");
        target.resync();
        return;
    }
    // The bytes are viewed as text without a copy, so `data` has to outlive the decoding.
    auto decoded =
        decodeLearningDictionary<Value>(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!decoded) {
        setAsideUnreadable(settings, key, now, kLearningMemoryEngineArea, decoded.error().description());
        target.resync();
        return;
    }
    std::size_t dropped = 0;
    // Erasing invalidates the iterator at that member, so the loop continues from the one `erase`
    // returns and advances by itself only when a member is kept.
    for (auto it = decoded->begin(); it != decoded->end();) {
        if (keep(it->first, it->second)) {
            ++it;
        } else {
            it = decoded->erase(it);
            ++dropped;
        }
    }
    if (dropped > 0) {
        log::warning(
            kLearningMemoryEngineArea,
            "{}: dropped {} members with a blank name, an uncountable category, a negative count or an endless "
            "amount",
            key, dropped);
    }
    // Reached only after decoding and filtering are complete, so `target` never holds a
    // half-checked dictionary.
    target.reset(std::move(*decoded));
}

bool isMerchantKey(const std::string& key) { return !text::isBlank(key); }

// Looks up without inserting, so asking about an unknown key gives 0 and adds no member to the
// dictionary.
std::int64_t countOf(const LearningDictionary<std::int64_t>& counts, const std::string& key) {
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

// The one spelling under which uses are counted. Trimming comes before capitalising so that
// leading blanks don't hide the first letter; blank input gives an empty name, which callers must
// check for.
std::string categoryName(std::string_view category) { return text::capitalised(text::trimmed(category)); }

LearningMemoryEngine::LearningMemoryEngine(Dependencies dependencies)
    : clock_(dependencies.clock),
      writer_(dependencies.writer),
      settings_(dependencies.writer.settings()),
      merchants_(dependencies.merchants) {
    // The source is registered before `load` runs, and `source_` is the handle for every later
    // call to the writer. Both callbacks capture `this`, so the engine must stay at its address
    // and the registration must end before its members go.
    source_ = writer_.addSource(
        [this] {
            // The steps are gathered when the writer asks for them, and the returned function only
            // runs what was gathered. It owns its vector and does not touch the live dictionaries
            // by name.
            return
                [steps = std::vector<SettingsWriteBehind::Step>{
                     categories_.handOver(), frequencies_.handOver(), deductibles_.handOver(), usageCounts_.handOver(),
                     amounts_.handOver(), corrections_.handOver(), expenseUses_.handOver(), incomeUses_.handOver()}] {
                    for (const auto& step : steps) step();
                };
        },
        [this] {
            // Reads the mirrors and not the live dictionaries, which may be changing while this
            // runs. All eight are encoded each time, whichever of them changed.
            SettingsWriteBehind::Changes changes;
            encodeInto(changes, memCatKey, categories_.mirror());
            encodeInto(changes, memFreqKey, frequencies_.mirror());
            encodeInto(changes, memDedKey, deductibles_.mirror());
            encodeInto(changes, memCountKey, usageCounts_.mirror());
            encodeInto(changes, memAmtKey, amounts_.mirror());
            encodeInto(changes, memCorrKey, corrections_.mirror());
            encodeInto(changes, memCustomExpCatKey, expenseUses_.mirror());
            encodeInto(changes, memCustomIncCatKey, incomeUses_.mirror());
            return changes;
        });
    load();
}

// Ends the registration while the dictionaries still exist, since members are destroyed only after
// this body.
LearningMemoryEngine::~LearningMemoryEngine() { writer_.removeSource(source_); }

// When made, and after the writer dropped this memory's steps not yet run: every dictionary is
// reset or resynced, so the next hand-over brings the writer's copies to it.
void LearningMemoryEngine::load() {
    // Read once, so that all dictionaries set aside during one load carry the same time.
    const Date now = clock_.now();
    const auto anyMerchant = [](const std::string& key, const auto&) { return isMerchantKey(key); };
    const auto countedMerchant = [](const std::string& key, std::int64_t count) {
        return isMerchantKey(key) && count >= 0;
    };
    // Applies the same rule as `countUse`, which never counts a blank name or "Other". Zero is
    // accepted; only negative counts are refused.
    const auto countedCategory = [](const std::string& name, std::int64_t count) {
        return !text::isBlank(name) && name != kOther && count >= 0;
    };
    loadDictionary(settings_, now, memCatKey, categories_, anyMerchant);
    loadDictionary(settings_, now, memFreqKey, frequencies_, anyMerchant);
    loadDictionary(settings_, now, memDedKey, deductibles_, anyMerchant);
    loadDictionary(settings_, now, memCountKey, usageCounts_, countedMerchant);
    // A number too large for JSON's doubles reads as infinite and could never be stored again.
    loadDictionary(settings_, now, memAmtKey, amounts_,
                   [](const std::string& key, double amount) { return isMerchantKey(key) && std::isfinite(amount); });
    loadDictionary(settings_, now, memCorrKey, corrections_, anyMerchant);
    loadDictionary(settings_, now, memCustomExpCatKey, expenseUses_, countedCategory);
    loadDictionary(settings_, now, memCustomIncCatKey, incomeUses_, countedCategory);
    // Has to follow the loading of the categories, because the index is built from their keys. The
    // name caches below are dropped for the same reason: they were sorted from the previous use
    // counts.
    rebuildMerchantKeys();
    expenseNames_.reset();
    incomeNames_.reset();
}

void LearningMemoryEngine::reloadMemoryFromDisk() {
    // Discarding comes before loading, so that changes made before the reload are not carried to
    // the writer after the stored values have been read.
    writer_.discardPending(source_);
    load();
}

void LearningMemoryEngine::save() { writer_.markChanged(source_); }

// Keeps two measures of a key: its grapheme count, which ranks matches, and the greatest byte
// size, which limits the search. They differ outside ASCII: "café" with a single-character é is 4
// graphemes but 5 bytes. A known key returns early, as its measures cannot have changed.
void LearningMemoryEngine::noteMerchantKey(const std::string& key) {
    if (merchantKeys_.find(key) != merchantKeys_.end()) return;
    merchantKeys_.emplace(key, text::graphemeCount(key));
    longestMerchantKey_ = std::max(longestMerchantKey_, key.size());
}

void LearningMemoryEngine::rebuildMerchantKeys() {
    // Starts from nothing because `noteMerchantKey` only adds and only raises the longest size;
    // merchants that are gone would otherwise remain findable.
    merchantKeys_.clear();
    longestMerchantKey_ = 0;
    for (const auto& [key, category] : *categories_) noteMerchantKey(key);
}

std::optional<RepeatFrequency> LearningMemoryEngine::storedFrequency(const std::string& key) const {
    if (auto found = frequencies_->find(key); found != frequencies_->end()) return found->second;
    return std::nullopt;
}

// The changing overload returns the mirrored map, so that edits go through `set` and `erase` and
// reach the writer's copy. The const overload below gives the plain dictionary for reading.
MirroredMap<std::int64_t>& LearningMemoryEngine::uses(TransactionType type) {
    return type == TransactionType::expense ? expenseUses_ : incomeUses_;
}

const LearningDictionary<std::int64_t>& LearningMemoryEngine::uses(TransactionType type) const {
    return type == TransactionType::expense ? *expenseUses_ : *incomeUses_;
}

// MARK: Learning

void LearningMemoryEngine::learn(const Transaction& transaction, std::optional<RepeatFrequency> frequency) {
    // All per-merchant dictionaries share this key, which is what lets one lookup join them. A
    // title that yields no key teaches nothing.
    const std::string key = merchantKey(transaction.title);
    if (key.empty()) return;

    categories_.set(key, transaction.category.str());
    deductibles_.set(key, transaction.isTaxDeductible);
    usageCounts_.set(key, oneMore(countOf(*usageCounts_, key)));
    // An infinite or NaN amount cannot be encoded as JSON, and one such member would keep the
    // whole amounts dictionary from being stored. The merchant's earlier amount, if there is one,
    // stays.
    if (std::isfinite(transaction.amount)) {
        amounts_.set(key, transaction.amount);
    } else {
        log::warning(kLearningMemoryEngineArea, "Not keeping an amount that is not a finite number");
    }
    if (frequency) frequencies_.set(key, *frequency);
    // The category is remembered for the merchant even when it is "Other" or empty, but it only
    // counts as a use when it names something.
    if (transaction.category != kOther && !transaction.category.empty()) {
        countUse(transaction.category, transaction.type);
    }
    // Without a new frequency the remembered one is passed on, so that learning a plain
    // transaction does not present the merchant as having none.
    merchants_.learn(transaction.title, transaction.category, transaction.isTaxDeductible,
                     frequency ? frequency : storedFrequency(key));
    noteMerchantKey(key);
    save();
}

void LearningMemoryEngine::learnFrequency(std::string_view title, RepeatFrequency frequency) {
    const std::string key = merchantKey(title);
    // Unlike `learn`, this never introduces a merchant: a frequency is kept only for a key that
    // already has a category.
    if (key.empty() || merchantKeys_.find(key) == merchantKeys_.end()) return;
    frequencies_.set(key, frequency);
    save();
}

void LearningMemoryEngine::learnIfMemoryEmpty(const NewestFirst<Transaction>& transactions) {
    // Checked once, before the loop, because the first `learn` call already makes the dictionary
    // non-empty.
    if (!categories_->empty()) return;
    std::unordered_set<std::string> seen;
    for (const Transaction& transaction : transactions) {
        if (text::isBlank(transaction.category) || transaction.category == kOther) continue;
        std::string key = merchantKey(transaction.title);
        // The list runs from newest to oldest, so the first insertion of a key is its latest
        // usable transaction and older ones are skipped. With "Food" on Friday and "Travel" on
        // Monday for one merchant, "Food" is learnt and the usage count rises by one, not two.
        // Transactions without a usable category were passed over earlier and do not block older
        // ones.
        if (key.empty() || !seen.insert(std::move(key)).second) continue;
        learn(transaction, std::nullopt);
    }
}

void LearningMemoryEngine::learnCorrection(std::string_view merchant, std::string_view category,
                                           std::optional<bool> isDeductible) {
    const std::string key = merchantKey(merchant);
    if (key.empty()) return;
    // The choice goes into both dictionaries: suggestions read the categories, while the
    // corrections record what the person chose. The usage count is untouched, as it counts
    // transactions only.
    corrections_.set(key, std::string(category));
    categories_.set(key, std::string(category));
    if (isDeductible) deductibles_.set(key, *isDeductible);

    // Picks the flag for the merchant memory in order: the value given, else the one remembered
    // for this merchant, else true. The last case is passed on without being stored in the
    // deductibles.
    bool deductibleForMerchants = true;
    if (isDeductible) {
        deductibleForMerchants = *isDeductible;
    } else if (auto stored = deductibles_->find(key); stored != deductibles_->end()) {
        deductibleForMerchants = stored->second;
    }
    merchants_.learn(merchant, category, deductibleForMerchants, storedFrequency(key));
    noteMerchantKey(key);
    save();
}

void LearningMemoryEngine::recordUserCorrection(std::string_view merchant, std::string_view correctCategory,
                                                bool isTaxDeductible) {
    learnCorrection(merchant, correctCategory, isTaxDeductible);
    // Always counted as money out. It also happens when the merchant gives no key and the
    // correction above stored nothing.
    recordCategoryUsage(correctCategory, TransactionType::expense);
}

// MARK: Categories

bool LearningMemoryEngine::countUse(std::string_view category, TransactionType type) {
    // Checked after normalising, so " other " is recognised as "Other" and not counted. The result
    // tells the caller whether there is anything to save.
    std::string name = categoryName(category);
    if (name.empty() || name == kOther) return false;
    auto& counts = uses(type);
    counts.set(name, oneMore(countOf(*counts, name)));
    (type == TransactionType::expense ? expenseNames_ : incomeNames_).reset();
    return true;
}

void LearningMemoryEngine::recordCategoryUsage(std::string_view category, TransactionType type) {
    if (countUse(category, type)) save();
}

void LearningMemoryEngine::addCustomCategory(std::string_view name, TransactionType type) {
    recordCategoryUsage(name, type);
}

void LearningMemoryEngine::removeCustomCategory(std::string_view name, TransactionType type) {
    const std::string normalised = categoryName(name);
    if (uses(type)->count(normalised)) {
        uses(type).erase(normalised);
        (type == TransactionType::expense ? expenseNames_ : incomeNames_).reset();
    }
    save();
}

void LearningMemoryEngine::renameCustomCategory(std::string_view oldName, std::string_view newName,
                                                TransactionType type) {
    const std::string from = categoryName(oldName);
    const std::string to = categoryName(newName);
    // Nothing has been touched yet at this point, so a refused new name leaves the old category
    // and its count in place.
    if (to.empty() || to == kOther) return;

    auto& counts = uses(type);
    // A category with no recorded uses still gets an entry, with count 1, so that the new name
    // shows among the active ones. A stored count of 0 is raised to 1 below for the same effect.
    std::int64_t count = 1;
    if (auto found = counts->find(from); found != counts->end()) {
        // Copied before the erase, which ends the life of the member `found` points to.
        count = found->second;
        counts.erase(from);
    }
    counts.set(to, std::max<std::int64_t>(count, 1));
    (type == TransactionType::expense ? expenseNames_ : incomeNames_).reset();

    // Merchants follow the rename whatever the letter case they were learnt in. An empty old name
    // names no category, so uncategorised merchants stay as they are.
    if (!from.empty()) {
        const std::string lowered = text::lowercased(from);
        // Keys are collected first and changed afterwards, so the dictionary is not modified while
        // it is being walked.
        std::vector<std::string> following;
        for (const auto& [key, category] : *categories_) {
            if (text::lowercased(category) == lowered) following.push_back(key);
        }
        for (const auto& key : following) categories_.set(key, to);
    }
    save();
}

// Most used first, with "Other" always last. Counts of Food 3, Rent 5 and Travel 3 give Rent,
// Food, Travel, Other. With no uses at all, one default name stands before "Other", so the result
// has at least two entries.
std::vector<std::string> LearningMemoryEngine::getActiveCategories(TransactionType type) const {
    std::vector<std::pair<std::string, std::int64_t>> used;
    for (const auto& [name, count] : uses(type)) {
        if (name.empty() || name == kOther) continue;
        used.emplace_back(name, count);
    }
    // The dictionary is in ascending name order already, so a stable sort keeps that among ties.
    std::stable_sort(used.begin(), used.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> names;
    // Room for the names plus the two that may be added: the default and "Other".
    names.reserve(used.size() + 2);
    for (auto& [name, count] : used) names.push_back(std::move(name));
    if (names.empty()) names.emplace_back(type == TransactionType::expense ? "Expenses" : "Sales");
    names.emplace_back(kOther);
    return names;
}

// Sorted on first use and kept until a use count changes, so each method that edits the counts
// must reset the matching cache. The returned reference is valid only until that reset.
const std::vector<LearningMemoryEngine::UsedName>& LearningMemoryEngine::usedNamesLongestFirst(
    TransactionType type) const {
    auto& cached = type == TransactionType::expense ? expenseNames_ : incomeNames_;
    if (cached) return *cached;
    std::vector<std::pair<std::size_t, UsedName>> counted;
    for (const auto& [name, count] : uses(type)) {
        counted.push_back({text::graphemeCount(name), UsedName{text::lowercased(name), name}});
    }
    // Longest first lets a specific name win over a shorter one inside it: "Office Supplies" is
    // tried before "Office". Names of equal length stay in ascending order, because the dictionary
    // supplies them that way.
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    cached.emplace();
    for (auto& [length, used] : counted) cached->push_back(std::move(used));
    return *cached;
}

// MARK: Reading

const std::string* LearningMemoryEngine::learntMerchantIn(std::string_view key) const {
    const std::string* bestKey = nullptr;
    std::size_t bestLength = 0;
    const auto edges = text::wordEdges(key);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Edges ascend, so once a run exceeds the longest learnt key in bytes, all further ends
        // for this start do too and the inner loop can stop. With an empty memory the limit is 0.
        for (std::size_t j = i + 1; j < edges.size() && edges[j] - edges[i] <= longestMerchantKey_; ++j) {
            auto found = merchantKeys_.find(key.substr(edges[i], edges[j] - edges[i]));
            if (found == merchantKeys_.end()) continue;
            // More graphemes win; between equals the key that sorts first wins, so the result does
            // not depend on the order of the index or of the words.
            if (!bestKey || found->second > bestLength || (found->second == bestLength && found->first < *bestKey)) {
                bestKey = &found->first;
                bestLength = found->second;
            }
        }
    }
    return bestKey;
}

// Wraps the history anew on each call. A caller with many titles and one history can build the
// `SuggestionHistory` once and use the other overload.
CategorySuggestion LearningMemoryEngine::suggestCategory(std::string_view title, TransactionType type,
                                                         const NewestFirstView<Transaction>& history) const {
    return suggestCategory(title, type, SuggestionHistory(history));
}

// Goes from the most specific evidence to the least and returns at the first hit, so the order of
// the steps is the priority. What was learnt for a merchant outranks earlier transactions, which
// outrank keywords. Nothing is learnt or counted here.
CategorySuggestion LearningMemoryEngine::suggestCategory(std::string_view title, TransactionType type,
                                                         const SuggestionHistory& history) const {
    const std::string t = merchantKey(title);
    const bool fallbackDeductible = defaultDeductible(type);

    // 1. The longest learnt merchant among the runs of whole words of t.
    if (const std::string* bestKey = learntMerchantIn(t)) {
        auto category = categories_->find(*bestKey);
        if (category != categories_->end()) {
            auto deductible = deductibles_->find(*bestKey);
            // A merchant can have a category without a deductible flag, for instance after a
            // correction that left the flag open; the default for the type then fills in.
            return {category->second, deductible != deductibles_->end() ? deductible->second : fallbackDeductible};
        }
    }

    // 2. Earlier transactions.
    if (const auto* match = history.find(t)) return {match->category, match->isTaxDeductible};

    // 3. The keyword table.
    for (const auto& row : type == TransactionType::expense ? expenseKeywords() : incomeKeywords()) {
        // The first row found anywhere in the title wins, even inside a word, so the order of the
        // table decides between two keywords that both occur.
        if (t.find(row.keyword) != std::string::npos) return {std::string(row.category), fallbackDeductible};
    }

    // 4. Categories in use.
    for (const auto& used : usedNamesLongestFirst(type)) {
        // The check for an empty name matters because an empty string is found in every title and
        // would end the search here.
        if (!used.lowered.empty() && t.find(used.lowered) != std::string::npos) return {used.name, fallbackDeductible};
    }

    // 5. The merchant memory.
    if (auto match = merchants_.findBestMatch(t)) return {match->category, match->isTaxDeductible};

    // Nothing matched: money out falls back to "Other" as deductible, money in to "Sales" as not
    // deductible.
    return type == TransactionType::expense ? CategorySuggestion{std::string(kOther), true, false}
                                            : CategorySuggestion{"Sales", false, false};
}

std::vector<std::string> LearningMemoryEngine::topMerchantNames(std::size_t limit) const {
    // Ranks pointers to the keys instead of copies. They stay valid because the dictionary is not
    // changed before the names are built.
    std::vector<std::pair<std::int64_t, const std::string*>> ranked;
    ranked.reserve(categories_->size());
    for (const auto& [key, category] : *categories_) {
        auto count = usageCounts_->find(key);
        // A merchant known only through a correction has no usage count and ranks as 0, behind
        // those learnt from transactions.
        ranked.emplace_back(count != usageCounts_->end() ? count->second : 0, &key);
    }
    // Keeps the sorted range within the list: a limit of 10 with 4 merchants takes 4, and a limit
    // of 0 gives an empty result. Only that many places are put in order; ties go by ascending
    // key.
    const std::size_t taken = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(taken), ranked.end(),
                      [](const auto& a, const auto& b) {
                          if (a.first != b.first) return a.first > b.first;
                          return *a.second < *b.second;
                      });
    std::vector<std::string> names;
    names.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) names.push_back(text::capitalised(*ranked[i].second));
    return names;
}

// MARK: Reset

void LearningMemoryEngine::resetMemory() {
    categories_.reset({});
    frequencies_.reset({});
    deductibles_.reset({});
    usageCounts_.reset({});
    amounts_.reset({});
    corrections_.reset({});
    expenseUses_.reset({});
    incomeUses_.reset({});
    // With the categories now empty this clears the index and sets the longest size to 0, so the
    // next suggestion finds no learnt merchant.
    rebuildMerchantKeys();
    expenseNames_.reset();
    incomeNames_.reset();

    merchants_.reset();

    // A change without a value stands for removing its key. Deleting the keys, instead of storing
    // eight empty dictionaries, makes the next load take the path for absent ones.
    std::vector<SettingChange> removals;
    for (std::string_view key : learningMemoryKeys) removals.push_back(SettingChange{std::string(key), std::nullopt});
    // The business type chosen at sign-up goes with the memory.
    removals.push_back(SettingChange{std::string(AccountingStore::kBusinessTypeKey), std::nullopt});
    // Removed at once, or right behind a write still under way, so nothing on its way to the
    // settings can bring a key back.
    writer_.replaceStored(source_, std::move(removals));
}

}  // namespace vorstel
