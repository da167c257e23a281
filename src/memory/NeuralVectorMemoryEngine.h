#pragma once
// NeuralVectorMemoryEngine: the merchant memory. For every merchant learnt from the person's
// entries and corrections it keeps the category, the tax deductibility and the repeat frequency
// used last time, with a vector of the merchant's name (MerchantEmbedding); given a new text it
// recalls the best-known merchant. It also knows six fixed clusters of merchant words.
//
// Merchant key: the text lower-cased, then trimmed of white space and line breaks at both ends,
// in composed form (so "café" typed either way is one key); inner spaces and punctuation stay. A
// key of fewer than two characters is never learnt.
//
// Best match for a text (findBestMatch), its key formed first (an empty key matches nothing):
//   1. exact      an entry stored under the key: confidence 1.0, match type exact.
//   2. contained  the first entry, in ascending key order, whose key occurs in the query key or
//                 the other way round, as whole words (text::containsWords): confidence 0.95,
//                 match type exact. So "uber eats sydney" finds "uber", but "ub" does not claim
//                 "uber" and a learnt "rent" does not claim "current".
//   3. scored     every entry: typo = stringSimilarity of the two keys; above 0.8 the score is
//                 typo (phoneticOrTypo), else 0.6 × the cosine of the vectors + 0.4 × typo
//                 (vectorSimilarity). The highest score above 0 wins, the smallest key among equal
//                 scores (as if the entries were visited in ascending key order); it is the result
//                 when the score reaches the threshold (the one given, else similarityThreshold,
//                 0.6), with the score to two decimals (halves away from zero) as confidence.
//                 Entries that cannot reach the threshold or the best score so far are passed over
//                 without working out their typo distance (MerchantEmbedding::distanceAtLeast
//                 bounds it).
// No operation gives the match type semanticCluster.
//
// Clusters are tried in the order of the table below, their words in order; the one word written
// as a web domain is "fly.io".
//
// Stored form: NeuralVectorEntry.h. Kept in the settings under "vorstel_neural_vector_memory_v1"
// (followed by "_" and the business id while scoped to one, which nothing does yet). Loaded when
// made and by reloadFromDisk; a stored value that cannot be read is kept aside (UnreadableValue.h)
// and the memory starts empty. Entries whose keys are blank or a single character are dropped;
// negative usage counts read as 0 and endless dates as the reference date (one log line). After
// every load, vectors of another length than the current embedding gives, or holding a number too
// large for JSON, are worked out again (and stored with the next save). So do all vectors when the
// embedding changes (embeddingChanged: the sentence-embedding model was loaded or removed), so the
// 384-long model vectors and the 32-long hashed ones are never compared with each other; a stored
// value keeps whichever length it was saved with and reads either way.
// Every learning is saved through the SettingsWriteBehind, off the main thread and coalesced.
//
// Thread-safety: main thread only.

#include "kit/Uuid.h"
#include "memory/MerchantEmbedding.h"
#include "memory/NeuralVectorEntry.h"
#include "model/RepeatFrequency.h"
#include "platform/Clock.h"
#include "platform/MirroredMap.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorstel {

class AccountingStore;

struct NeuralMatchResult {
    enum class MatchType { exact, vectorSimilarity, phoneticOrTypo, semanticCluster };

    std::string merchantName;
    std::string category;
    bool isTaxDeductible = false;
    std::optional<RepeatFrequency> repeatFrequency;
    double confidence = 0;
    MatchType matchType = MatchType::exact;

    bool operator==(const NeuralMatchResult&) const = default;
};

struct SemanticCluster {
    std::string_view name;
    std::vector<std::string_view> words;
};

class NeuralVectorMemoryEngine {
public:
    static constexpr std::string_view storageKey = "vorstel_neural_vector_memory_v1";
    static constexpr double defaultSimilarityThreshold = 0.6;

    struct Dependencies {
        const Clock& clock;
        SettingsWriteBehind& writer;  // and through it, the settings the memory lives in
        EnglishEmbeddings& embeddings;
    };

    // Loads the stored entries.
    explicit NeuralVectorMemoryEngine(Dependencies dependencies);
    // Hands the last learning to the writer.
    ~NeuralVectorMemoryEngine();
    NeuralVectorMemoryEngine(const NeuralVectorMemoryEngine&) = delete;
    NeuralVectorMemoryEngine& operator=(const NeuralVectorMemoryEngine&) = delete;

