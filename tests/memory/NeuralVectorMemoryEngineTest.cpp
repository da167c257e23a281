/*
 * Follows learnt merchants from learning through recall, storage and reloading. A query is
 * answered in stages: the same key at 1.0, whole-word containment at 0.95, then a score blended
 * from vector and typo similarity that must reach a threshold. Learning changes the entries in
 * memory at once, while the settings follow through the write-behind, so tests flush or settle
 * before they look at stored bytes. The later tests hold a background write in flight and check
 * that a reset, reload or switch of business returns without waiting and still ends in the right
 * stored state.
 */
#include "MemoryFixture.h"

#include "HeldWriteFixture.h"
#include "kit/Text.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <set>

namespace vorstel::testing {
namespace {

using Match = NeuralMatchResult::MatchType;

// The memory belongs to the derived class, so it is built after the clock, settings and writer it
// refers to and destroyed before them. Some tests replace it to use other embeddings.
class NeuralVectorMemoryTest : public MemoryFixture {
protected:
    std::unique_ptr<NeuralVectorMemoryEngine> memory = makeMerchants();

    // A missing value records a failure and gives a null document, so the test goes on to its own
    // expectations instead of reading an empty optional.
    nlohmann::json storedJson() {
        auto text = storedText(NeuralVectorMemoryEngine::storageKey);
        EXPECT_TRUE(text.has_value());
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
};

TEST_F(NeuralVectorMemoryTest, RecallsALearntMerchantByItsKey) {
    memory->learn("Uber", "Travel", true, std::nullopt);
    // Case and outer spaces are folded away before the lookup, so this is the same key and scores
    // a full 1.0.
    const auto match = memory->findBestMatch(" UBER ");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->merchantName, "Uber");
    EXPECT_EQ(match->category, "Travel");
    EXPECT_TRUE(match->isTaxDeductible);
    EXPECT_EQ(match->confidence, 1.0);
    EXPECT_EQ(match->matchType, Match::exact);

    // The learnt key "uber" is a whole word of the query. That scores 0.95, below an exact key,
    // yet counts as an exact match type.
    const auto contained = memory->findBestMatch("uber eats sydney");
    ASSERT_TRUE(contained.has_value());
    EXPECT_EQ(contained->merchantName, "Uber");
    EXPECT_EQ(contained->confidence, 0.95);
    EXPECT_EQ(contained->matchType, Match::exact);

    // The other way round: the query inside a learnt name, as whole words.
    memory->learn("Harbour Cafe Pty Ltd", "Meals", true, std::nullopt);
    const auto inside = memory->findBestMatch("harbour cafe");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->merchantName, "Harbour Cafe Pty Ltd");
    EXPECT_EQ(inside->confidence, 0.95);

