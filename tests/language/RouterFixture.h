#pragma once
// The question router as the application puts it together (RuleBasedAssistant) over the financial
// tools' fixture books (clock at 2026-05-09 06:13:20 UTC, UTC calendar), with the en_US locale,
// empty language memories and a language service whose model is unavailable (so the engine is
// "Deterministic Fallback").
// `cloudSync` says whether a copy of the books leaves this computer.

#include "ask/RuleBasedAssistant.h"
#include "finance/FinancialToolsFixture.h"
#include "language/LanguageFixture.h"
#include "platform/SettingsWriteBehind.h"

#include <memory>
#include <optional>
#include <string>

namespace vorstel::testing {

class RouterFixture : public FinancialToolsFixture {
protected:
    RouterFixture() { language.qwen.available = false; }

    AgentExecutionResult ask(std::string_view query, std::optional<ConversationContext> context = std::nullopt) {
        return router().processUserQuery(query, *store, context);
    }

    const QuestionRouter& router() {
        if (!assistant_) {
            if (!service) service = language.makeService();
            assistant_ = std::make_unique<RuleBasedAssistant>(RuleBasedAssistant::Services{
                .language = *service,
                .learning = learning,
                .merchants = merchants,
                .clock = *clock,
                .calendar = Calendar::utc(),
                .localeId = "en_US",
                .auditLog = database,
                .sendsBooksToCloud = [this] { return cloudSync; },
            });
        }
        return assistant_->router();
    }

    // Makes the router again on its next use, over the language service as it then is.
    void resetRouter() { assistant_.reset(); }

    // Gives the router the intent vectors of this embedding, as the session does once the
    // sentence-embedding model is loaded.
    void useSentenceEmbedding(std::shared_ptr<const SentenceEmbedding> embedding,
                              OnDeviceSemanticVectorEngine::AnchorVectors anchors) {
        (void)router();
        assistant_->useSentenceEmbedding(std::move(embedding), std::move(anchors));
    }

    bool cloudSync = false;
    LanguageFixture language;
    std::unique_ptr<LanguageService> service;
    InMemorySettings memorySettings;
    ManualMainQueue memoryQueue;
    SettingsWriteBehind writer{memorySettings, memoryQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings noEmbeddings;
    NeuralVectorMemoryEngine merchants{NeuralVectorMemoryEngine::Dependencies{*clock, writer, noEmbeddings}};
    LearningMemoryEngine learning{LearningMemoryEngine::Dependencies{*clock, writer, merchants}};

private:
    std::unique_ptr<RuleBasedAssistant> assistant_;
};

}  // namespace vorstel::testing
