// The agent loop's side of a turn: the question handed over with the recent lines, an outcome
// turned into a reply, and the loop going on after a card decision.

#include "ask/AskVorstelEngine.h"
#include "finance/ToolSchemas.h"

#include <utility>

namespace vorstel {

// Carries an agent turn from question to reply. agentReply() hands the loop the question and
// earlier lines, and message() turns the resulting outcome into plain text, a card or a what-if
// run through answer(). afterDecision() enters the loop again once a card is decided and shares
// message(), but notes and localizes its reply itself.
Task<std::optional<AskVorstelMessage>> AskVorstelEngine::agentReply(std::string question) {
    const ConversationContext context = conversationContext();
    std::vector<std::string> recent = context.recentTurns;
    // The last line is the person's own line of this turn.
    if (!recent.empty()) recent.pop_back();
    // Added after the pop, so an otherwise empty list can't lose the digest in place of the
    // current line. It goes first, as the oldest.
    if (context.earlierDigest && !context.earlierDigest->empty())
        recent.insert(recent.begin(), "(earlier you asked: " + *context.earlierDigest + ")");

    auto responding = agent_.respond(question, std::move(recent), stop_);
    AgentLoop::Outcome outcome = co_await std::move(responding);
    if (stopped()) co_return std::nullopt;
    auto making = message(std::move(outcome), std::move(question));
    std::optional<AskVorstelMessage> reply = co_await std::move(making);
    co_return reply;
}

// Gives no message when the outcome is none of the three forms below.
Task<std::optional<AskVorstelMessage>> AskVorstelEngine::message(AgentLoop::Outcome outcome, std::string question) {
    if (auto* reply = std::get_if<AgentLoop::Reply>(&outcome))
        co_return AskVorstelMessage::answer(std::move(reply->text));
    if (auto* card = std::get_if<AgentLoop::Card>(&outcome)) {
        AskVorstelMessage reply = AskVorstelMessage::answer(std::move(card->text));
        reply.proposal = std::move(card->proposal);
        co_return reply;
    }
    if (auto* affordability = std::get_if<AgentLoop::Affordability>(&outcome)) {
        ToolArguments args{{"description", affordability->description.empty() ? question : affordability->description}};
        if (affordability->price) {
            // A price that can't be written as an argument is left out rather than passed on
            // malformed.
            if (std::optional<std::string> price = argumentAmount(*affordability->price))
                args["hypotheticalExpense"] = *price;
        }
        StructuredToolCall call = ToolSchemas::groundedArguments(StructuredToolCall(ToolName::simulateScenario, args),
                                                                 conversationContext().claims);
        // No funds are claimed here, but reclassify is on, so answer() may still read an amount in
        // the question as money held.
        auto answered = answer(std::move(call), std::move(question), std::nullopt, true, stop_);
        std::optional<AskVorstelMessage> reply = co_await std::move(answered);
        if (stopped()) co_return std::nullopt;
        co_return reply;
    }
    co_return std::nullopt;
}

Task<std::optional<AskVorstelMessage>> AskVorstelEngine::afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                                       std::stop_token stop) {
    stop_ = std::move(stop);
    // Read before the proposal is moved into the loop.
    std::string question = proposal.rawUtterance.value_or(std::string());
    auto deciding = agent_.afterDecision(std::move(proposal), confirmed, stop_);
    std::optional<AgentLoop::Outcome> outcome = co_await std::move(deciding);
    if (stopped() || !outcome) co_return std::nullopt;
    auto making = message(std::move(*outcome), std::move(question));
    std::optional<AskVorstelMessage> reply = co_await std::move(making);
    if (stopped() || !reply) co_return std::nullopt;
    // The noted turn keeps the "$" wording; only the returned copy gets the local symbol.
    noteTurn("vorstel: " + reply->text);
    co_return localized(*reply);
}

}  // namespace vorstel
