// Fuzz target for the assistant's answers without a language model: whatever a person types goes
// to the question router over a small set of books (income, expenses, an overdue invoice, a
// subscription, stock at its reorder point), with and without a conversation that names a last
// figure and waits for an amount. The input holds the question, then the conversation's topic,
// separated by 0x1E.
//
// What must hold: every question gets an answer with text and a confidence from 0 to 1; the books
// keep every transaction as it was; only a proposal answer carries a proposal, its button opens
// that proposal, and an entry's amount is above 0 and at most the entry cap.

#include "AssistantBooks.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace vorstel;

void check(const AgentExecutionResult& result) {
    if (result.text.empty()) fuzzing::fail("an answer without text");
    if (!(result.confidence >= 0 && result.confidence <= 1)) fuzzing::fail("a confidence outside 0 to 1");
    const bool proposes = result.operationKind == AgentOperationKind::mutatingProposal;
    if (proposes != result.proposal.has_value()) fuzzing::fail("a proposal outside a proposal answer");
    if (!result.proposal) return;
    if (result.actionTarget != "proposal:" + result.proposal->id.text()) fuzzing::fail("a button to another proposal");
    if (const auto* added = std::get_if<AddTransactionMutation>(&result.proposal->mutation.value);
        added && !(added->amount > 0 && added->amount <= EntryParser::kLargestAmount))
        fuzzing::fail("an entry amount outside the cap");
}

}  // namespace

VORSTEL_FUZZ_TARGET(QuestionRouterFuzz) {
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static fuzzing::AssistantBooks books;

    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 2);
    ConversationContext context;
    context.topic = std::string(parts[1]);
    context.lastMetric = "safe_to_spend";
    context.pendingTool = PendingToolCall(StructuredToolCall(ToolName::simulateScenario, {}), PendingQuestion::argument,
                                          "hypotheticalExpense", std::nullopt);

    const std::size_t before = books.transactionCount();
    for (const auto& withContext : {std::optional<ConversationContext>(), std::optional(context)})
        check(books.router().processUserQuery(parts[0], books.store(), withContext));
    if (books.transactionCount() != before) fuzzing::fail("a question changed the books");
    return 0;
}
