#pragma once
// An ask engine over the financial tools' fixture books (clock at 2026-05-09 06:13:20 UTC, UTC
// calendar), an in-memory conversation store and a language service with a fake Qwen model: by
// default unavailable, so the engine is in the rule tier and asks no model. `withQwen` makes Qwen
// the active tier and has every call reply `reply` at once.

#include "ask/AskVorstelEngine.h"
#include "finance/FinancialToolsFixture.h"
#include "language/LanguageFixture.h"
#include "memory/ConversationStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorstel::testing {

class AskEngineFixture : public FinancialToolsFixture {
protected:
    AskEngineFixture() {
        language.qwen.available = false;
        service = language.makeService();
    }

    void withQwen(std::optional<std::string> reply) {
        language.qwen.available = true;
        language.qwen.replyAtOnce = std::move(reply);
        service = language.makeService();
        engine_.reset();
    }

    // Closes the books and opens them again from what was saved, as a restart does.
    void reopenBooks() {
        engine_.reset();
        finishSaves();
        store.reset();
        store = makeStore(true);
    }

    AskVorstelEngine& engine() {
        if (!engine_) {
            engine_ = std::make_unique<AskVorstelEngine>(AskVorstelEngine::Services{.store = *store,
                                                                                    .conversations = conversations,
                                                                                    .language = *service,
                                                                                    .auditLog = database});
        }
        return *engine_;
    }

    ConversationContext context() const { return conversations.context(); }
    void setContext(const std::function<void(ConversationContext&)>& change) {
        ConversationContext c = conversations.context();
        change(c);
        conversations.update(c);
    }

    // Runs a task of the engine to its end on the manual main queue; fails the test when it does not
    // end within one drain of the queue.
    template <class T>
    T run(Task<T> task) {
        std::optional<T> out;
        spawn(std::move(task), [&](T value) { out = std::move(value); });
        language.queue.runPending();
        EXPECT_TRUE(out.has_value()) << "the task did not finish within one drain";
        if (!out) return T();
        return std::move(*out);
    }

    LanguageFixture language;
    std::unique_ptr<LanguageService> service;
    ManualMainQueue conversationQueue;
    ConversationStore conversations{ConversationStore::Services{
        .clock = *clock, .mainQueue = conversationQueue, .folder = std::nullopt, .resetAgentLoop = [] {}}};

private:
    std::unique_ptr<AskVorstelEngine> engine_;
};

}  // namespace vorstel::testing
