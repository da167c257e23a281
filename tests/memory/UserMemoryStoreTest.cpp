/*
 * Checks, on files in temporary folders, how remembered facts are kept per business, cut to a
 * prompt budget, saved and read back, and how a phrase is sorted into a standing or a scenario
 * preference. The store tests share a fixture with a fixed clock and a writer whose hook counts
 * writes and can make them fail, which separates a change that reached the disk from one that
 * stayed in memory. A store reads memory.json while it is being made, so a test that needs a
 * certain file must write it first.
 */
#include "memory/PreferenceScopeReader.h"
#include "memory/UserMemoryStore.h"

#include "../support/LogCapture.h"
#include "../support/TempFolder.h"
#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace vorstel::testing {
namespace {

using json::Json;

class UserMemoryStoreTest : public ::testing::Test {
protected:
    // Each call gives a new store over the same folder, which is how a test plays a restart. The
    // store is handed a pointer to the fixture's writer, so the fixture must outlive it.
    std::unique_ptr<UserMemoryStore> makeStore() {
        return std::make_unique<UserMemoryStore>(
            UserMemoryStore::Services{.clock = clock, .folder = folder.path(), .writer = &writer});
    }
    std::filesystem::path file() const { return folder.path() / "memory.json"; }
    Json fileJson() const { return Json::parse(readFile(file()).value()); }

    // The id is random on each call, so a test that later forgets or compares a fact has to hold
    // on to the object. A half second is exact in binary, so the date comes back from JSON equal.
    static RememberedFact fact(std::string text, RememberedKind kind = RememberedKind::goal) {
        return RememberedFact(Uuid::random(), kind, std::move(text), std::nullopt, Date{800100000.5});
    }

