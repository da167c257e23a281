/*
 * Wires the rule-based parts together once, passing the owner's services and the parts built here
 * into the question router.
 */
#include "ask/RuleBasedAssistant.h"

#include "ask/ConversationIntentResolver.h"

#include <utility>

namespace vorstel {

// Members are built in the order the class declares them, and later ones take earlier ones:
// calendar_ and vectors_ must precede interpreter_ and entries_, and router_ comes last.
// Reordering the declarations would hand over unbuilt objects. A null sendsBooksToCloud is
// replaced by a function that returns false, so the router always gets a callable one.
RuleBasedAssistant::RuleBasedAssistant(Services services)
    : calendar_(services.calendar),
      interpreter_(SemanticInterpreter::Dependencies{services.learning, services.merchants, vectors_}),
      entries_(EntryParser::Dependencies{.learning = services.learning,
                                         .merchants = services.merchants,
                                         .clock = services.clock,
                                         .calendar = calendar_,
                                         .tiers = EntryParser::tiersOf(services.language)}),
      router_(QuestionRouter::Dependencies{
          .language = services.language,
          .entries = entries_,
          .interpreter = interpreter_,
          .clock = services.clock,
          .calendar = calendar_,
          .localeId = std::move(services.localeId),
          .auditLog = std::move(services.auditLog),
          .turnTests = {&ConversationIntentResolver::isScenarioQuestion, &ConversationIntentResolver::isSmallTalk},
          .sendsBooksToCloud = services.sendsBooksToCloud ? std::move(services.sendsBooksToCloud)
                                                          : std::function<bool()>([] { return false; }),
      }) {}

}  // namespace vorstel
