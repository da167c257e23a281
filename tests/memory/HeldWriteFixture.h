#pragma once
// The memories' write-behind over settings whose background writes a test holds at the door: a
// write held in flight while the main thread resets, reloads or switches a memory.

#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SettingsWriteBehind.h"
#include "support/GatedSettings.h"

#include <gtest/gtest.h>

namespace vorstel::testing {

class HeldWriteFixture : public ::testing::Test {
protected:
    // The capture turn runs with the door held: the write of what the memories learnt is in flight.
    void holdAWriteInFlight() {
        settings.hold();
        mainQueue.runPending();
        settings.waitForWaiting();
    }
    // Every capture turn, every write and the answers they post.
    void settle() {
        mainQueue.runPending();
        writer.flush();
        mainQueue.runPending();
    }

    FakeClock clock{Date::fromReferenceSeconds(800'000'000)};
    GatedSettings settings;
    ManualMainQueue mainQueue;
    SettingsWriteBehind writer{settings, mainQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings embeddings;
};

}  // namespace vorstel::testing