    // One key however an accented letter was typed.
    memory->learn("Caf\u00E9 Roma", "Meals", true, std::nullopt);
    // The name was learnt with one code point for the accented letter and is asked for with a
    // letter plus combining mark. A confidence of 1.0 shows that both make the same key.
    const auto accented = memory->findBestMatch("CAFE\u0301 ROMA");
    ASSERT_TRUE(accented.has_value());
    EXPECT_EQ(accented->confidence, 1.0);
}

// The learnt names are short on purpose, since each also occurs inside ordinary words: "rent" in
// "current", "co" in "coffee". Plain substring search would recall a merchant for a question about
// cash.
TEST_F(NeuralVectorMemoryTest, LearntNamesMatchOnlyAsWholeWords) {
    memory->learn("rent", "Rent", true, std::nullopt);
    memory->learn("co", "Consulting", false, std::nullopt);
    memory->learn("uber", "Travel", true, std::nullopt);
    memory->learn("BP", "Fuel", true, std::nullopt);

    struct Case {
        const char* query;
        std::optional<std::string> containedIn;  // the merchant found at 0.95, if any
    };
    // "BP" comes back as "Bp", because names are kept with each word capitalised.
    const std::vector<Case> cases = {
        {"what's my current cash", std::nullopt},
        {"coffee", std::nullopt},
        {"ub", std::nullopt},
        {"uber eats sydney", "Uber"},
        {"bp connect", "Bp"},
        {"pay the rent", "Rent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto match = memory->findBestMatch(c.query);
        if (c.containedIn) {
            ASSERT_TRUE(match.has_value());
            EXPECT_EQ(match->merchantName, *c.containedIn);
            EXPECT_EQ(match->confidence, 0.95);
        } else {
            // The scoring stage may still find a similar name; what must not appear is the 0.95
            // that stands for containment.
            EXPECT_TRUE(!match || match->confidence != 0.95);
        }
    }
}

// Both names are whole words of the query and tie at 0.95. "eats" sorts before "uber" and wins
// although it was learnt later, and asking again gives the same answer.
TEST_F(NeuralVectorMemoryTest, SeveralContainedNamesResolveInKeyOrder) {
    memory->learn("uber", "Travel", true, std::nullopt);
    memory->learn("eats", "Meals", true, std::nullopt);
    for (int i = 0; i < 3; ++i) {
        const auto match = memory->findBestMatch("uber eats sydney");
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->merchantName, "Eats");
    }
}

TEST_F(NeuralVectorMemoryTest, LearningAgainKeepsOneEntry) {
    memory->learn("Netflix", "Subscriptions", true, RepeatFrequency::monthly);
    // Moving the clock lets the last-used time below tell the second learning from the first.
    clock.advance(60);
    memory->learn("  NETFLIX ", "Entertainment", false, std::nullopt);
    const auto entries = memory->allEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "netflix");
    EXPECT_EQ(entries[0].merchantName, "  Netflix ");  // as typed, each word capitalised
    // The second spelling shares the key "netflix", so it raises the count and replaces name,
    // category and deductibility in the one entry.
    EXPECT_EQ(entries[0].usageCount, 2);
    EXPECT_EQ(entries[0].category, "Entertainment");
    EXPECT_FALSE(entries[0].isTaxDeductible);
    // Learning without a frequency leaves the known one in place; a given frequency replaces it,
    // as the yearly one does below.
    EXPECT_EQ(entries[0].repeatFrequency, RepeatFrequency::monthly);
    EXPECT_EQ(entries[0].lastUsed, clock.now());
    EXPECT_EQ(entries[0].vector.size(), 32u);

    memory->learn("netflix", "Entertainment", false, RepeatFrequency::yearly);
    EXPECT_EQ(memory->allEntries()[0].repeatFrequency, RepeatFrequency::yearly);
}

TEST_F(NeuralVectorMemoryTest, ShortOrBlankNamesAreNotLearnt) {
    // Length is counted in characters after trimming: " é " is a single character although it
    // takes two bytes in UTF-8.
    for (const char* merchant : {"A", "   ", "", " é "}) memory->learn(merchant, "Other", true, std::nullopt);
    flush();
    EXPECT_EQ(memory->entryCount(), 0u);
    // A refused name must not schedule a save either, or an empty document would appear in the
    // settings.
    EXPECT_FALSE(settings.contains(NeuralVectorMemoryEngine::storageKey));
    EXPECT_FALSE(memory->findBestMatch("a").has_value());
    EXPECT_FALSE(memory->findBestMatch("anything at all").has_value());
    EXPECT_FALSE(memory->findBestMatch("   ").has_value());
}

