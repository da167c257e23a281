/*
 * Checks the store that keeps conversations per business, holds one of them active and saves them
 * all to one file. Changes take effect in memory at once and reach observers; most of them also
 * queue a save on the main queue, where changes made before it runs share one write. The tests
 * drive that queue by hand: settle runs the queued task and then calls saveNow, which returns with
 * the file written. The later tests cover failed writes and damaged files, where nothing on disk
 * may be lost before a copy is set aside.
 */
#include "ConversationStoreFixture.h"

#include "kit/Text.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

using json::Json;

class ConversationStoreTest : public ConversationStoreFixture {};

// A message with no action, calculation or result, and with a default date, for tests that look at
// the text or the count only.
StoredMessage said(std::string text, bool isUser = true) {
    return StoredMessage(Uuid::random(), isUser, std::move(text), std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, Date{});
}

// The headline carries the number, so a test can see which results were kept after older ones were
// dropped.
ResultSnapshot resultNumber(int n) {
    return ResultSnapshot(Uuid::random(), ToolName::getSafeToSpend, std::nullopt, "Result " + std::to_string(n), {},
                          Date{}, n);
}

TEST_F(ConversationStoreTest, TheFirstScopeWithNoFileMakesSavesAndResets) {
    auto store = makeStore();
    EXPECT_EQ(store->activeConversation(), nullptr);
    store->scope(businessA);

    ASSERT_EQ(store->archive().conversations.size(), 1u);
    const StoredConversation& made = store->archive().conversations[0];
    // The active conversation is a pointer into the archive's own list, not a copy. Do not hold it
    // across calls that add or remove conversations, as the list may move its elements.
    EXPECT_EQ(store->activeConversation(), &made);
    EXPECT_EQ(made.businessID, businessA);
    EXPECT_EQ(made.revision, 0);
    EXPECT_EQ(made.updatedAt, Date{kTen});
    // Making the conversation also resets the agent loop, once.
    EXPECT_EQ(resets, 1);

    EXPECT_EQ(writes, 0);  // queued, not yet written
    settle(*store);
    EXPECT_EQ(writes, 1);
    const Json saved = fileJson();
    EXPECT_EQ(saved["activeID"], made.id.text());
    ASSERT_EQ(saved["conversations"].size(), 1u);
    EXPECT_EQ(saved["conversations"][0]["businessID"], businessA.text());
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask keeps the permission bits: 0600 lets the owner read and write, and gives nobody
    // else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ConversationStoreTest, ScopingAgainToTheSameBusinessChangesNothing) {
    auto store = makeStore();
    store->scope(businessA);
    // The first save is settled before the observer joins, so whatever is counted or queued
    // afterwards comes from the second scope call.
    settle(*store);
    int notices = 0;
    store->subscribe([&] { ++notices; });

    store->scope(businessA);
    EXPECT_FALSE(store->isSaveQueued());
    settle(*store);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(notices, 0);
}

TEST_F(ConversationStoreTest, ScopingPicksTheLatestUpdatedAndTheEarlierInTheArchiveOnATie) {
    // The third row has two conversations at 11:00 and expects index 1, the first of them. A
    // search that also replaced its choice on equal times would give index 2.
    const double ten = kTen, eleven = kTen + 3600;
    const struct {
        const char* name;
        std::vector<double> times;  // conversations of B, in archive order
        std::size_t expected;
    } cases[] = {
        {"11:00 after 10:00", {ten, eleven}, 1},
        {"11:00 before 10:00", {eleven, ten}, 0},
        {"two at 11:00", {ten, eleven, eleven}, 1},
    };
    for (const auto& c : cases) {
        // Without a folder the store lives in memory, so the rows leave no files for each other.
        auto store = makeStoreIn(std::nullopt);
        std::vector<Uuid> ids;
        for (double time : c.times) ids.push_back(add(*store, businessB, time).id);
        // Adding a conversation makes it active. Without this one of A, the last B would already
        // be active and scoping to B would change nothing, so no choice would be tested.
        add(*store, businessA, ten);  // active now
        store->scope(businessB);
        ASSERT_NE(store->activeConversation(), nullptr) << c.name;
        EXPECT_EQ(store->activeConversation()->id, ids[c.expected]) << c.name;
        EXPECT_EQ(store->archive().conversations.size(), c.times.size() + 1) << c.name;  // nothing made
    }
}