    TempFolder folder{"vorstel-memory"};
    FakeClock clock{Date{800'100'000}};  // 10 May 2026, 10:00 UTC
    std::atomic<int> writes = 0;
    std::atomic<bool> failWrites = false;
    // Counting one kind of step gives one count per write. The count goes up before failWrites is
    // read, so a write that is made to fail is counted too.
    AtomicFileWriter writer{[this](AtomicWriteStep step, const std::filesystem::path&) {
        if (step != AtomicWriteStep::createTemp) return StepFault::none;
        ++writes;
        return failWrites ? StepFault::fail : StepFault::none;
    }};
    const Uuid businessA = Uuid::random();
    const Uuid businessB = Uuid::random();
};

// A fact costs its length plus 3 for the line break, dash and space; the heading is not charged.
// "Saving for a van" costs 19 and "Hates debt" 13, so 32 holds both and 31 only the newer. With a
// budget of 12, "Van" takes 6 and "Hi" would still fit at 5, but the long fact between them ends
// the walk. The thumb and its skin tone count as one character, so 5 + 3 is exactly 8.
TEST_F(UserMemoryStoreTest, PromptFragments) {
    const struct {
        const char* name;
        std::vector<std::string> facts;  // oldest first
        std::size_t budget;
        std::optional<std::string> expected;
    } cases[] = {
        {"no facts", {}, 500, std::nullopt},
        {"the newer fits, the older would not",
         {"Hates debt", "Saving for a van"},
         20,
         "About this user:\n- Saving for a van"},
        {"both fit, newest first",
         {"Hates debt", "Saving for a van"},
         32,
         "About this user:\n- Saving for a van\n- Hates debt"},
        {"one short of both", {"Hates debt", "Saving for a van"}, 31, "About this user:\n- Saving for a van"},
        {"the newest does not fit, so none, however short the older", {"Hi", "Saving for a van"}, 18, std::nullopt},
        {"the walk stops at the first that does not fit",
         {"Hi", "A very long fact indeed", "Van"},
         12,
         "About this user:\n- Van"},
        {"characters, not bytes",
         {"\u00e9\u00e9\u00e9\u00e9\U0001F44D\U0001F3FD"},
         8,
         "About this user:\n- \u00e9\u00e9\u00e9\u00e9\U0001F44D\U0001F3FD"},
    };
    for (const auto& c : cases) {
        // With neither folder nor writer, the fragment has to come from the facts held in memory.
        UserMemoryStore store({.clock = clock, .folder = std::nullopt, .writer = nullptr});
        for (const auto& text : c.facts) store.remember(fact(text));
        EXPECT_EQ(store.promptFragment(c.budget), c.expected) << c.name;
    }
}

TEST_F(UserMemoryStoreTest, RememberingWritesTheWholeMapAtOnce) {
    auto store = makeStore();
    EXPECT_TRUE(store->facts().empty());
    EXPECT_EQ(store->activeKey(), "unscoped");
    RememberedFact quoted(Uuid::random(), RememberedKind::preference, "Keeps $5,000 aside",
                          std::string("always keep 5000 aside"), Date{800100000.25});
    store->remember(quoted);
    store->remember(fact("Saving for a van"));
    store->remember(fact("Saving for a van"));  // the same text twice is two facts
    // One write for each fact and none for making the store.
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(store->facts().size(), 3u);

    const std::string text = readFile(file()).value();
    // Parsing and dumping again gives the same text only if the file has no extra spaces or
    // closing line break.
    EXPECT_EQ(text, fileJson().dump());  // compact
    const Json saved = fileJson();
    const Json& list = saved["unscoped"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Json::parse(R"({"id":")" + quoted.id.text() +
                                   R"(","kind":"preference","text":"Keeps $5,000 aside",)"
                                   R"("sourceQuote":"always keep 5000 aside","confirmedAt":800100000.25})"));
    // A missing quote is left out as a key, not stored as null.
    EXPECT_FALSE(list[1].contains("sourceQuote"));
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserMemoryStoreTest, ForgettingAndScoping) {
    auto store = makeStore();
    store->remember(fact("before any business"));
    store->scope(businessA);
    const RememberedFact aFact = fact("A's goal");
    store->remember(aFact);
    store->remember(fact("A's other goal"));
    store->scope(businessB);
    const RememberedFact bFact = fact("B's goal");
    store->remember(bFact);
    // Taken after the setup, so the checks below measure only what forget and scope add.
    const int before = writes;

    store->forget(aFact.id);  // not in B's list: nothing goes, the file is still written
    EXPECT_EQ(writes, before + 1);
    EXPECT_EQ(fileJson()[businessA.text()].size(), 2u);

    store->scope(businessA);
    EXPECT_EQ(writes, before + 1);  // scoping writes nothing
    ASSERT_EQ(store->facts().size(), 2u);
    EXPECT_EQ(store->facts()[0], aFact);
    store->forget(aFact.id);
    EXPECT_EQ(store->facts().size(), 1u);

    store->forgetAll();
    EXPECT_TRUE(store->facts().empty());
    const Json saved = fileJson();
    // Forgetting everything empties the scoped list but keeps its key, and the other two lists
    // stay as they were.
    EXPECT_EQ(saved[businessA.text()], Json::array());
    EXPECT_EQ(saved[businessB.text()].size(), 1u);
    EXPECT_EQ(saved["unscoped"].size(), 1u);

    // A new store (the next start) reads every list back; A's facts return when A is scoped.
    auto again = makeStore();
    // The two stores are scoped differently here, so the comparison covers the whole map and not
    // just the current list.
    EXPECT_EQ(again->byBusiness(), store->byBusiness());
    again->scope(businessB);
    ASSERT_EQ(again->facts().size(), 1u);
    EXPECT_EQ(again->facts()[0], bFact);
}

TEST_F(UserMemoryStoreTest, ObserversHearChangesAndScoping) {
    auto store = makeStore();
    int notices = 0;
    store->subscribe([&] { ++notices; });
    store->scope(businessA);
    store->scope(businessA);
    store->remember(fact("x"));
    // Three calls give two notices: scoping to the business that is already scoped is silent.
    EXPECT_EQ(notices, 2);
}

TEST_F(UserMemoryStoreTest, AFailedWriteIsLoggedAndTheNextChangeWritesEverything) {
    LogCapture log;
    auto store = makeStore();
    failWrites = true;
    store->remember(fact("first"));
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(log.lines()[0].rfind("[UserMemoryStore] could not save the remembered facts", 0), 0u) << log.lines()[0];
    EXPECT_EQ(store->facts().size(), 1u);
    failWrites = false;
    store->remember(fact("second"));
    // The first fact reaches the disk with the second, because a save writes the full lists and
    // not just the change.
    EXPECT_EQ(fileJson()["unscoped"].size(), 2u);
}

