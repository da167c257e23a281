/*
 * Remembers how merchants were categorised and finds the remembered merchant that best fits a new
 * text. Learning, loading and a change of embedding put entries into entries_ and copy what a
 * search needs into an index of rows, word lists and one flat array of vectors. findBestMatch
 * tries the exact key, then containment of whole words, then a scored pass over the rows. Entries
 * and index have to change together, because a key found in the index is fetched from entries_
 * with at(). For storing, the writer takes steps that update a mirror of the entries and later
 * encodes that mirror.
 */
#include "memory/NeuralVectorMemoryEngine.h"

#include "figures/BookFigures.h"
#include "kit/Log.h"
#include "kit/Text.h"
#include "platform/UnreadableValue.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorstel {
namespace {

constexpr std::string_view kNeuralVectorMemoryEngineArea = "[NeuralVectorMemory]";
constexpr double kContainmentConfidence = 0.95;
// Above this the typo similarity alone is the score; at or below it the score is a blend. A typo
// similarity of 0.9 scores 0.9, while 0.8 with a cosine of 0.5 scores 0.6 * 0.5 + 0.4 * 0.8 =
// 0.62.
constexpr double kTypoCutoff = 0.8;
constexpr double kVectorWeight = 0.6;
constexpr double kTypoWeight = 0.4;
constexpr double kClusterTypoCutoff = 0.82;

double twoDecimals(double score) { return std::round(score * 100.0) / 100.0; }

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Stored keys and queries both pass through here, so case, outer blanks and the way an accent was
// typed make no difference to a lookup.
std::string merchantKey(std::string_view text) { return text::composed(text::trimmed(text::lowercased(text))); }

const std::vector<SemanticCluster>& NeuralVectorMemoryEngine::semanticClusters() {
    // The order matters: identifyCluster returns the first cluster with a hit, so "coffee printer"
    // is "Meals & Dining" and not "Office & Supplies". The list is built once, and references to
    // it stay valid.
    static const std::vector<SemanticCluster> clusters{
        {"AI & Machine Learning",
         {"chatgpt", "openai", "claude", "anthropic", "midjourney", "cursor", "copilot", "perplexity", "runway",
          "replicate", "elevenlabs"}},
        {"Cloud & Infrastructure",
         {"aws", "amazon web services", "vercel", "supabase", "digitalocean", "heroku", "cloudflare", "github",
          "fly.io", "railway", "hetzner", "gcp", "google cloud", "azure"}},
        {"SaaS & Productivity",
         {"adobe", "figma", "notion", "slack", "zoom", "google workspace", "microsoft 365", "loom", "asana", "linear",
          "jira", "canva"}},
        {"Travel & RideShare",
         {"uber", "lyft", "taxi", "qantas", "delta", "united", "airbnb", "hotel", "parking", "fuel", "bp", "shell",
          "7-eleven fuel"}},
        {"Meals & Dining",
         {"cafe", "coffee", "restaurant", "lunch", "dinner", "doordash", "ubereats", "deliveroo", "mcdonalds",
          "starbucks"}},
        {"Office & Supplies",
         {"officeworks", "staples", "apple store", "best buy", "printer", "paper", "stationery", "hardware"}},
    };
    return clusters;
}

NeuralVectorMemoryEngine::NeuralVectorMemoryEngine(Dependencies dependencies)
    : clock_(dependencies.clock),
      writer_(dependencies.writer),
      settings_(dependencies.writer.settings()),
      embedding_(dependencies.embeddings) {
    source_ = writer_.addSource(
        [this] {
            // The storage key is taken at hand-over and travels with the entries' step, so entries
            // learnt for one business keep that business's key even if another becomes active
            // before the step runs.
            return [step = entries_.handOver(), key = effectiveStorageKey(), this]() mutable {
                step();
                writerKey_ = std::move(key);
            };
        },
        [this]() -> SettingsWriteBehind::Changes {
            // Reads only the mirror and writerKey_, which the handed-over steps set together, and
            // not entries_ or the active business, which may have moved on.
            auto text = encodeNeuralVectorMemory(entries_.mirror());
            if (!text) {
                log::error(kNeuralVectorMemoryEngineArea,
                           "Could not encode the merchant memory, so it is not stored: {}", text.error().description());
                // With no changes returned, a failed encoding never produces a partly written
                // document.
                return {};
            }
            SettingsWriteBehind::Changes changes;
            changes.push_back(SettingChange{writerKey_, SettingValue(bytesOf(*text))});
            return changes;
        });
    load();
}

// The source's functions capture this, so they have to be withdrawn before the members go.
NeuralVectorMemoryEngine::~NeuralVectorMemoryEngine() { writer_.removeSource(source_); }

std::string NeuralVectorMemoryEngine::effectiveStorageKey() const {
    // Each business has a document of its own, and the plain key serves while no business is
    // active.
    if (!activeBusinessId_) return std::string(storageKey);
    return std::string(storageKey) + "_" + activeBusinessId_->text();
}

void NeuralVectorMemoryEngine::learn(std::string_view merchant, std::string_view category, bool isTaxDeductible,
                                     std::optional<RepeatFrequency> repeatFrequency) {
    std::string key = merchantKey(merchant);
    // load drops keys this short as well, so both ways into the memory keep the same rule.
    if (text::graphemeCount(key) < 2) return;

    // A new entry is made even for a known merchant, since the old one may be shared with the
    // mirror and must not change.
    auto entry = std::make_shared<NeuralVectorEntry>();
    entry->id = Uuid::random();
    entry->merchantName = text::capitalised(merchant);
    entry->category = std::string(category);
    entry->isTaxDeductible = isTaxDeductible;
    entry->repeatFrequency = repeatFrequency;
    entry->lastUsed = clock_.now();
    // Made from the key and not from the typed text, because findBestMatch embeds the query's key
    // too.
    entry->vector = embedding_.generateVector(key);
    if (auto previous = entries_->find(key); previous != entries_->end()) {
        const auto count = previous->second->usageCount;
        // The count stops at the largest value, as going past it would be undefined for a signed
        // integer.
        entry->usageCount = count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
        // Learning without a frequency keeps the earlier one, whereas the category and the tax
        // flag always take the new values.
        if (!entry->repeatFrequency) entry->repeatFrequency = previous->second->repeatFrequency;
    } else {
        entry->usageCount = 1;
    }
    entry->key = key;
    // Has to come before set, which takes the pointer away.
    index(*entry);
    entries_.set(key, std::move(entry));
    writer_.markChanged(source_);
}

std::optional<NeuralMatchResult> NeuralVectorMemoryEngine::findBestMatch(
    std::string_view text, std::optional<double> similarityThreshold) const {
    double threshold = similarityThreshold.value_or(similarityThreshold_);
    // NaN or infinity falls back to the engine's own threshold, since every comparison with NaN
    // would be false.
    if (!std::isfinite(threshold)) threshold = similarityThreshold_;
    const std::string key = merchantKey(text);
    if (key.empty()) return std::nullopt;

    // An exact or contained key is returned without consulting the threshold; only the scored
    // matches below are measured against it.
    if (auto exact = entries_->find(key); exact != entries_->end()) {
        return result(*exact->second, 1.0, NeuralMatchResult::MatchType::exact);
    }
    if (const NeuralVectorEntry* contained = containing(key)) {
        return result(*contained, kContainmentConfidence, NeuralMatchResult::MatchType::exact);
    }

    const std::vector<double> query = embedding_.generateVector(key);
    const double queryLength = MerchantEmbedding::euclideanLength(query);
    const MerchantEmbedding::TypoForm queryTypo = MerchantEmbedding::typoForm(key);
    const std::size_t queryChars = queryTypo.characters.size();

    double best = 0;
    const std::string* bestKey = nullptr;
    auto bestType = NeuralMatchResult::MatchType::vectorSimilarity;
    // The best score an entry may reach given a cosine and a ceiling on its typo similarity.
    const auto reachable = [](double cosine, double typoCeiling) {
        // The blend uses at most the cutoff, because a higher typo similarity is never blended.
        // With a cosine of 0.5, a ceiling of 0.9 gives max(0.9, 0.62) = 0.9 and a ceiling of 0.7
        // gives 0.3 + 0.28 = 0.58.
        return std::max(typoCeiling > kTypoCutoff ? typoCeiling : 0.0,
                        kVectorWeight * cosine + kTypoWeight * std::min(typoCeiling, kTypoCutoff));
    };
    for (const Row& row : rows_) {
        // An entry that cannot reach the threshold, or the best so far (a tie goes to the smaller
        // key), is passed over.
        const double need = std::max(threshold, best);
        // A row whose vector has another length counts as cosine 0 and can still win by its typo
        // similarity.
        const double cosine = row.vectorSize == query.size()
                                  ? MerchantEmbedding::cosineWithLengths(
                                        query, queryLength, vectors_.data() + row.vectorAt, row.vectorSize, row.length)
                                  : 0.0;
        const std::size_t entryChars = row.typo.characters.size();
        const std::size_t longer = std::max(queryChars, entryChars);
        const std::size_t shorter = std::min(queryChars, entryChars);
        // The tests run from cheapest to dearest. Against an empty form the typo similarity is 0,
        // so only the cosine can carry the entry.
        if (longer > 0 && shorter == 0) {
            if (reachable(cosine, 0) < need) continue;
        } else if (longer > 0) {
            // The distance is at least the difference in length, so 6 characters against 9 can
            // reach 6 / 9, about 0.67, at most. The comparisons are strict so that an entry able
            // to tie still gets to the tie rule.
            const double byLength = static_cast<double>(shorter) / static_cast<double>(longer);
            if (reachable(cosine, byLength) < need) continue;
            const double byCharacters =
                1.0 - static_cast<double>(MerchantEmbedding::distanceAtLeast(queryTypo, row.typo)) /
                          static_cast<double>(longer);
            if (reachable(cosine, byCharacters) < need) continue;
        }

        double typo = 0;
        // Also covers two empty forms, for which the division by the longer length would be 0 / 0.
        if (queryTypo == row.typo) {
            typo = 1;
        } else if (shorter > 0) {
            // The least typo similarity that could still win, as a number of edits (rounded up,
            // and one more, so that rounding never passes over a winner).
            const double least = std::min(std::max(need, kTypoCutoff), (need - kVectorWeight * cosine) / kTypoWeight);
            // An entry can win by typo alone, above the cutoff, or through the blend, so the lower
            // of the two demands counts. With need 0.7, cosine 0.5 and 10 characters, the demands
            // are 0.8 and (0.7 - 0.3) / 0.4 = 1. The least is 0.8, which allows 2 edits and makes
            // the limit 3.
            const double allowed = std::clamp(1.0 - least, 0.0, 1.0) * static_cast<double>(longer);
            const auto limit = std::min(longer, static_cast<std::size_t>(std::ceil(allowed)) + 1);
            const auto distance = MerchantEmbedding::alignmentDistance(queryTypo, row.typo, limit);
            // Passing the limit rules the entry out even with a high cosine, as the cosine has
            // already been counted in the limit.
            if (!distance) continue;
            typo = std::max(0.0, 1.0 - static_cast<double>(*distance) / static_cast<double>(longer));
        }
        double score = 0;
        auto type = NeuralMatchResult::MatchType::vectorSimilarity;
        if (typo > kTypoCutoff) {
            score = typo;
            type = NeuralMatchResult::MatchType::phoneticOrTypo;
        } else {
            score = kVectorWeight * cosine + kTypoWeight * typo;
        }
        // Rows stand in the order they were indexed, so the tie rule on keys keeps the result
        // independent of that order. Equality with a score above 0 implies that bestKey is set,
        // which makes the dereference valid.
        if (score > best || (score == best && score > 0 && *row.key < *bestKey)) {
            best = score;
            bestKey = row.key;
            bestType = type;
        }
    }
    // bestKey stays null when no row scored above 0, even if the threshold is 0 or negative.
    if (!bestKey || best < threshold) return std::nullopt;
    // Rounded only for the report: the threshold was compared with the full score, so rounding up
    // admits nothing.
    return result(*entries_->at(*bestKey), twoDecimals(best), bestType);
}

const NeuralVectorEntry* NeuralVectorMemoryEngine::containing(std::string_view queryKey) const {
    const std::string* first = nullptr;
    const auto consider = [&](const std::string& key) {
        // Hits from both directions come through here and the smallest key wins, whatever order
        // they are found in.
        if (!first || key < *first) first = &key;
    };

    // Learnt keys inside the query: the runs of whole words of the query that are keys.
    const auto edges = text::wordEdges(queryKey);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Both the edges and longestKey_ count bytes. If the longest key has 9, a run of 10 cannot
        // be a key and the inner loop ends there.
        for (std::size_t j = i + 1; j < edges.size() && edges[j] - edges[i] <= longestKey_; ++j) {
            auto found = rowOfKey_.find(queryKey.substr(edges[i], edges[j] - edges[i]));
            if (found != rowOfKey_.end()) consider(found->first);
        }
    }