TEST_F(ConversationStoreTest, CommitsCountRevisionsTakeTheTimeAndKeepTheNewestTwentyResults) {
    auto store = makeStore();
    store->scope(businessA);
    std::vector<ResultSnapshot> results;
    for (int n = 1; n <= 21; ++n) {
        results.push_back(resultNumber(n));
        // Moving the clock by one second before each append gives the last commit the time kTen +
        // 21, which shows that updatedAt follows the latest change.
        clock.advance(1);
        store->append(results.back());
    }
    const StoredConversation& active = *store->activeConversation();
    ASSERT_EQ(active.results.size(), 20u);
    EXPECT_EQ(active.results.front().headline, "Result 2");
    EXPECT_EQ(active.results.back().headline, "Result 21");
    // A result pushed out of the twenty can no longer be found by its ID, so holders of an old
    // result ID must expect nothing back.
    EXPECT_EQ(store->result(results[0].id), std::nullopt);
    EXPECT_EQ(store->result(results[1].id), results[1]);
    // The revision counts commits, not what is kept: 21 appends give 21 although 20 results
    // remain.
    EXPECT_EQ(store->revision(), 21);
    EXPECT_EQ(active.updatedAt, Date{kTen + 21});

    ConversationContext context;
    context.topic = "van";
    store->update(context);
    store->append(said("hello"));
    EXPECT_EQ(store->context(), context);
    EXPECT_EQ(store->messages().size(), 1u);
    // Replacing the context and appending a message are one commit each, which takes 21 to 23.
    EXPECT_EQ(store->revision(), 23);
}

TEST_F(ConversationStoreTest, TenChangesInOneStretchAreOneWriteAfterIt) {
    auto store = makeStore();
    store->scope(businessA);
    // Nine messages and the scoping above make ten changes, yet they share a single queued task.
    for (int n = 0; n < 9; ++n) store->append(said("message " + std::to_string(n)));
    EXPECT_TRUE(store->isSaveQueued());
    EXPECT_EQ(queue.pendingCount(), 1);

    queue.runPending();
    store->saveNow();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(fileJson()["conversations"][0]["messages"].size(), 9u);
    EXPECT_EQ(queue.pendingCount(), 0);

    // If the queued flag stayed set after a write, this change would schedule nothing and would be
    // missing from the file.
    store->append(said("after the write"));  // a change after the save began schedules the next
    settle(*store);
    EXPECT_EQ(writes, 2);
}

TEST_F(ConversationStoreTest, ReadingWithNoActiveConversationGivesFreshPlaceholders) {
    auto store = makeStore();
    const StoredConversation first = store->conversation();
    const StoredConversation second = store->conversation();
    // Each read makes a new placeholder with random IDs and stores it nowhere, so two reads differ
    // and an ID taken from one leads to nothing.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.businessID, second.businessID);
    EXPECT_TRUE(store->archive().conversations.empty());
    EXPECT_FALSE(store->isSaveQueued());

    // A commit with none active keeps its placeholder.
    store->append(said("hi"));
    ASSERT_EQ(store->archive().conversations.size(), 1u);
    EXPECT_EQ(store->activeConversation(), &store->archive().conversations[0]);
    // The placeholder starts at revision 0, and the append that put it in the archive counts as
    // its first commit.
    EXPECT_EQ(store->revision(), 1);
}