TEST_F(NeuralVectorMemoryTest, StoredFormLeavesOutAMissingFrequency) {
    memory->learn("Uber", "Travel", true, std::nullopt);
    memory->learn("Zoom", "Software", true, RepeatFrequency::monthly);
    flush();
    const auto stored = storedJson();
    ASSERT_TRUE(stored.is_object());
    // The field is left out, not written as null. Asking with `contains` matters, as indexing a
    // const JSON object by a missing key is undefined.
    EXPECT_FALSE(stored["uber"].contains("repeatFrequency"));
    EXPECT_EQ(stored["zoom"]["repeatFrequency"], "Monthly");
    const auto& uber = stored["uber"];
    EXPECT_EQ(uber["key"], "uber");
    EXPECT_EQ(uber["merchantName"], "Uber");
    EXPECT_EQ(uber["usageCount"], 1);
    EXPECT_EQ(uber["lastUsed"], clock.now().secondsSinceReference);
    EXPECT_EQ(uber["vector"].size(), 32u);
    EXPECT_TRUE(Uuid::parse(uber["id"].get<std::string>()).has_value());
    EXPECT_EQ(uber["id"].get<std::string>(), text::uppercased(uber["id"].get<std::string>()));

    // A second memory over the same settings reads it back.
    memory.reset();
    // The first memory is gone by now, so what this one knows comes from the settings alone.
    auto again = makeMerchants();
    const auto entries = again->allEntries();
    // Entries are listed in key order, which puts "uber" at 0 and "zoom" at 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].repeatFrequency, RepeatFrequency::monthly);
    EXPECT_EQ(again->findBestMatch("uber")->category, "Travel");
}

TEST_F(NeuralVectorMemoryTest, ResetForgetsEverythingAndRemovesTheStoredValue) {
    memory->learn("Uber", "Travel", true, std::nullopt);
    flush();
    ASSERT_TRUE(settings.contains(NeuralVectorMemoryEngine::storageKey));
    memory->learn("Lyft", "Travel", true, std::nullopt);  // not yet written when the reset comes
    memory->reset();
    EXPECT_EQ(memory->entryCount(), 0u);
    EXPECT_FALSE(memory->findBestMatch("uber").has_value());
    // Runs whatever the learning of "Lyft" left on the main queue. A capture that still saved
    // after the reset would bring the stored value back.
    mainQueue.runPending();
    flush();
    EXPECT_FALSE(settings.contains(NeuralVectorMemoryEngine::storageKey))
        << "nothing is stored until the next learning";
}

TEST_F(NeuralVectorMemoryTest, AnIncompleteEntryMakesTheStoredValueUnreadableAndKeepsItAside) {
    memory->learn("Uber", "Travel", true, std::nullopt);
    flush();
    // "zoom" becomes a copy of the valid "uber" entry with its vector taken out, so the missing
    // field is the one thing wrong with the document.
    auto stored = storedJson();
    stored["zoom"] = stored["uber"];
    stored["zoom"]["key"] = "zoom";
    stored["zoom"].erase("vector");
    storeText(NeuralVectorMemoryEngine::storageKey, stored.dump());

    LogCapture log;
    memory->reloadFromDisk();
    // One incomplete entry rejects the whole document, the intact "uber" included. Loading just
    // the good part would let the next save overwrite the rest for good.
    EXPECT_EQ(memory->entryCount(), 0u);
    EXPECT_FALSE(settings.contains(NeuralVectorMemoryEngine::storageKey));
    // The key of the copy carries the clock's current second, so it is found here because the
    // clock has not moved since the reload.
    const auto aside = asideKeys(NeuralVectorMemoryEngine::storageKey);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*storedText(aside[0]), stored.dump()) << "the unreadable bytes are kept as they were";
    EXPECT_TRUE(log.contains("[NeuralVectorMemory]"));

    // The next learning starts a fresh value and leaves the kept one alone.
    memory->learn("Lyft", "Travel", true, std::nullopt);
    flush();
    EXPECT_EQ(storedJson().size(), 1u);
    EXPECT_EQ(*storedText(aside[0]), stored.dump());
}