    // The query inside learnt keys: only keys that hold the query's first word can hold it whole.
    const auto words = text::wordRuns(queryKey);
    const auto check = [&](const std::string* key) {
        if (text::containsWords(*key, queryKey)) consider(*key);
    };
    // A query without words has no first word to look up, so every key is checked.
    if (words.empty()) {
        for (const auto& [key, row] : rowOfKey_) check(&key);
    } else if (auto found = keysByWord_.find(std::string(words.front())); found != keysByWord_.end()) {
        for (const std::string* key : found->second) check(key);
    }
    // Keys without words are missing from keysByWord_ and need their own pass. Checking one twice
    // changes nothing, since consider only keeps the smallest.
    for (const std::string* key : wordlessKeys_) check(key);

    // The entry stays owned by entries_, so the pointer is good only until that entry is replaced
    // or the memory is reset.
    return first ? entries_->at(*first).get() : nullptr;
}

NeuralMatchResult NeuralVectorMemoryEngine::result(const NeuralVectorEntry& entry, double confidence,
                                                   NeuralMatchResult::MatchType type) const {
    return NeuralMatchResult{entry.merchantName,    entry.category, entry.isTaxDeductible,
                             entry.repeatFrequency, confidence,     type};
}

std::optional<std::string> NeuralVectorMemoryEngine::identifyCluster(std::string_view text) const {
    const std::string lower = text::lowercased(text);
    for (const auto& cluster : semanticClusters()) {
        for (std::string_view word : cluster.words) {
            // A plain substring search, not one for whole words: "cafeteria" counts as "cafe".
            if (lower.find(word) != std::string::npos) return std::string(cluster.name);
        }
    }
    return std::nullopt;
}

