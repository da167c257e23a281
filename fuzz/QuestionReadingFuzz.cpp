// Fuzz target for reading what people type to the assistant: the rule-based reading of a
// question (with and without a conversation context, against a memory that has learnt a few
// merchants and categories) and the rule-based reading of a chat turn, with the resolver's intent.
// The input holds the message, then a topic and a last category, separated by 0x1E. Nothing may
// crash or hang, and the readings keep their promises: a confidence of 0.95, a reply exactly
// where no figures are needed, a subject of at least two letters.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "support/LearntMemory.h"

#include "ask/ConversationIntentResolver.h"
#include "ask/DeterministicReading.h"
#include "language/SemanticInterpreter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Reader : vorstel::testing::LearntMemory {
    vorstel::OnDeviceSemanticVectorEngine vectors{nullptr};
    vorstel::SemanticInterpreter interpreter{{memory, merchants, vectors}};

    Reader() {
        merchants.learn("Harbour Bakery", "Meals", true, std::nullopt);
        merchants.learn("rent", "Rent", true, std::nullopt);
        memory.addCustomCategory("Office Supplies", vorstel::TransactionType::expense);
    }
};

}  // namespace

VORSTEL_FUZZ_TARGET(QuestionReadingFuzz) {
    using namespace vorstel;
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static Reader reader;

    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 3);
    const std::string_view message = parts[0];

    ConversationContext context;
    context.topic = std::string(parts[1]);
    context.lastCategory = std::string(parts[2]);
    context.scenario =
        StructuredToolCall(ToolName::simulateScenario, {{"hypotheticalExpense", "6000"}, {"availableFunds", "8000"}});
    for (const auto& withContext : {std::optional<ConversationContext>(), std::optional(context)}) {
        const SemanticInterpretation reading = reader.interpreter.interpretSemanticMeaning(message, withContext);
        if (reading.confidence != SemanticInterpreter::ruleConfidence)
            fuzzing::fail("a rule read with another confidence");
        if (!reading.needsData && !reading.conversationalResponse) fuzzing::fail("no figures needed, yet no reply");
        if (reading.needsData && reading.conversationalResponse) fuzzing::fail("a reply where figures are needed");
    }

    ConversationFrame frame;
    frame.subject = std::string(parts[1]);
    const TurnReading turn = DeterministicReading::read(message, frame);
    if (turn.source != TurnReading::Source::deterministic || turn.proposedTool || turn.amountRole)
        fuzzing::fail("a rule reading claimed more than rules can");
    if (auto own = ConversationIntentResolver::subject(message); own && own->size() < 2)
        fuzzing::fail("a subject of one letter");

    const PendingToolCall pending({ToolName::simulateScenario, {}}, PendingQuestion::amountMeaning, "", std::nullopt);
    (void)ConversationIntentResolver::resolve(message, pending, context.scenario, true);
    (void)ConversationIntentResolver::resolve(message, std::nullopt, std::nullopt, false);
    (void)ConversationIntentResolver::isSmallTalk(message);
    (void)ConversationIntentResolver::saysSomethingMeaningStop(message);
    return 0;
}