TEST_F(ConversationStoreTest, WritingBackReplacesInPlaceOrAddsAndActivatesWithoutSaving) {
    auto store = makeStore();
    const auto a = add(*store, businessA, kTen);
    const auto b = add(*store, businessB, kTen);
    // A conversation with an unknown ID goes to the end of the list and becomes the active one.
    EXPECT_EQ(store->activeConversation()->id, b.id);

    StoredConversation changed = a;
    changed.messages.push_back(said("edited"));
    store->setConversation(changed);
    EXPECT_EQ(store->archive().conversations[0], changed);
    // Writing back is not a commit: the revision stays as the caller passed it. A known ID keeps
    // its place in the list and does not become active, and the caller cannot count on a save
    // being queued.
    EXPECT_EQ(store->archive().conversations[0].revision, 0);
    EXPECT_EQ(store->activeConversation()->id, b.id);
    EXPECT_FALSE(store->isSaveQueued());
}

TEST_F(ConversationStoreTest, Titles) {
    const std::string e = "e\u0301";  // "é" as two code points: one character
    std::string fortyEight, fortyNine;
    // The 48 characters are 96 code points and 144 bytes, so a limit counted in either of those
    // would cut this title far too early, or even in the middle of a character.
    for (int i = 0; i < 48; ++i) fortyEight += e;
    fortyNine = fortyEight + "x";
    ASSERT_EQ(text::graphemeCount(fortyNine), 49u);

    const auto withMessages = [](std::vector<StoredMessage> messages) {
        StoredConversation c;
        c.messages = std::move(messages);
        return c;
    };
    // Builds a conversation around a scenario, to test that a description wins over the messages
    // and that a missing or empty one does not.
    const auto withScenario = [](ToolArguments arguments, std::vector<StoredMessage> messages = {}) {
        StoredConversation c;
        c.context.scenario = StructuredToolCall(ToolName::simulateScenario, std::move(arguments));
        c.messages = std::move(messages);
        return c;
    };
    const struct {
        const char* name;
        StoredConversation conversation;
        std::string expected;
    } cases[] = {
        {"48 characters unchanged", withMessages({said(fortyEight)}), fortyEight},
        {"49 characters cut to 48 and an ellipsis", withMessages({said(fortyNine)}), fortyEight + "\u2026"},
        {"the first message the person typed",
         withMessages({said("Welcome", false), said("Can I buy a van?"), said("And a car?")}), "Can I buy a van?"},
        {"not trimmed", withMessages({said("  spaced  ")}), "  spaced  "},
        {"only the assistant spoke", withMessages({said("Welcome", false)}), "New conversation"},
        {"no messages", {}, "New conversation"},
        {"a scenario description", withScenario({{"description", "buy a van"}}, {said("What if")}), "Buy a van"},
        {"a scenario description starting with an accent", withScenario({{"description", "\u00e9tude"}}), "\u00c9tude"},
        {"an empty description falls to the messages", withScenario({{"description", ""}}, {said("What if")}),
         "What if"},
        {"a scenario without description", withScenario({{"amount", "9000"}}), "New conversation"},
    };
    // A description has its first letter raised, also beyond ASCII, but a message is used as
    // typed: the 48 lower-case letters above stay lower case.
    for (const auto& c : cases) EXPECT_EQ(ConversationStore::title(c.conversation), c.expected) << c.name;
}

TEST_F(ConversationStoreTest, HistoryListsABusinessNewestFirst) {
    auto store = makeStore();
    const auto older = add(*store, businessA, kTen);
    add(*store, businessB, kTen + 50);
    auto newer = StoredConversation::make(businessA, Date{kTen + 100});
    newer.messages = {said("Safe to spend?"), said("It is $1,200", false)};
    store->setConversation(newer);

    const auto rows = store->history(businessA);
    ASSERT_EQ(rows.size(), 2u);
    // The row gives the ID, title, time, number of messages and whether it is active. The count of
    // 2 includes the assistant's answer, while the title comes from the person's message.
    EXPECT_EQ(rows[0], (ConversationSummary{newer.id, "Safe to spend?", Date{kTen + 100}, 2, true}));
    EXPECT_EQ(rows[1], (ConversationSummary{older.id, "New conversation", Date{kTen}, 0, false}));
    EXPECT_TRUE(store->history(Uuid::random()).empty());
}

