#pragma once
// A conversation store over a temporary folder, a fake clock and a manual main queue, with a
// writer that counts file writes (and can be made to fail them) and a counter of agent-loop resets.

#include "../support/LogCapture.h"
#include "../support/TempFolder.h"
#include "kit/JsonCoding.h"
#include "memory/ConversationStore.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorstel::testing {

class ConversationStoreFixture : public ::testing::Test {
protected:
    static constexpr double kTen = 800'100'000;  // 10 May 2026, 10:00 UTC

    std::unique_ptr<ConversationStore> makeStore() { return makeStoreIn(folder.path()); }
    // In memory when given no folder.
    std::unique_ptr<ConversationStore> makeStoreIn(std::optional<std::filesystem::path> in) {
        return std::make_unique<ConversationStore>(ConversationStore::Services{.clock = clock,
                                                                               .mainQueue = queue,
                                                                               .folder = std::move(in),
                                                                               .resetAgentLoop = [this] { ++resets; },
                                                                               .writer = &writer});
    }

    // Lets the queued save run and waits for it to land.
    void settle(ConversationStore& store) {
        queue.runPending();
        store.saveNow();
    }

    std::filesystem::path file() const { return folder.path() / "conversations.json"; }
    json::Json fileJson() const {
        auto text = readFile(file());
        EXPECT_TRUE(text.ok());
        return text.ok() ? json::Json::parse(text.value()) : json::Json();
    }
    void writeFileText(const std::string& text) const { ASSERT_TRUE(writeFileAtomically(file(), text).ok()); }

    // A conversation of `business` updated at `updatedAt`, written into the store.
    StoredConversation add(ConversationStore& store, const Uuid& business, double updatedAt) {
        auto conversation = StoredConversation::make(business, Date{updatedAt});
        store.setConversation(conversation);
        return conversation;
    }

    TempFolder folder{"vorstel-conversations"};
    FakeClock clock{Date{kTen}};
    ManualMainQueue queue;
    int resets = 0;
    std::atomic<int> writes = 0;
    std::atomic<bool> failWrites = false;
    AtomicFileWriter writer{[this](AtomicWriteStep step, const std::filesystem::path&) {
        if (step != AtomicWriteStep::createTemp) return StepFault::none;
        ++writes;
        return failWrites ? StepFault::fail : StepFault::none;
    }};
    const Uuid businessA = Uuid::random();
    const Uuid businessB = Uuid::random();
};

}  // namespace vorstel::testing
