#pragma once
// RuleBasedAssistant: the assistant's answers without a language model, put together once for
// whoever owns them (the desktop session, the regression suite's sandbox): the rule-based reading of
// questions (SemanticInterpreter, with the intent vectors once a sentence embedding is in use), the entry
// parser over the learning and merchant memories, and the question router with this layer's turn
// tests (ConversationIntentResolver's scenario and small-talk readings).
//
// The owner keeps the language service, the memories and the clock alive while this lives.
//
// Thread-safety: main thread only, like the router.

#include "kit/Calendar.h"
#include "language/EntryParser.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "language/QuestionRouter.h"
#include "language/SemanticInterpreter.h"
#include "ledger/AccountingDatabase.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vorstel {

class RuleBasedAssistant {
public:
    struct Services {
        const LanguageService& language;
        const LearningMemoryEngine& learning;
        const NeuralVectorMemoryEngine& merchants;
        const Clock& clock;
        Calendar calendar;
        std::string localeId;
        std::shared_ptr<AccountingDatabase> auditLog;  // where proposals are recorded (null: the shared one)
        // Whether cloud sync is on and signed in (null: never).
        std::function<bool()> sendsBooksToCloud;
    };

    explicit RuleBasedAssistant(Services services);
    RuleBasedAssistant(const RuleBasedAssistant&) = delete;
    RuleBasedAssistant& operator=(const RuleBasedAssistant&) = delete;

    const QuestionRouter& router() const { return router_; }

    // The intent vectors' embedding and its phrases' vectors (null: none, the keyword rules alone).
    void useSentenceEmbedding(std::shared_ptr<const SentenceEmbedding> embedding,
                              OnDeviceSemanticVectorEngine::AnchorVectors anchors) {
        vectors_.use(std::move(embedding), std::move(anchors));
    }

private:
    Calendar calendar_;
    OnDeviceSemanticVectorEngine vectors_{nullptr};
    SemanticInterpreter interpreter_;
    EntryParser entries_;
    QuestionRouter router_;
};

}  // namespace vorstel