TEST_F(ConversationStoreTest, OpeningAnUnknownIdOnlyResetsTheAgent) {
    auto store = makeStore();
    const auto a = add(*store, businessA, kTen);
    const auto b = add(*store, businessB, kTen);
    store->open(Uuid::random());
    // The agent loop is reset even when the ID names nothing, but the active conversation stays
    // and no save is queued.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(store->activeConversation()->id, b.id);
    EXPECT_FALSE(store->isSaveQueued());

    store->open(a.id);  // any business
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(store->activeConversation()->id, a.id);
    // Which conversation is active is part of the file, so switching alone is enough to queue a
    // save.
    EXPECT_TRUE(store->isSaveQueued());
}

TEST_F(ConversationStoreTest, StartingOneUsesTheActiveBusinessAndResets) {
    auto store = makeStore();
    store->scope(businessA);
    const Uuid first = store->activeConversation()->id;
    // The clock moves so that the new conversation's time can be told from that of the first one.
    clock.advance(60);
    store->startNewConversation();
    // One reset comes from scoping and one from starting the new conversation.
    EXPECT_EQ(resets, 2);
    ASSERT_EQ(store->archive().conversations.size(), 2u);
    EXPECT_NE(store->activeConversation()->id, first);
    EXPECT_EQ(store->activeConversation()->businessID, businessA);
    EXPECT_EQ(store->activeConversation()->updatedAt, Date{kTen + 60});
}

TEST_F(ConversationStoreTest, DeletingTheActiveOnePicksTheSameBusinessesLatestWithoutAReset) {
    auto store = makeStore();
    add(*store, businessA, kTen);
    const auto latest = add(*store, businessA, kTen + 100);
    add(*store, businessB, kTen + 500);
    // Added last, so this is the active one. The remaining conversations are A at +0 and +100 and
    // B at +500, so ignoring the business would pick B and ignoring the time could pick the first
    // A.
    const auto active = add(*store, businessA, kTen + 10);

    store->deleteActiveConversation();
    EXPECT_EQ(store->activeConversation()->id, latest.id);  // not B's, however recent
    // Falling back to an existing conversation does not reset the agent loop, unlike open or a
    // newly made conversation.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(store->archive().conversations.size(), 3u);
    EXPECT_TRUE(std::none_of(store->archive().conversations.begin(), store->archive().conversations.end(),
                             [&](const StoredConversation& c) { return c.id == active.id; }));
    EXPECT_TRUE(store->isSaveQueued());
}

TEST_F(ConversationStoreTest, DeletingTheLastOneOfABusinessStartsANewOneWithAReset) {
    auto store = makeStore();
    add(*store, businessB, kTen);
    const auto only = add(*store, businessA, kTen);
    store->deleteConversation(only.id);

    ASSERT_NE(store->activeConversation(), nullptr);
    EXPECT_NE(store->activeConversation()->id, only.id);
    // B still has a conversation, but the store stays with the business of the deleted one and
    // makes an empty conversation there.
    EXPECT_EQ(store->activeConversation()->businessID, businessA);
    EXPECT_TRUE(store->activeConversation()->messages.empty());
    EXPECT_EQ(resets, 1);
    const auto rows = store->history(businessA);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isActive);
}

TEST_F(ConversationStoreTest, DeletingAnotherLeavesTheActiveOneAndSaves) {
    auto store = makeStore();
    const auto other = add(*store, businessA, kTen);
    const auto active = add(*store, businessA, kTen);
    store->deleteConversation(other.id);
    EXPECT_EQ(store->activeConversation()->id, active.id);
    EXPECT_EQ(store->archive().conversations.size(), 1u);
    EXPECT_EQ(resets, 0);
    settle(*store);
    // The two adds queued no save, so this one write comes from the deletion.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(fileJson()["conversations"].size(), 1u);

    // The store does not check whether something was removed before it queues the save.
    store->deleteConversation(Uuid::random());  // removes nothing, still saves
    EXPECT_TRUE(store->isSaveQueued());
    EXPECT_EQ(store->activeConversation()->id, active.id);
}