    // Records or refreshes the merchant: a new id, the merchant as typed with each word
    // capitalised, the category and flag given, the frequency given (or the one held before), one
    // more use, now, and the key's vector.
    void learn(std::string_view merchant, std::string_view category, bool isTaxDeductible,
               std::optional<RepeatFrequency> repeatFrequency);
    std::optional<NeuralMatchResult> findBestMatch(std::string_view text,
                                                   std::optional<double> similarityThreshold = std::nullopt) const;

    // The first cluster with a word found anywhere in the lower-cased text (even inside a word).
    std::optional<std::string> identifyCluster(std::string_view text) const;
    // Whether the text's key holds one of the cluster's words, or is typo-similar above 0.82 to one.
    bool matchesCluster(std::string_view queryText, std::string_view clusterName) const;
    // "business_name", "tax_rate" ("10.0%") and "memory_<key>" = "<name> -> <category>
    // (Deductible: true|false)" for each entry whose key or lower-cased name occurs in the
    // lower-cased question.
    std::map<std::string, std::string> assembleRelevantContext(std::string_view query,
                                                               const AccountingStore& store) const;

    // Every entry, in ascending key order.
    std::vector<NeuralVectorEntry> allEntries() const;
    std::size_t entryCount() const { return entries_->size(); }

    // Saves the current entries, then keeps the memory of `businessId` once they are stored (on a
    // later turn of the main queue; the latest of several switches wins). Returns at once.
    void scopeToBusiness(const Uuid& businessId);
    // Forgets every entry and removes the stored value (at once, or right behind a write of the
    // memories still under way); nothing is stored until the next learning.
    void reset();
    // Loads the stored entries again (after the settings of a backup were put back).
    void reloadFromDisk();
    // The embeddings changed: every vector is worked out again with the embedding now given, taken
    // from `worked` (the keys' vectors from that embedding, made on a worker) where it holds the key
    // with a vector of the new length. Stored with the next save.
    using KeyVectors = std::map<std::string, std::vector<double>, std::less<>>;
    void embeddingChanged(const KeyVectors& worked = {});
    // Every key, for working their vectors out elsewhere.
    std::vector<std::string> keys() const;

    double similarityThreshold() const { return similarityThreshold_; }
    void setSimilarityThreshold(double threshold) { similarityThreshold_ = threshold; }
    std::string effectiveStorageKey() const;

    // The six clusters, in the order they are tried.
    static const std::vector<SemanticCluster>& semanticClusters();

    const MerchantEmbedding& embedding() const { return embedding_; }

private:
    // What findBestMatch needs of an entry, worked out once when the entry is learnt or loaded.
    // Rows lie side by side and their vectors in one array, so scoring walks memory in order;
    // rows come in learning order, and ties are settled by key.
    struct Row {
        const std::string* key = nullptr;
        std::size_t vectorAt = 0;  // in `vectors_`
        std::size_t vectorSize = 0;
        double length = 0;
        MerchantEmbedding::TypoForm typo;
    };

    void load();
    void clearIndex();
    void index(const NeuralVectorEntry& entry);
    // The entry found by the containment step, or null.
    const NeuralVectorEntry* containing(std::string_view queryKey) const;
    NeuralMatchResult result(const NeuralVectorEntry& entry, double confidence,
                             NeuralMatchResult::MatchType type) const;

    const Clock& clock_;
    SettingsWriteBehind& writer_;
    Settings& settings_;
    MerchantEmbedding embedding_;
    MirroredMap<std::shared_ptr<const NeuralVectorEntry>> entries_;
    std::string writerKey_;  // the writer's copy of the key the entries are stored under
    std::optional<Uuid> activeBusinessId_;
    // Counts the switches of business asked for; a switch still waiting for the writer goes ahead
    // only while it is the latest, and only while this memory is there.
    std::shared_ptr<std::uint64_t> scopes_ = std::make_shared<std::uint64_t>(0);
    double similarityThreshold_ = defaultSimilarityThreshold;

    // Built from the entries on the main thread; the keys live in `rowOfKey_`'s nodes, which stay
    // put until the memory is cleared.
    std::map<std::string, std::size_t, std::less<>> rowOfKey_;
    std::vector<Row> rows_;
    std::vector<double> vectors_;
    std::unordered_map<std::string, std::vector<const std::string*>> keysByWord_;
    std::vector<const std::string*> wordlessKeys_;
    std::size_t longestKey_ = 0;  // in bytes

    SettingsWriteBehind::SourceId source_;
};

// The merchant key of a text: lower-cased, trimmed, composed.
std::string merchantKey(std::string_view text);

}  // namespace vorstel