bool NeuralVectorMemoryEngine::matchesCluster(std::string_view queryText, std::string_view clusterName) const {
    const std::string key = merchantKey(queryText);
    const auto& clusters = semanticClusters();
    auto cluster =
        std::find_if(clusters.begin(), clusters.end(), [&](const SemanticCluster& c) { return c.name == clusterName; });
    // An unknown cluster name matches nothing.
    if (cluster == clusters.end()) return false;
    for (std::string_view word : cluster->words) {
        if (key.find(word) != std::string::npos) return true;
        // Catches misspellings the substring search misses: "starbuks" against "starbucks" gives
        // about 0.89, above the cutoff of 0.82.
        if (MerchantEmbedding::stringSimilarity(key, word) > kClusterTypoCutoff) return true;
    }
    return false;
}

std::map<std::string, std::string> NeuralVectorMemoryEngine::assembleRelevantContext(
    std::string_view query, const AccountingStore& store) const {
    std::map<std::string, std::string> context;
    context["business_name"] = store.currentBusiness().name;
    context["tax_rate"] = fmt::format("{:.1f}%", BookFigures(store).currentTaxRate() * 100.0);
    const std::string lower = text::lowercased(query);
    for (const auto& [key, entry] : *entries_) {
        // An entry is left out only if the query holds neither its key nor its lower-cased display
        // name.
        if (lower.find(key) == std::string::npos &&
            lower.find(text::lowercased(entry->merchantName)) == std::string::npos)
            continue;
        // The prefix keeps a merchant called "tax_rate" from overwriting the fixed member of that
        // name.
        context["memory_" + key] = fmt::format("{} -> {} (Deductible: {})", entry->merchantName, entry->category,
                                               entry->isTaxDeductible ? "true" : "false");
    }
    return context;
}