// Fifty conversations are kept per business: a new one in A removes A's oldest only, however old
// B's history is.
TEST_F(ConversationStoreTest, StartingAConversationTrimsOnlyItsOwnBusiness) {
    auto store = makeStore();
    std::vector<Uuid> bIDs;
    for (int n = 0; n < 3; ++n) bIDs.push_back(add(*store, businessB, kTen - 1000 + n).id);  // the oldest of all
    std::vector<Uuid> aIDs;
    // Adding does not trim, so A reaches exactly 50 here. The last one added is active, which
    // makes A the business of the conversation started below.
    for (int n = 0; n < 50; ++n) aIDs.push_back(add(*store, businessA, kTen + n).id);

    // Without this step the new conversation would have the time kTen, the same as A's oldest, and
    // which of the two the trim removes would hang on a tie.
    clock.advance(1000);
    store->startNewConversation();
    const auto& conversations = store->archive().conversations;
    const auto has = [&](const Uuid& id) {
        return std::any_of(conversations.begin(), conversations.end(),
                           [&](const StoredConversation& c) { return c.id == id; });
    };
    // Starting one makes 51 in A, and the one at kTen + 0 goes. B's three are older still but are
    // counted apart, so a limit over the whole archive, or a search for the oldest of all, would
    // fail here.
    EXPECT_EQ(store->history(businessA).size(), 50u);
    EXPECT_EQ(store->history(businessB).size(), 3u);
    for (const Uuid& id : bIDs) EXPECT_TRUE(has(id));
    EXPECT_FALSE(has(aIDs[0]));
    EXPECT_TRUE(has(aIDs[1]));
    EXPECT_TRUE(has(store->activeConversation()->id));
    EXPECT_EQ(conversations.back().id, store->activeConversation()->id);
}

TEST_F(ConversationStoreTest, ObserversHearEveryChangeAndCanLeave) {
    auto store = makeStore();
    int notices = 0;
    const auto token = store->subscribe([&] { ++notices; });
    store->scope(businessA);
    store->append(said("one"));
    // Writing back tells the observers although it queues no save, so a notice does not mean that
    // the file will change.
    store->setConversation(store->conversation());
    EXPECT_EQ(notices, 3);
    store->unsubscribe(token);
    store->append(said("two"));
    EXPECT_EQ(notices, 3);
}

TEST_F(ConversationStoreTest, ANewStoreReadsBackWhatWasSaved) {
    StoredConversation saved;
    {
        auto store = makeStore();
        store->scope(businessA);
        store->append(StoredMessage(Uuid::random(), false, "Safe to spend is $1,200", std::string("Open"),
                                    std::string("tax"), std::string("1,500 - 300"), Uuid::random(), Date{kTen + 0.5}));
        store->append(resultNumber(1));
        // A copy is needed because the store, and the conversation inside it, are gone after this
        // block.
        saved = *store->activeConversation();
        settle(*store);
    }
    auto again = makeStore();
    EXPECT_EQ(again->archive().conversations, std::vector<StoredConversation>{saved});
    // The active conversation comes back from the ID in the file, with no call to scope.
    EXPECT_EQ(again->activeConversation()->id, saved.id);
}

TEST_F(ConversationStoreTest, AnActiveIDNamingNoConversationMeansNoneIsActive) {
    {
        auto store = makeStore();
        add(*store, businessA, kTen);
        // Adding queues no save, so this append is what gets the file written.
        store->append(said("x"));
        settle(*store);
    }
    Json file = fileJson();
    file["activeID"] = Uuid::random().text();
    writeFileText(file.dump());
    auto store = makeStore();
    EXPECT_EQ(store->archive().conversations.size(), 1u);
    // The conversation is still in the archive and the unknown ID is not replaced by a guess.
    // Reading the messages then goes to an empty placeholder.
    EXPECT_EQ(store->activeConversation(), nullptr);
    EXPECT_TRUE(store->messages().empty());
}

// ---- Faults mended ----------------------------------------------------------------------------

