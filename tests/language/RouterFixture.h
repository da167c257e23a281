#pragma once
// The question router over the financial tools' fixture books (clock at 2026-05-09 06:13:20 UTC,
// UTC calendar), with the en_US locale, empty language memories, a language service whose model
// is unavailable (so the engine is "Deterministic Fallback") and the ask engine's turn tests.
// `cloudSync` says whether a copy of the books leaves this computer.

#include "ask/ConversationIntentResolver.h"
#include "finance/FinancialToolsFixture.h"
#include "language/LanguageFixture.h"
#include "language/QuestionRouter.h"
#include "language/SemanticInterpreter.h"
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

    QuestionRouter& router() {
        if (!router_) {
            service = language.makeService();
            router_ = std::make_unique<QuestionRouter>(QuestionRouter::Dependencies{
                .language = *service,
                .entries = parser,
                .interpreter = interpreter,
                .clock = *clock,
                .calendar = calendar,
                .localeId = "en_US",
                .auditLog = database,
                .turnTests = {&ConversationIntentResolver::isScenarioQuestion,
                              &ConversationIntentResolver::isSmallTalk},
                .sendsBooksToCloud = [this] { return cloudSync; },
            });
        }
        return *router_;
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
    OnDeviceSemanticVectorEngine vectors{nullptr};
    SemanticInterpreter interpreter{SemanticInterpreter::Dependencies{learning, merchants, vectors}};
    Calendar calendar = Calendar::utc();
    EntryParser parser{EntryParser::Dependencies{learning, merchants, *clock, calendar,
                                                 EntryParser::ModelTiers{[] { return ActiveModelTier::deterministic; },
                                                                         [] { return std::vector<ActiveModelTier>{}; }},
                                                 nullptr, nullptr}};

private:
    std::unique_ptr<QuestionRouter> router_;
};

}  // namespace vorstel::testing