// Each case is put straight into the settings and then reloaded. Either the whole value is
// unreadable and is kept aside, or single entries are dropped or corrected and the rest is used.
TEST_F(NeuralVectorMemoryTest, BadStoredValuesGetADefinedReading) {
    struct Case {
        const char* name;
        std::function<void(MemoryFixture&)> store;
        std::size_t entries;
        bool keptAside;
    };
    // The count is passed as JSON so a case can give it a wrong type or range. The other fields
    // are valid, and the vector has the 32 elements of the hashed form.
    const auto entry = [](const std::string& key, nlohmann::json count) {
        return nlohmann::json{{"id", Uuid::random().text()},
                              {"key", key},
                              {"merchantName", key},
                              {"category", "Travel"},
                              {"isTaxDeductible", true},
                              {"usageCount", count},
                              {"lastUsed", 1.5},
                              {"vector", std::vector<double>(32, 0.25)}};
    };
    const std::vector<Case> cases = {
        {"text instead of data",
         [](MemoryFixture& f) { f.settings.setText(NeuralVectorMemoryEngine::storageKey, "{}"); }, 0, true},
        {"not JSON", [](MemoryFixture& f) { f.storeText(NeuralVectorMemoryEngine::storageKey, "{\"uber\":"); }, 0,
         true},
        {"an array", [](MemoryFixture& f) { f.storeText(NeuralVectorMemoryEngine::storageKey, "[]"); }, 0, true},
        {"a count as text",
         [&](MemoryFixture& f) {
             f.storeText(NeuralVectorMemoryEngine::storageKey, nlohmann::json{{"uber", entry("uber", "2")}}.dump());
         },
         0, true},
        {"a count beyond 64 bits",
         [&](MemoryFixture& f) {
             // 1e30 is far beyond the 64-bit limit of about 9.2e18 and is refused, since
             // converting such a number to an integer is undefined.
             f.storeText(NeuralVectorMemoryEngine::storageKey, nlohmann::json{{"uber", entry("uber", 1e30)}}.dump());
         },
         0, true},
        {"blank and one-character keys dropped, the rest kept",
         [&](MemoryFixture& f) {
             // Keys too short to be learnt are dropped one by one, so "uber" survives and nothing
             // is kept aside.
             f.storeText(NeuralVectorMemoryEngine::storageKey, nlohmann::json{{"", entry("", 1)},
                                                                              {" ", entry(" ", 1)},
                                                                              {"a", entry("a", 1)},
                                                                              {"uber", entry("uber", 1)}}
                                                                   .dump());
         },
         1, false},
        {"a negative count reads as 0",
         [&](MemoryFixture& f) {
             f.storeText(NeuralVectorMemoryEngine::storageKey, nlohmann::json{{"uber", entry("uber", -4)}}.dump());
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory->reset();
        // The clock stands still, so a copy left by the previous case would have the same key, and
        // the next one would be counted as a second copy.
        for (const auto& key : asideKeys(NeuralVectorMemoryEngine::storageKey)) settings.remove(key);
        c.store(*this);
        LogCapture log;
        memory->reloadFromDisk();
        EXPECT_EQ(memory->entryCount(), c.entries);
        EXPECT_EQ(asideKeys(NeuralVectorMemoryEngine::storageKey).size(), c.keptAside ? 1u : 0u);
        // Every case logs exactly one line, also those that keep an entry, so a dropped or
        // corrected entry does not go unnoticed.
        EXPECT_EQ(log.lines().size(), 1u);
        for (const auto& e : memory->allEntries()) EXPECT_GE(e.usageCount, 0);
    }
    // The counted entry learns on from 0.
    memory->learn("uber", "Travel", true, std::nullopt);
    // This needs the negative count to be the last case in the table, because its entry is still
    // loaded: −4 was read as 0, and learning makes it 1.
    EXPECT_EQ(memory->allEntries()[0].usageCount, 1);
}

TEST_F(NeuralVectorMemoryTest, VectorsOfAnotherLengthAreWorkedOutAgainAfterLoading) {
    memory->learn("Uber", "Travel", true, std::nullopt);
    memory->learn("Lyft", "Travel", true, std::nullopt);
    flush();
    // This is the pointer's `reset`, which destroys the memory and leaves the stored value;
    // `memory->reset()` would forget the entries and remove it.
    memory.reset();

    // An embedding that gives three-long vectors for every text.
    class Three final : public TextEmbedding {
    public:
        std::optional<std::vector<double>> vector(std::string_view text) const override {
            return std::vector<double>{static_cast<double>(text.size()), 1, 0};
        }
    };
    FakeEnglishEmbeddings fakes;
    fakes.sentence = std::make_shared<Three>();
    auto reembedded = makeMerchants(fakes);
    for (const auto& entry : reembedded->allEntries()) {
        ASSERT_EQ(entry.vector.size(), 3u) << entry.key;
        // Both keys have four letters, so both raw vectors are {4, 1, 0}, of length sqrt(17).
        EXPECT_NEAR(entry.vector[0], 4 / std::sqrt(17.0), 1e-12);
    }
    // Not stored at once: the stored vectors change with the next save.
    EXPECT_EQ(storedJson()["uber"]["vector"].size(), 32u);
    // Learning any merchant saves the whole document, which carries the reworked vectors of the
    // others along.
    reembedded->learn("Taxi", "Travel", true, std::nullopt);
    flush();
    EXPECT_EQ(storedJson()["uber"]["vector"].size(), 3u);
    // Two entries were reworked and one learnt, all through the embedding fetched the first time.
    EXPECT_EQ(fakes.sentenceLookups, 1);
}

TEST_F(NeuralVectorMemoryTest, AnEmbeddingThatArrivesOrGoesReworksEveryVector) {
    // Hashed vectors first, while no sentence embedding is loaded.
    FakeEnglishEmbeddings fakes;
    // The sentence pointer is still null here, so learning falls back to hashed vectors.
    memory = makeMerchants(fakes);
    memory->learn("Uber", "Travel", true, std::nullopt);
    memory->learn("Lyft", "Travel", true, std::nullopt);
    flush();
    ASSERT_EQ(memory->allEntries()[0].vector.size(), MerchantEmbedding::fallbackDimension);

    // The model loads: "lyft" comes worked out elsewhere, "uber" is worked out here; a worked vector
    // of the old length is not taken.
    fakes.sentence = std::make_shared<TableEmbedding>(
        std::map<std::string, std::vector<double>, std::less<>>{{"reference", {1, 0, 0}},
                                                                {"uber", {0, 2, 0}},
                                                                {"ubr", {0, 1, 0}}});
    memory->embeddingChanged({{"lyft", {0, 0, 1}}, {"nobody", {1, 1, 1}}});
    const auto entries = memory->allEntries();
    // "nobody" was handed over with a vector but was never learnt, and must not become an entry.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "lyft");
    // The vector handed over is taken as it is; the table has no "lyft", so it cannot have been
    // worked out here.
    EXPECT_EQ(entries[0].vector, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(entries[1].vector, (std::vector<double>{0, 1, 0})) << "normalised";
    EXPECT_EQ(memory->embedding().generateVector("ubr").size(), 3u) << "the embeddings are looked up again";
    // "ubr" now lies on "uber"'s vector: 0.6 × 1 + 0.4 × 0.75 = 0.9.
    EXPECT_DOUBLE_EQ(memory->findBestMatch("Ubr")->confidence, 0.9);

    // Stored with the next save, and read back whatever their length.
    memory->learn("Taxi", "Travel", true, std::nullopt);
    flush();
    EXPECT_EQ(storedJson()["lyft"]["vector"].size(), 3u);
    fakes.sentence = nullptr;
    // Called without worked-out vectors, this makes the memory compute each one itself from the
    // embeddings now available.
    memory->embeddingChanged();
    EXPECT_EQ(memory->allEntries()[0].vector.size(), MerchantEmbedding::fallbackDimension)
        << "without the model the hashed vectors are back";
    // A new memory reads the stored value with "lyft", "taxi" and "uber". Vectors whose length no
    // longer fits must not cost an entry.
    EXPECT_EQ(makeMerchants(fakes)->entryCount(), 3u);
}

TEST_F(NeuralVectorMemoryTest, ScoresBlendVectorAndTypoSimilarity) {
    // Vectors chosen so the cosines are known.
    FakeEnglishEmbeddings fakes;
    fakes.sentence = std::make_shared<TableEmbedding>(
        std::map<std::string, std::vector<double>, std::less<>>{{"uber", {1, 0}},
                                                                {"ubr", {0.6, 0.8}},
                                                                {"reference", {1, 0}},
                                                                {"officeworks", {0, 1}},
                                                                {"offcewroks", {0, 1}},
                                                                {"zzz", {1, 0}}});
    memory = makeMerchants(fakes);
    memory->learn("Uber", "Travel", true, RepeatFrequency::weekly);
    memory->learn("Officeworks", "Supplies", true, std::nullopt);

    // "Ubr": typo 0.75, cosine 0.6 with "uber": 0.6 × 0.6 + 0.4 × 0.75 = 0.66.
    const auto typo = memory->findBestMatch("Ubr");
    ASSERT_TRUE(typo.has_value());
    // "officeworks" has the better cosine, 0.8, but shares just the r with "ubr": 0.6 × 0.8 + 0.4
    // × 1/11 is about 0.52, so the typo part decides for "Uber".
    EXPECT_EQ(typo->merchantName, "Uber");
    EXPECT_EQ(typo->matchType, Match::vectorSimilarity);
    EXPECT_DOUBLE_EQ(typo->confidence, 0.66);
    EXPECT_EQ(typo->repeatFrequency, RepeatFrequency::weekly);
    EXPECT_FALSE(memory->findBestMatch("Ubr", 0.7).has_value()) << "the threshold given decides";

    // Above 0.8 typo similarity the score is the typo similarity itself: "offcewroks" is two edits
    // (a deletion and a swap) from "officeworks", 1 − 2/11 = 0.818…
    const auto close = memory->findBestMatch("offcewroks");
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->merchantName, "Officeworks");
    EXPECT_EQ(close->matchType, Match::phoneticOrTypo);
    // Confidence is reported rounded to two decimals, so 0.818… reads 0.82.
    EXPECT_DOUBLE_EQ(close->confidence, 0.82);

    // A text like no learnt one gives nothing.
    EXPECT_FALSE(memory->findBestMatch("qqqq", 0.01).has_value());
    // "zzz" has Uber's vector and nothing of its letters: 0.6 × 1 + 0.4 × 0 = 0.6.
    EXPECT_DOUBLE_EQ(memory->findBestMatch("zzz")->confidence, 0.6);
    // This lies above the 0.6 that "zzz" just scored, so the same query now falls short.
    memory->setSimilarityThreshold(0.65);
    EXPECT_FALSE(memory->findBestMatch("zzz").has_value()) << "the memory's own threshold when none is given";
}

// The scoring step skips entries that cannot win; the answer must be what visiting every entry in
// key order gives.
TEST_F(NeuralVectorMemoryTest, PassingOverEntriesNeverChangesTheBestMatch) {
    std::mt19937 random(7);
    // The space comes last and the generator leaves out the last letter, so each word is unbroken.
    const std::string letters = "abcdeorstu ";
    const auto word = [&](int length) {
        std::string w;
        for (int i = 0; i < length; ++i) w += letters[random() % (letters.size() - 1)];
        return w;
    };
    // Each category carries its own number and so identifies the winner. A word drawn twice
    // updates one entry, so there can be fewer than 300.
    for (int i = 0; i < 300; ++i)
        memory->learn(word(3 + static_cast<int>(random() % 8)), "C" + std::to_string(i), true, std::nullopt);
    // This is a copy taken before the queries, so the pointer to the winner stays valid while the
    // memory is asked.
    const auto entries = memory->allEntries();

    for (int q = 0; q < 300; ++q) {
        std::string query = word(3 + static_cast<int>(random() % 8));
        // The lower threshold lets weak winners through, where skipping an entry wrongly is most
        // likely to show.
        const double threshold = q % 3 == 0 ? 0.3 : 0.6;
        const std::string key = merchantKey(query);
        SCOPED_TRACE(query);
        // Queries that the exact and containment steps would answer test something else.
        bool contained = false;
        for (const auto& e : entries)
            contained = contained || text::containsWords(e.key, key) || text::containsWords(key, e.key);
        if (contained || key.empty()) continue;

        // The vector is made from the key by the memory's own embedding, so the plain loop scores
        // the same input as the search.
        const auto queryVector = memory->embedding().generateVector(key);
        double best = 0;
        const NeuralVectorEntry* winner = nullptr;
        for (const auto& e : entries) {
            const double cosine = MerchantEmbedding::cosineSimilarity(queryVector, e.vector);
            const double typo = MerchantEmbedding::stringSimilarity(key, e.key);
            const double score = typo > 0.8 ? typo : 0.6 * cosine + 0.4 * typo;
            // Strictly greater keeps the first entry in key order on a tie, and an entry scoring 0
            // never wins.
            if (score > best) {
                best = score;
                winner = &e;
            }
        }
        const auto match = memory->findBestMatch(query, threshold);
        // The threshold applies to the unrounded score: 0.598 would be reported as 0.6 but does
        // not reach a threshold of 0.6.
        if (!winner || best < threshold) {
            EXPECT_FALSE(match.has_value());
        } else {
            ASSERT_TRUE(match.has_value());
            EXPECT_EQ(match->category, winner->category);
            EXPECT_DOUBLE_EQ(match->confidence, std::round(best * 100) / 100);
        }
    }
}

TEST_F(NeuralVectorMemoryTest, ClustersAreTriedInTableOrder) {
    EXPECT_EQ(memory->identifyCluster("uber eats lunch"), "Travel & RideShare");  // before "Meals & Dining"
    EXPECT_EQ(memory->identifyCluster("Hosting on FLY.IO"), "Cloud & Infrastructure");
    EXPECT_EQ(memory->identifyCluster("scoffee"), "Meals & Dining");  // inside a longer word too
    EXPECT_FALSE(memory->identifyCluster("nothing known").has_value());
    EXPECT_TRUE(memory->matchesCluster("  Figma Pro ", "SaaS & Productivity"));
    // "starbuks" is one edit from "starbucks", so 1 − 1/9, about 0.89.
    EXPECT_TRUE(memory->matchesCluster("starbuks", "Meals & Dining"));  // typo similarity above 0.82
    EXPECT_FALSE(memory->matchesCluster("starbucks", "Office & Supplies"));
    EXPECT_FALSE(memory->matchesCluster("starbucks", "No Such Cluster"));
    EXPECT_EQ(NeuralVectorMemoryEngine::semanticClusters().size(), 6u);
}

// The merchant memory over settings whose background writes a test holds at the door.
class HeldMerchantWriteTest : public HeldWriteFixture {
protected:
    // The merchant keys stored under `key`; nothing when absent.
    std::optional<std::set<std::string>> storedKeys(const std::string& key) const {
        // An absent value stays distinct from a stored document without entries, which would give
        // an empty set.
        auto data = settings.dataValue(key);
        if (!data) return std::nullopt;
        const auto stored = nlohmann::json::parse(std::string(data->begin(), data->end()));
        std::set<std::string> keys;
        for (const auto& [name, entry] : stored.items()) keys.insert(name);
        return keys;
    }

    // Declared after the fixture's own members, so it is destroyed while the writer and settings
    // still exist.
    NeuralVectorMemoryEngine memory{{clock, writer, embeddings}};
    const std::string key{NeuralVectorMemoryEngine::storageKey};
};

TEST_F(HeldMerchantWriteTest, AResetReturnsAtOnceAndTheWriteInFlightCannotUndoIt) {
    memory.learn("Uber", "Travel", true, std::nullopt);
    holdAWriteInFlight();
    // The write in flight knows only "Uber". This second change is captured while that write is
    // stuck, so the reset has to cancel or outlast both.
    memory.learn("Lyft", "Travel", true, std::nullopt);
    mainQueue.runPending();  // behind the held write
    {
        LateRelease opener(settings);
        memory.reset();
        // A reset that waited for the write could return only after the release, and this would
        // read true.
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
        EXPECT_EQ(memory.entryCount(), 0u);
    }
    settle();
    EXPECT_FALSE(settings.contains(key)) << "the held write landed, and the removal after it";

    memory.learn("Zoom", "Software", true, std::nullopt);
    settle();
    // "zoom" alone shows that neither the held write nor the one behind it left an entry for the
    // next save to pick up.
    EXPECT_EQ(storedKeys(key), (std::set<std::string>{"zoom"}));
}

TEST_F(HeldMerchantWriteTest, AReloadReturnsAtOnceAndKeepsTheRestoredEntries) {
    memory.learn("Lyft", "Travel", true, std::nullopt);
    settle();
    // These bytes hold "lyft" alone and serve as the backup that is restored below.
    const auto restored = settings.dataValue(key);
    ASSERT_TRUE(restored);
    memory.learn("Uber", "Travel", true, std::nullopt);
    holdAWriteInFlight();
    // The test writes directly here, past the write-behind, so the door does not hold it back. The
    // held write, with both merchants, is still to come and will overwrite it.
    ASSERT_TRUE(settings.setData(key, *restored));  // a restore puts the older entries back
    {
        LateRelease opener(settings);
        memory.reloadFromDisk();
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
    }
    // The count comes from the restored value. Were the held write's content used, it would be 2.
    EXPECT_EQ(memory.entryCount(), 1u);
    settle();
    EXPECT_EQ(storedKeys(key), (std::set<std::string>{"lyft"}))
        << "the held write landed over the restore, and the reloaded entries again after it";
}

TEST_F(HeldMerchantWriteTest, ASwitchOfBusinessReturnsAtOnceAndReadsTheOtherOnlyOnceThisOneIsStored) {
    memory.learn("Uber", "Travel", true, std::nullopt);
    settle();
    const Uuid other = Uuid::random();
    // A business has its own document, under the base key followed by an underscore and its id.
    const std::string otherKey = key + "_" + other.text();
    ASSERT_TRUE(settings.setData(otherKey, *settings.dataValue(key)));  // the other business knows Uber too
    memory.learn("Lyft", "Travel", true, std::nullopt);
    holdAWriteInFlight();
    {
        LateRelease opener(settings);
        memory.scopeToBusiness(other);
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
        // Running the queue must not complete the switch while the write is held, or the entries
        // would change before "lyft" is stored.
        mainQueue.runPending();
        EXPECT_EQ(memory.effectiveStorageKey(), key) << "still this business's until its write is stored";
        EXPECT_EQ(memory.entryCount(), 2u);
    }
    // The switch has been asked for but not carried out, so this belongs to the first business and
    // has to be stored before the switch.
    memory.learn("Taxi", "Travel", true, std::nullopt);  // before the switch: this business's
    // The switch finishes in here: the flush stores the pending entries, and the last run of the
    // queue delivers the answer that lets the memory change over.
    settle();
    EXPECT_EQ(memory.effectiveStorageKey(), otherKey);
    EXPECT_EQ(storedKeys(key), (std::set<std::string>{"lyft", "taxi", "uber"}));
    // The other document holds "uber" alone; 3 or more would mean that entries of the first
    // business were carried across.
    EXPECT_EQ(memory.entryCount(), 1u) << "the other business's document, unmixed";
    memory.learn("Zoom", "Software", true, std::nullopt);
    settle();
    EXPECT_EQ(storedKeys(otherKey), (std::set<std::string>{"uber", "zoom"}));
    // Learning "Zoom" after the switch left the first business's document as it was.
    EXPECT_EQ(storedKeys(key), (std::set<std::string>{"lyft", "taxi", "uber"}));

    // Of two switches asked for before the first is done, the latest wins.
    const Uuid third = Uuid::random();
    // The memory is already on `other`, so asking for it again has to override the pending switch
    // to `third`. The two entries are "uber" and "zoom".
    memory.scopeToBusiness(third);
    memory.scopeToBusiness(other);
    settle();
    EXPECT_EQ(memory.effectiveStorageKey(), otherKey);
    EXPECT_EQ(memory.entryCount(), 2u);
}

}  // namespace
}  // namespace vorstel::testing