TEST_F(ConversationStoreTest, AQueuedSaveIsWrittenAtQuitWithoutTheMainQueue) {
    {
        auto store = makeStore();
        store->scope(businessA);
        store->append(said("the last answer", false));
        // The queued task has not run at this point; saveNow does the write itself and clears the
        // flag, so the task finds nothing left to do.
        store->saveNow();  // what every way out of the application calls
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(store->isSaveQueued());
        EXPECT_EQ(fileJson()["conversations"][0]["messages"][0]["text"], "the last answer");
        store->append(said("after the flush"));
    }  // the store going away writes too
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(fileJson()["conversations"][0]["messages"].size(), 2u);
    // One task is left from before saveNow and one from the append after it. Both run after the
    // store is gone, so they must not touch it.
    EXPECT_EQ(queue.runPending(), 2);  // the tasks left behind do nothing
    EXPECT_EQ(writes, 2);
}

TEST_F(ConversationStoreTest, AFailedSaveIsLoggedAndTheNextChangeWritesEverything) {
    LogCapture log;
    auto store = makeStore();
    store->scope(businessA);
    store->append(said("first"));
    // The fixture's writer counts an attempt when the temporary file is about to be made and then
    // fails that step, so writes goes up while no file appears.
    failWrites = true;
    settle(*store);
    // Calling settle also calls saveNow after the queued save, yet there is one attempt: a failed
    // save waits for the next change and is not repeated by itself.
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(std::filesystem::exists(file()));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match at the start only, so this tests that the line
    // begins with the text.
    EXPECT_EQ(lines[0].rfind("[ConversationStore] could not save the conversations", 0), 0u) << lines[0];
    EXPECT_EQ(store->messages().size(), 1u);  // memory keeps it

    failWrites = false;
    store->append(said("second"));
    settle(*store);
    EXPECT_EQ(fileJson()["conversations"][0]["messages"].size(), 2u);
}

// One bad record used to empty the history and let the next save overwrite every business's
// conversations. Now the readable ones are kept and the file is put aside before the first save.
TEST_F(ConversationStoreTest, AnUnreadableFileKeepsWhatReadsAndIsSetAsideBeforeTheFirstSave) {
    std::string original;
    StoredConversation kept;
    {
        auto store = makeStore();
        store->scope(businessB);
        store->append(said("B's question"));
        kept = *store->activeConversation();
        store->scope(businessA);
        store->append(said("A's question"));
        settle(*store);
        Json file = fileJson();
        // B was scoped first and has index 0, so index 1 is A's conversation.
        file["conversations"][1]["messages"][0].erase("createdAt");  // A's conversation no longer reads
        original = file.dump();
        writeFileText(original);
    }
    writes = 0;
    LogCapture log;
    // The name of the set-aside file takes its date and time from the clock: one hour after 10:00
    // gives 110000.
    clock.set(Date{kTen + 3600});
    auto store = makeStore();
    ASSERT_EQ(store->archive().conversations, std::vector<StoredConversation>{kept});
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ConversationStore] conversations.json could not be read in full"), std::string::npos);
    EXPECT_NE(lines[0].find("kept 1 of 2 conversations"), std::string::npos) << lines[0];
    // Loading already logs the name that the damaged file will get, but leaves the file where it
    // is. A store that is opened and never saved changes nothing.
    EXPECT_EQ(readFile(file()).value(), original);  // nothing on disk changes until a save

    store->scope(businessA);
    settle(*store);
    const auto aside = folder.path() / "conversations.unreadable-20260510-110000.json";
    ASSERT_TRUE(std::filesystem::exists(aside)) << lines[0];
    EXPECT_NE(lines[0].find(aside.filename().string()), std::string::npos);
    EXPECT_EQ(readFile(aside).value(), original);
    // These are the kept conversation of B and a new one that scoping made for A, whose old one
    // did not read and now exists in the set-aside file only.
    EXPECT_EQ(fileJson()["conversations"].size(), 2u);

    store->append(said("again"));
    settle(*store);
    // A second move would put the good file in place of the damaged original, and the only full
    // copy of the old history would be lost.
    EXPECT_EQ(readFile(aside).value(), original);  // set aside once
    // Two entries, the current file and the one set aside, also show that no temporary file is
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              2);
}