std::vector<NeuralVectorEntry> NeuralVectorMemoryEngine::allEntries() const {
    std::vector<NeuralVectorEntry> all;
    all.reserve(entries_->size());
    for (const auto& [key, entry] : *entries_) all.push_back(*entry);
    return all;
}

void NeuralVectorMemoryEngine::scopeToBusiness(const Uuid& businessId) {
    // This business's entries go under its key (the step handed over carries it). The other
    // business's document is read once every write handed over so far is stored, so no write of
    // it still under way is read past; until then the memory stays this business's.
    writer_.markChanged(source_);
    writer_.handOver();
    // Each call takes a new number, so of two quick switches only the later one takes effect: the
    // first callback holds 1, finds 2 and returns.
    const std::uint64_t scope = ++*scopes_;
    writer_.flushThen([this, businessId, scope, scopes = std::weak_ptr<std::uint64_t>(scopes_)] {
        // The engine owns the counter, so a failed lock means the engine is gone and this must not
        // be touched.
        auto alive = scopes.lock();
        if (!alive || *alive != scope || activeBusinessId_ == businessId) return;
        // Learnt meanwhile: still this business's.
        writer_.handOver();
        // Changes only after the hand-over above, which reads the storage key of the old business,
        // and before load, which reads that of the new one.
        activeBusinessId_ = businessId;
        load();
    });
}

