#include "platform/SettingsWriteBehind.h"

#include "support/GatedSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using vorstel::testing::GatedSettings;
using vorstel::testing::LateRelease;

// A source whose state is one number, stored under its own key; the writer's copy follows it.
struct CounterSource {
    CounterSource(SettingsWriteBehind& writer, std::string key) : writer(writer), key(std::move(key)) {
        id = writer.addSource([this] { return [this, next = value] { copy = next; }; },
                              [this] {
                                  SettingsWriteBehind::Changes changes;
                                  changes.push_back({this->key, SettingValue(copy)});
                                  return changes;
                              });
    }
    void set(std::int64_t next) {
        value = next;
        writer.markChanged(id);
    }
    SettingsWriteBehind& writer;
    std::string key;
    std::int64_t value = 0;
    std::int64_t copy = 0;  // the writer's
    SettingsWriteBehind::SourceId id = 0;
};

class SettingsWriteBehindTest : public ::testing::Test {
protected:
    GatedSettings settings;
    ManualMainQueue mainQueue;
    SettingsWriteBehind writer{settings, mainQueue, "test.write-behind"};
};

TEST_F(SettingsWriteBehindTest, ChangesOfOneTurnAreOneWriteOffTheMainThread) {
    CounterSource a(writer, "a");
    CounterSource b(writer, "b");
    for (int i = 1; i <= 1000; ++i) a.set(i);
    b.set(7);
    EXPECT_FALSE(settings.contains("a")) << "nothing is written during the turn that changed it";
    EXPECT_EQ(mainQueue.pendingCount(), 1) << "one capture however many changes";

    mainQueue.runPending();
    writer.flush();
    EXPECT_EQ(settings.batches(), (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_EQ(settings.integerValue("a"), 1000);
    EXPECT_EQ(settings.integerValue("b"), 7);
    EXPECT_EQ(writer.writeCount(), 1u);

    writer.flush();
    EXPECT_EQ(writer.writeCount(), 1u) << "nothing changed, nothing written";
}

// What a window's handler uses: the changes are handed over at once, and the caller goes on in
// `done` once they are stored, never waiting for the worker meanwhile.
TEST_F(SettingsWriteBehindTest, FlushThenAnswersOnTheMainQueueOnceTheChangesAreStoredWithoutWaiting) {
    CounterSource a(writer, "a");
    a.set(5);
    settings.hold();
    bool stored = false;
    writer.flushThen([&] { stored = true; });  // returns while the write is held
    EXPECT_FALSE(stored);
    EXPECT_FALSE(settings.contains("a"));
    settings.release();
    writer.flush();
    EXPECT_FALSE(stored) << "told on the main queue only";
    EXPECT_EQ(settings.integerValue("a"), 5);
    mainQueue.runPending();
    EXPECT_TRUE(stored);
}

TEST_F(SettingsWriteBehindTest, ASlowCaptureStillJoinsTheWriteOfItsTurn) {
    CounterSource a(writer, "a");
    std::int64_t copy = 0;
    const auto slow = writer.addSource(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker is free meanwhile
            return [] {};
        },
        [&copy] {
            return SettingsWriteBehind::Changes{{"slow", SettingValue(++copy)}};
        });
    a.set(1);
    writer.markChanged(slow);
    mainQueue.runPending();
    writer.flush();
    EXPECT_EQ(settings.batches(), (std::vector<std::vector<std::string>>{{"a", "slow"}}));
    writer.removeSource(slow);
}

TEST_F(SettingsWriteBehindTest, CapturesWaitingForABusyWriterMergeIntoItsNextWrite) {
    CounterSource a(writer, "a");
    settings.hold();
    a.set(1);
    mainQueue.runPending();
    settings.waitForWaiting();  // the first write is at the door

    a.set(2);
    mainQueue.runPending();
    a.set(3);
    mainQueue.runPending();
    settings.release();
    writer.flush();
    EXPECT_EQ(settings.batches().size(), 2u) << "the hand-overs of 2 and 3 went in one write";
    EXPECT_EQ(settings.integerValue("a"), 3);
}

TEST_F(SettingsWriteBehindTest, FlushWritesWhatChangedAtOnce) {
    CounterSource a(writer, "a");
    a.set(5);
    writer.flush();
    EXPECT_EQ(settings.integerValue("a"), 5);
    mainQueue.runPending();
    writer.flush();
    EXPECT_EQ(writer.writeCount(), 1u) << "the capture turn finds nothing left to do";
}

TEST_F(SettingsWriteBehindTest, DiscardedChangesAreNeverWritten) {
    CounterSource a(writer, "a");
    a.set(5);
    writer.discardPending(a.id);
    mainQueue.runPending();
    writer.flush();
    EXPECT_FALSE(settings.contains("a"));
}

// A source reloading its state (after a restore) never waits for the worker: a capture handed over
// is dropped, and when its older state is being written the state it loads goes again after that.
TEST_F(SettingsWriteBehindTest, DiscardingReturnsAtOnceAndStoresTheLoadedStateBehindAWriteInFlight) {
    CounterSource a(writer, "a");
    settings.hold();
    a.set(6);
    mainQueue.runPending();
    settings.waitForWaiting();
    a.set(7);
    mainQueue.runPending();
    {
        LateRelease opener(settings);
        writer.discardPending(a.id);
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
        a.value = 8;  // what the source loads afresh
    }
    mainQueue.runPending();
    writer.flush();
    EXPECT_EQ(settings.integerValue("a"), 8) << "the held write landed first, the loaded state after it";
    EXPECT_EQ(settings.batches().size(), 2u) << "7 was never written";

    // With nothing in flight there is nothing to store again.
    a.set(9);
    writer.discardPending(a.id);
    mainQueue.runPending();
    writer.flush();
    EXPECT_EQ(settings.batches().size(), 2u);
}

// A reset's removals are stored at once while the worker is idle; while it writes they are its next
// write, never stored on the main thread (which would wait for that write of the settings) and
// never before the write of the old state, which would bring the removed key back.
TEST_F(SettingsWriteBehindTest, AReplacementGoesBehindAWriteInFlightAndIsStoredAtOnceOtherwise) {
    CounterSource a(writer, "a");
    CounterSource b(writer, "b");
    settings.hold();
    a.set(6);
    b.set(1);
    mainQueue.runPending();
    settings.waitForWaiting();
    a.set(7);
    mainQueue.runPending();
    {
        LateRelease opener(settings);
        writer.replaceStored(a.id, {SettingChange{"a", std::nullopt}});
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
    }
    writer.flush();
    EXPECT_FALSE(settings.contains("a")) << "the held write of 6 landed, the removal after it, 7 never";
    EXPECT_EQ(settings.integerValue("b"), 1);
    EXPECT_EQ(settings.batches(), (std::vector<std::vector<std::string>>{{"a", "b"}, {"a"}}));

    // A change made after the reset, before its write ran, is encoded as usual after the removal.
    settings.hold();
    b.set(2);
    mainQueue.runPending();
    settings.waitForWaiting();
    a.set(3);
    mainQueue.runPending();  // a's old state is not in flight: nothing goes behind
    b.set(3);
    mainQueue.runPending();
    writer.replaceStored(b.id, {SettingChange{"b", std::nullopt}});
    b.set(4);
    mainQueue.runPending();
    settings.release();
    writer.flush();
    EXPECT_EQ(settings.integerValue("a"), 3);
    EXPECT_EQ(settings.integerValue("b"), 4);

    // The worker idle: stored at once, and not again.
    const std::size_t writes = writer.writeCount();
    writer.replaceStored(a.id, {SettingChange{"a", std::nullopt}});
    EXPECT_FALSE(settings.contains("a"));
    mainQueue.runPending();
    writer.flush();
    EXPECT_FALSE(settings.contains("a"));
    EXPECT_EQ(writer.writeCount(), writes);
}

TEST_F(SettingsWriteBehindTest, ASourceThatLeavesWritesItsLastChange) {
    {
        CounterSource a(writer, "a");
        a.set(9);
        writer.removeSource(a.id);
    }
    EXPECT_EQ(settings.integerValue("a"), 9);
    mainQueue.runPending();  // the capture turn no longer knows the source
    writer.flush();
    EXPECT_EQ(writer.writeCount(), 1u);
}

TEST(SettingsWriteBehindLifetimeTest, GoingAwayWritesWhatChanged) {
    GatedSettings settings;
    ManualMainQueue mainQueue;
    std::int64_t value = 4;
    {
        SettingsWriteBehind writer(settings, mainQueue, "test.write-behind");
        auto id = writer.addSource([] { return [] {}; },
                                   [&] {
                                       SettingsWriteBehind::Changes changes;
                                       changes.push_back({"a", SettingValue(value)});
                                       return changes;
                                   });
        writer.markChanged(id);
    }
    EXPECT_EQ(settings.integerValue("a"), 4);
    EXPECT_EQ(mainQueue.runPending(), 0) << "the capture turn was called off";
}

}  // namespace
}  // namespace vorstel