TEST_F(ConversationStoreTest, AnUnreadableFileThatCannotBeSetAsideIsNotReplaced) {
    const std::string original = R"({"conversations":[{"id":"broken"}]})";
    writeFileText(original);
    LogCapture log;
    auto store = makeStore();
    // Something takes the dated name before the first save: the rename onto it fails.
    const auto aside = folder.path() / "conversations.unreadable-20260510-100000.json";
    // A directory with something in it cannot be replaced by renaming a file onto it, so the move
    // fails without a change to permissions.
    std::filesystem::create_directories(aside / "occupied");

    store->scope(businessA);
    settle(*store);
    // The save is given up as well when the move fails, because writing would destroy the only
    // copy of the damaged file.
    EXPECT_EQ(readFile(file()).value(), original);
    const auto lines = log.lines();
    // The first line comes from loading, the second from the move that failed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("could not be kept as conversations.unreadable-20260510-100000.json"), std::string::npos)
        << lines[1];

    std::filesystem::remove_all(aside);  // the next change tries both again
    store->append(said("hello"));
    settle(*store);
    EXPECT_EQ(readFile(aside).value(), original);
    // The conversation made by scope stayed in memory through the failed save, so the retry writes
    // it together with the new message.
    EXPECT_EQ(fileJson()["conversations"][0]["messages"].size(), 1u);
}

TEST_F(ConversationStoreTest, BadFilesAreOneLogLineAndLoseNothingOnDisk) {
    const std::string tenMegabytes(10 * 1024 * 1024, '{');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", R"({"conversations":[{"id":"CCCCCCCC-0000-4000-8000-000000000001","businessID":)"},
        {"wrong JSON types", R"({"conversations":"none","activeID":7})"},
        {"ill-formed UUID",
         R"({"conversations":[{"id":"not-a-uuid","businessID":"x","messages":[],"results":[],)"
         R"("context":{"claims":[],"turnsSinceTopic":0,"facts":[],"recentTurns":[]},"revision":0,"updatedAt":0}]})"},
        {"non-integer revision",
         R"({"conversations":[{"id":"CCCCCCCC-0000-4000-8000-000000000001","businessID":)"
         R"("CCCCCCCC-0000-4000-8000-000000000002","messages":[],"results":[],)"
         R"("context":{"claims":[],"turnsSinceTopic":0,"facts":[],"recentTurns":[]},"revision":0.5,"updatedAt":0}]})"},
        {"10 MB of text", tenMegabytes},
    };
    for (const auto& c : cases) {
        // Each row has a folder and a log of its own, so files and lines from an earlier row
        // cannot spoil the counts.
        TempFolder caseFolder{"vorstel-conversations-bad"};
        ASSERT_TRUE(writeFileAtomically(caseFolder.path() / "conversations.json", c.text).ok());
        LogCapture log;
        {
            // The store is built by hand here because the folder differs from the fixture's. It
            // gets no reset callback and no writer, and scoping and saving have to work without
            // them.
            ConversationStore store({.clock = clock,
                                     .mainQueue = queue,
                                     .folder = caseFolder.path(),
                                     .resetAgentLoop = {},
                                     .writer = nullptr});
            EXPECT_TRUE(store.archive().conversations.empty()) << c.name;
            EXPECT_EQ(log.lines().size(), 1u) << c.name;
            // The 10 MB text must not be quoted in the log, although the set-aside file has to
            // hold it in full.
            EXPECT_LT(log.lines().at(0).size(), 600u) << c.name;
            store.scope(businessA);
            // Runs the queued save, and the end of the block takes the store away, which completes
            // the write. The folder is listed only after that.
            queue.runPending();
        }
        std::size_t keptAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(caseFolder.path())) {
            if (entry.path().filename().string().rfind("conversations.unreadable-", 0) != 0) continue;
            ++keptAside;
            EXPECT_EQ(readFile(entry.path()).value(), c.text) << c.name;
        }
        EXPECT_EQ(keptAside, 1u) << c.name;
        // Still one line after the save: setting the file aside adds no line when it succeeds.
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

}  // namespace
}  // namespace vorstel::testing