void NeuralVectorMemoryEngine::reset() {
    // Only the active business's memory is emptied, as the key removed below is its own.
    entries_.reset({});
    clearIndex();
    // Removed at once, or right behind a write still under way.
    writer_.replaceStored(source_, {SettingChange{effectiveStorageKey(), std::nullopt}});
}

void NeuralVectorMemoryEngine::reloadFromDisk() {
    // Comes first so that changes not yet stored cannot overwrite the values about to be read.
    writer_.discardPending(source_);
    load();
}

// When made, after a switch of business, and after the writer dropped this memory's steps not yet
// run: the entries are reset, so the next hand-over brings the writer's copy to them.
void NeuralVectorMemoryEngine::load() {
    entries_.reset({});
    clearIndex();
    const std::string key = effectiveStorageKey();
    // No stored value is the normal start of a new memory, not an error.
    if (!settings_.contains(key)) return;
    const auto data = settings_.dataValue(key);
    if (!data) {
        setAsideUnreadable(settings_, key, clock_.now(), kNeuralVectorMemoryEngineArea, "it is not a data value");
        return;
    }
    auto decoded =
        decodeNeuralVectorMemory(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    // Decoding is all or nothing, so a single bad entry leaves the memory empty here.
    if (!decoded) {
        setAsideUnreadable(settings_, key, clock_.now(), kNeuralVectorMemoryEngineArea, decoded.error().description());
        return;
    }

    // Entries that cannot be matched are dropped; a few values are read in a defined way.
    NeuralVectorEntries entries;
    std::size_t dropped = 0;
    std::size_t repaired = 0;
    // The length of a probe vector shows what the current embedding produces; stored vectors of
    // another length could not be compared with queries.
    const std::size_t dimension = embedding_.generateVector("reference").size();
    std::size_t reembedded = 0;
    for (auto& [name, stored] : *decoded) {
        if (text::graphemeCount(merchantKey(name)) < 2) {
            ++dropped;
            continue;
        }
        // The decoded entries are const, so repairs are made on a copy.
        auto entry = std::make_shared<NeuralVectorEntry>(*stored);
        if (entry->key != name || entry->usageCount < 0 || !std::isfinite(entry->lastUsed.secondsSinceReference)) {
            entry->key = name;
            entry->usageCount = std::max<std::int64_t>(entry->usageCount, 0);
            if (!std::isfinite(entry->lastUsed.secondsSinceReference)) entry->lastUsed = Date{};
            ++repaired;
        }
        // A number too large for JSON's doubles reads as infinite and could never be stored again.
        const bool unusable =
            std::any_of(entry->vector.begin(), entry->vector.end(), [](double x) { return !std::isfinite(x); });
        if (entry->vector.size() != dimension || unusable) {
            entry->vector = embedding_.generateVector(name);
            ++reembedded;
        }
        // The names arrive in map order, and skipping some keeps that order, so the hint at the
        // end holds.
        entries.emplace_hint(entries.end(), name, std::move(entry));
    }
    if (dropped > 0 || repaired > 0) {
        log::warning(kNeuralVectorMemoryEngineArea,
                     "{}: dropped {} entries with a blank or one-character key; read {} entries holding another key, "
                     "a negative count or an endless date as their own key, a count of 0 and the reference date",
                     key, dropped, repaired);
    }
    if (reembedded > 0)
        log::info(kNeuralVectorMemoryEngineArea, "worked out {} vectors again for the current embedding", reembedded);
    // Indexing comes after the reset because entries has been moved from; the loop reads the
    // entries from their final place.
    entries_.reset(std::move(entries));
    for (const auto& [name, entry] : *entries_) index(*entry);
}

void NeuralVectorMemoryEngine::embeddingChanged(const KeyVectors& worked) {
    // Has to come first, or the probe and any new vectors would still use the old embedding.
    embedding_.forgetLookups();
    const std::size_t dimension = embedding_.generateVector("reference").size();
    std::vector<std::shared_ptr<NeuralVectorEntry>> changed;
    for (const auto& [key, stored] : *entries_) {
        auto entry = std::make_shared<NeuralVectorEntry>(*stored);
        const auto found = worked.find(key);
        // A vector worked out beforehand is used only if its length fits the current embedding;
        // otherwise, or when the key is missing from worked, it is computed here.
        entry->vector =
            found != worked.end() && found->second.size() == dimension ? found->second : embedding_.generateVector(key);
        changed.push_back(std::move(entry));
    }
    // Replacements are gathered first and set in a second loop, so the map is not changed while it
    // is being walked.
    for (auto& entry : changed) {
        index(*entry);
        // Copied out because the same call moves the entry away, and the key could otherwise be
        // read from an emptied pointer.
        const std::string key = entry->key;
        entries_.set(key, std::move(entry));
    }
    if (!changed.empty())
        log::info(kNeuralVectorMemoryEngineArea, "worked out {} vectors again for another embedding", changed.size());
}

std::vector<std::string> NeuralVectorMemoryEngine::keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_->size());
    for (const auto& [key, entry] : *entries_) keys.push_back(key);
    return keys;
}