// One bad fact used to empty every business's list and let the next change overwrite them all.
TEST_F(UserMemoryStoreTest, AnUnreadableFileKeepsWhatReadsAndIsSetAsideBeforeTheFirstWrite) {
    const RememberedFact good = fact("Saving for a van");
    // One fact reads, one has a kind the decoder refuses and one lacks its text, hence "1 of 3"
    // below.
    Json file = {
        {businessA.text(), Json::array({json::encode(good).value(),
                                        Json::parse(R"({"id":"AAAAAAAA-0000-4000-8000-000000000001","kind":"wish",)"
                                                    R"("text":"x","confirmedAt":1})")})},
        {businessB.text(), Json::array({Json::parse(R"({"id":"AAAAAAAA-0000-4000-8000-000000000002",)"
                                                    R"("kind":"goal","confirmedAt":1})")})}};
    const std::string original = file.dump();
    // The local variable hides the fixture's method of the same name, so the call needs this->.
    ASSERT_TRUE(writeFileAtomically(this->file(), original).ok());

    LogCapture log;
    auto store = makeStore();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("[UserMemoryStore] memory.json could not be read in full"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("kept 1 of 3 facts"), std::string::npos) << log.lines()[0];
    store->scope(businessA);
    ASSERT_EQ(store->facts().size(), 1u);
    EXPECT_EQ(store->facts()[0], good);
    // Loading and scoping leave the damaged file byte for byte as it was; only a change may move
    // it.
    EXPECT_EQ(readFile(this->file()).value(), original);

    store->remember(fact("Hates debt"));
    // The name carries the fixture clock's time, which is why it can be written out here.
    const auto aside = folder.path() / "memory.unreadable-20260510-100000.json";
    EXPECT_EQ(readFile(aside).value(), original);
    EXPECT_EQ(fileJson()[businessA.text()].size(), 2u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(UserMemoryStoreTest, BadFilesAreOneLogLineAndLoseNothingOnDisk) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", R"({"unscoped":[{"id":"AAAAAAAA-0000-4000-8000-000000000001","kind":)"},
        {"wrong JSON types", R"({"unscoped":{"id":1}})"},
        {"ill-formed UUID", R"({"unscoped":[{"id":"AAAA","kind":"goal","text":"x","confirmedAt":1}]})"},
        {"10 MB of text", std::string(10 * 1024 * 1024, 'a')},
    };
    for (const auto& c : cases) {
        // The clock never moves, so cases sharing a folder would all set their file aside under
        // the same name.
        TempFolder caseFolder{"vorstel-memory-bad"};
        ASSERT_TRUE(writeFileAtomically(caseFolder.path() / "memory.json", c.text).ok());
        LogCapture log;
        UserMemoryStore store({.clock = clock, .folder = caseFolder.path(), .writer = nullptr});
        EXPECT_TRUE(store.facts().empty()) << c.name;
        store.remember(fact("new"));
        // The one line comes from the failed read; setting the file aside and saving the new fact
        // add none.
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(readFile(caseFolder.path() / "memory.unreadable-20260510-100000.json").value(), c.text) << c.name;
    }
}

TEST(PreferenceScopeReader, ScenarioPhrasesWinOverStandingOnes) {
    const struct {
        const char* text;
        PreferenceScope expected;
    } cases[] = {
        {"Always keep 5000 aside", PreferenceScope::standing},
        {"Keep 5000 aside for now, as a rule", PreferenceScope::scenario},
        {"Keep 5000 aside", PreferenceScope::scenario},
        {"FROM NOW ON use 3000", PreferenceScope::standing},
        {"Use this one", PreferenceScope::scenario},
        {"not something I'd do every time", PreferenceScope::standing},
        {"Remember that I keep 2000", PreferenceScope::standing},
        {"keep it permanently", PreferenceScope::standing},
        {"Just this month, keep 1000", PreferenceScope::scenario},
        {"unforthis", PreferenceScope::scenario},  // found inside longer words
    };
    for (const auto& c : cases) EXPECT_EQ(PreferenceScopeReader::scope(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vorstel::testing