// Rows and word lists point at keys held in rowOfKey_, so the parts are emptied together and none
// keeps a dangling pointer.
void NeuralVectorMemoryEngine::clearIndex() {
    keysByWord_.clear();
    wordlessKeys_.clear();
    rows_.clear();
    vectors_.clear();
    rowOfKey_.clear();
    longestKey_ = 0;
}

void NeuralVectorMemoryEngine::index(const NeuralVectorEntry& entry) {
    // A new key gets the next row number, while a known key keeps its row and try_emplace changes
    // nothing.
    auto [node, added] = rowOfKey_.try_emplace(entry.key, rows_.size());
    if (added) rows_.emplace_back();
    Row& row = rows_[node->second];
    // A vector of the same length takes the old one's place; another length goes at the end.
    if (added || row.vectorSize != entry.vector.size()) {
        // Rows keep an offset and not a pointer, as growing the array can move it. With three rows
        // of 32 at 0, 32 and 64, a row that changes to length 300 goes to 96, and its old stretch
        // stays unused until clearIndex.
        row.vectorAt = vectors_.size();
        vectors_.insert(vectors_.end(), entry.vector.begin(), entry.vector.end());
    } else {
        std::copy(entry.vector.begin(), entry.vector.end(),
                  vectors_.begin() + static_cast<std::ptrdiff_t>(row.vectorAt));
    }
    row.vectorSize = entry.vector.size();
    row.length = MerchantEmbedding::euclideanLength(entry.vector);
    // The rest depends on the key alone; running it again for a known key would list that key
    // twice under its words.
    if (!added) return;
    // Points at the key inside the map's node, so it holds for as long as the node does.
    row.key = &node->first;
    row.typo = MerchantEmbedding::typoForm(entry.key);
    longestKey_ = std::max(longestKey_, entry.key.size());
    auto words = text::wordRuns(*row.key);
    if (words.empty()) wordlessKeys_.push_back(row.key);
    // A key that repeats a word would otherwise be listed, and checked, twice under it.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (std::string_view word : words) keysByWord_[std::string(word)].push_back(row.key);
}

}  // namespace vorstel
