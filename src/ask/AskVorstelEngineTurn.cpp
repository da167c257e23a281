// One assistant turn: the message read against the conversation, the turns the engine answers
// itself (a stop, the last answer, a disputed figure, a reply to its own question, a new price for
// the what-if, a typed entry, a spending question), then the agent loop or the router.

#include "ask/AskVorstelEngine.h"
#include "ask/ConversationIntentResolver.h"
#include "ask/DeterministicReading.h"
#include "ask/GroundedAnswerWriter.h"
#include "ask/LocalTurnReader.h"
#include "ask/TurnInterpreter.h"
#include "finance/ToolSchemas.h"
#include "kit/IcuText.h"
#include "kit/Text.h"
#include "language/QuestionClassifiers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {

namespace {

using Resolver = ConversationIntentResolver;

// Keys of the tool call's argument map. ConversationIntentResolver::resolve looks up the first one
// as a literal of its own, so a new spelling has to be made in both places.
constexpr std::string_view kHypotheticalExpense = "hypotheticalExpense";
constexpr std::string_view kDescription = "description";

// The reply of a cancelled turn: nobody shows it, and nothing was noted for it.
AskVorstelMessage cancelledReply() { return AskVorstelMessage::answer(std::string()); }

// The question as the turn reads it: valid UTF-8 (a broken byte becomes U+FFFD, so the saved
// conversation stays writable) and at most the first 1000 characters as the person sees them.
std::string messageOf(const std::string& question) {
    // Repair comes before the cut, so the replacement characters count towards the limit like
    // other characters. Valid text skips the round trip.
    const std::string valid = text::isValidUtf8(question) ? question : icutext::toUtf8(icutext::toUnicode(question));
    return text::graphemePrefix(valid, AskVorstelEngine::kLongestMessage);
}

// The role an amount would take if it simply answered the open question. A question about what an
// amount means has no such role, because the role is exactly what it asks for.
std::optional<AmountRole> pendingRoleOf(const std::optional<PendingToolCall>& pending) {
    if (!pending) return std::nullopt;
    switch (pending->kind) {
        case PendingQuestion::argument: return roleForArgument(pending->awaiting);
        case PendingQuestion::outsideSavings: return AmountRole::availableFunds;
        case PendingQuestion::bufferChoice: return AmountRole::buffer;
        case PendingQuestion::amountMeaning: return std::nullopt;
    }
    // Reached only when the kind holds a value outside the listed ones.
    return std::nullopt;
}

// Label and target are copied as given, and either may be absent.
AskVorstelMessage withAction(std::string text, const std::optional<std::string>& label,
                             const std::optional<std::string>& target) {
    AskVorstelMessage message = AskVorstelMessage::answer(std::move(text));
    message.actionLabel = label;
    message.actionTarget = target;
    return message;
}

}  // namespace

// The hooks look up onStage when they fire, not when they are made, so clearing or replacing the
// callback takes effect at once. They hold a bare `this` and must not outlive the engine.
void AskVorstelEngine::setHooks() {
    AgentLoop::Hook activity = [this](const std::string& text) {
        if (onStage) onStage(TurnStage{TurnStage::Kind::working, text});
    };
    AgentLoop::Hook writing = [this](const std::string& text) {
        if (onStage) onStage(TurnStage{TurnStage::Kind::writing, text});
    };
    agent_.setHooks(std::move(activity), std::move(writing));
}

// Drops the caller's callback as well as the agent's hooks, so nothing the caller captured is kept
// after the turn.
void AskVorstelEngine::clearHooks() {
    onStage = nullptr;
    agent_.setHooks({}, {});
}

// The way out for a reply that is to be shown: its text joins the conversation notes after the
// question noted in runTurn. Cancelled replies are returned without passing through here.
AskVorstelMessage AskVorstelEngine::replied(AskVorstelMessage reply) {
    noteTurn("vorstel: " + reply.text);
    return reply;
}

// Entry of a turn. The callback and the stop token become engine members that the whole turn
// reads, so the turns of one engine must run one after the other.
Task<AskVorstelMessage> AskVorstelEngine::evaluateSemanticGroundedQuery(
    std::string question, std::function<void(const TurnStage&)> stageCallback, std::stop_token stop) {
    onStage = std::move(stageCallback);
    stop_ = std::move(stop);
    auto turn = runTurn(std::move(question));
    AskVorstelMessage reply = co_await std::move(turn);
    // Done before the stop check, so a cancelled turn lets go of the caller's callback too.
    clearHooks();
    if (stopped()) co_return reply;
    co_return localized(reply);
}

// Prepares the message, reads it and passes the reading on to answerTurn. The tier decides only
// how the reading is made; the steps after it are shared.
Task<AskVorstelMessage> AskVorstelEngine::runTurn(std::string question) {
    setHooks();
    report(TurnStage::Kind::understanding);
    if (stopped()) co_return cancelledReply();

    std::string message = messageOf(question);
    // Taken once from the cleaned message and handed both to the reader and to answerTurn, so the
    // two work with the same figure.
    const std::optional<double> stated = LanguageService::extractSpokenAmount(message);
    // Taken before this message is noted or moves the topic, so the reading sees the conversation
    // as the previous turn left it.
    const ConversationFrame frame = currentFrame();
    TurnReading reading;
    if (usesAgentLoop()) {
        // This reading is made without waiting, so it needs no stop check; the other branch
        // suspends and may come back cancelled.
        reading = DeterministicReading::read(message, frame);
    } else {
        LocalTurnReader::Tiers tiers = LocalTurnReader::tiersOf(language_, mainQueue_);
        auto read = TurnInterpreter::read(std::move(tiers), std::string(message), frame, stated, stop_);
        reading = co_await std::move(read);
        // Has to come before the question is noted, so that a turn stopped while it was being read
        // leaves no note behind.
        if (stopped()) co_return cancelledReply();
    }
    noteTurn("you: " + message);

    auto steps = answerTurn(std::move(message), std::move(reading), stated);
    AskVorstelMessage reply = co_await std::move(steps);
    co_return reply;
}

// Tries the steps in a fixed order, and the first that yields a reply ends the turn. A step
// without a reply falls through to the next, down to routerAnswer, which replies in each case. The
// stop is checked after each wait in a step and before its reply is noted, so a cancelled step
// adds no reply to the conversation.
Task<AskVorstelMessage> AskVorstelEngine::answerTurn(std::string message, TurnReading reading,
                                                     std::optional<double> stated) {
    const bool agentTier = usesAgentLoop();

    // A waiting agent takes the message before anything else reads it.
    if (agentTier && agent_.isAwaitingReply()) {
        // The message is passed without being moved, since the steps below still need it when the
        // agent gives no reply.
        auto asked = agentReply(message);
        std::optional<AskVorstelMessage> reply = co_await std::move(asked);
        if (stopped()) co_return cancelledReply();
        if (reply) co_return replied(std::move(*reply));
    }

    // The topic.
    if (reading.subject && !reading.subject->empty()) {
        // Compared before the new topic is stored; afterwards the two would be equal and the count
        // would not start again at 0.
        if (conversationContext().topic != reading.subject)
            change([](ConversationContext& c) { c.turnsSinceTopic = 0; });
        change([&](ConversationContext& c) { c.topic = reading.subject; });
    } else {
        change([](ConversationContext& c) { c.turnsSinceTopic += 1; });
    }

    // A stop, only with something to stop.
    {
        // A copy of the context: later calls of change do not show in it. That is why the steps
        // below fetch the context again instead of sharing this one.
        const ConversationContext context = conversationContext();
        // "cancel" with neither an open question nor a what-if is not a stop and goes on to the
        // later steps.
        if ((context.pendingTool || context.scenario) && Resolver::saysSomethingMeaningStop(message)) {
            // Question, question text, what-if, topic and claims go together; one left behind
            // could feed a dropped figure or subject into a later message. lastResultID stays, so
            // "why?" can still reach the last calculated result.
            change([](ConversationContext& c) { c.pendingTool.reset(); });
            change([](ConversationContext& c) { c.openQuestionText.reset(); });
            change([](ConversationContext& c) { c.scenario.reset(); });
            change([](ConversationContext& c) { c.topic.reset(); });
            change([](ConversationContext& c) { c.claims.clear(); });
            co_return replied(AskVorstelMessage::answer(std::string(kDropped)));
        }
    }

    // The last answer.
    const std::string lower = text::lowercased(message);
    {
        const ConversationContext context = conversationContext();
        // The reading's own verdict is enough. The word check counts only when there is a result
        // to refer to.
        const bool aboutLast =
            reading.asksAboutPreviousAnswer ||
            (context.lastResultID && Resolver::refersToPreviousAnswer(lower, Resolver::wordSet(lower)));
        // Small talk is taken out because the lists overlap: "sure" alone passes the word check as
        // a doubt, yet it is also listed as small talk, so it does not bring the last answer back.
        if (aboutLast && !Resolver::isSmallTalk(message)) {
            // Tested before the result is looked up, so a dispute such as "that's wrong" gets the
            // challenge answer and not a repeat of the same figure.
            if (Resolver::disputesAFigure(message)) co_return replied(challengeAnswer(stated));
            if (context.lastResultID) {
                // An id whose result can't be found is no error; the message just goes on to the
                // steps below.
                if (std::optional<ResultSnapshot> snapshot = conversations_.result(*context.lastResultID)) {
                    // The kept headline is repeated, not calculated again. If the ledger's entry
                    // count shows that the records have moved on, a note is added to it.
                    std::string text = snapshot->headline;
                    if (snapshot->isStale(ledgerEntryCount())) text += kRecordsChanged;
                    AskVorstelMessage reply = AskVorstelMessage::answer(std::move(text));
                    reply.snapshot = std::move(snapshot);
                    co_return replied(std::move(reply));
                }
            }
        }
    }

    // The roles an amount of this message may take.
    const std::optional<PendingToolCall> pending = conversationContext().pendingTool;
    // Worked out before the amount is remembered, because both the choice of its role and the test
    // for leaving the question depend on it.
    const std::optional<AmountRole> pendingRole = pendingRoleOf(pending);
    std::optional<AmountRole> revisedRole;
    if (reading.revisesAnEarlierFigure) {
        // A local copy, so the reverse iterators stay valid whatever happens to the stored claims.
        const std::vector<AmountClaim> claims = conversationContext().claims;
        for (auto claim = claims.rbegin(); claim != claims.rend(); ++claim) {
            // Searched from the end of the list, and only among usable figures the person stated.
            // If the list ends with a price from the person and then a figure from a tool,
            // "actually 900" revises the price.
            if (claim->source != ClaimSource::userStatement || !claim->isUsableAsInput()) continue;
            revisedRole = claim->role;
            break;
        }
    }

    // The stated amount as a claim.
    const bool hasAmount = stated && std::isfinite(*stated) && *stated > 0;
    // Zero, negative, infinite and NaN amounts don't pass, so the steps that test hasAmount treat
    // such a message as one without an amount.
    if (hasAmount) {
        std::optional<AmountRole> role;
        // A revision outranks the rest: the new amount takes the role of the figure it replaces.
        if (revisedRole) {
            role = revisedRole;
        } else if (pending && pending->kind == PendingQuestion::argument) {
            // When a tool argument was asked for, the question decides before the reading does: a
            // bare "4000" is what was asked for, whatever role the reading guessed.
            role = pendingRole ? pendingRole : reading.amountRole;
        } else {
            // For the other questions the reading comes first, so that an amount clearly meant as
            // something else is not forced into the question's role.
            role = reading.amountRole ? reading.amountRole : pendingRole;
        }
        // A spending question's amount with no role from the reading takes the one its words give,
        // or the price it states would be dropped and asked for again.
        if (!role && (reading.asksWhetherToSpend || Resolver::isScenarioQuestion(message))) {
            // Written into the reading as well, because later steps test reading.amountRole: a
            // role of availableFunds found here keeps the amount from being used as the price
            // below.
            reading.amountRole = language_.classifyStatedAmount(message);
            role = reading.amountRole;
        }
        // Without a role the amount is not remembered, though this turn can still use it as
        // `stated`.
        if (role) {
            // Remembered now because the spending question below hands the context's claims to
            // ToolSchemas::groundedArguments, and this amount should be among them.
            remember(AmountClaim(Uuid::random(), *stated, *role, ClaimSource::userStatement, ClaimStatus::accepted,
                                 message, store_.clock().now()));
        }
    }

    // Whether the message leaves the open question for something else.
    bool leavesPendingQuestion = false;
    if (pending) {
        // With a buffer question open, "actually 900" that revises an earlier price leaves the
        // question. A question without a role of its own is left by such a revision too.
        if (reading.revisesAnEarlierFigure && revisedRole && (!pendingRole || pendingRole != revisedRole)) {
            leavesPendingQuestion = true;
        } else if (reading.amountRole) {
            // Only these two kinds can be left because of the reading's role alone. For an
            // argument or a question of meaning, that role is no sign of a change of subject.
            if (pending->kind == PendingQuestion::bufferChoice) {
                leavesPendingQuestion = reading.amountRole != AmountRole::buffer;
            } else if (pending->kind == PendingQuestion::outsideSavings) {
                leavesPendingQuestion = reading.amountRole != AmountRole::availableFunds;
            }
        }
    }

    // A reply to the assistant's own question.
    if (pending && !leavesPendingQuestion && Resolver::replyAnswers(*pending, message)) {
        // The stored question is closed first; `pending` is this function's own copy and still
        // holds it for resume. If no reply comes of it, the question stays closed and the message
        // goes on to the next steps.
        change([](ConversationContext& c) { c.pendingTool.reset(); });
        change([](ConversationContext& c) { c.openQuestionText.reset(); });
        if (std::optional<Resumed> resumed = resume(*pending, message)) {
            const bool reclassify = pending->kind == PendingQuestion::amountMeaning;
            auto answered = answer(resumed->call, reading.standaloneQuestion, resumed->claimedFunds, reclassify, stop_);
            std::optional<AskVorstelMessage> reply = co_await std::move(answered);
            if (stopped()) co_return cancelledReply();
            if (reply) {
                // A proposal the answer already carries wins over the setting card, since a
                // message has room for just one.
                if (resumed->settingCard && !reply->proposal) reply->proposal = resumed->settingCard;
                co_return replied(std::move(*reply));
            }
        }
    }

    // A new price for the what-if under discussion.
    {
        // A revised role goes before the reading's, so "actually 900" that corrects the available
        // funds is not taken as a new price.
        const std::optional<AmountRole> priceRole = revisedRole ? revisedRole : reading.amountRole;
        // Fetched again because the step above may have closed the question, which decides whether
        // this step may run.
        const ConversationContext context = conversationContext();
        const std::optional<std::string> price = hasAmount ? argumentAmount(*stated) : std::nullopt;
        if (price && (!priceRole || priceRole == AmountRole::purchasePrice) && context.scenario &&
            (!context.pendingTool || leavesPendingQuestion)) {
            // Works on a copy of the what-if's arguments and replaces only the price. After a
            // what-if at 900, "what about 1200" runs the same tool with 1200 and the other
            // arguments unchanged.
            ToolArguments args = context.scenario->arguments;
            args[std::string(kHypotheticalExpense)] = *price;
            StructuredToolCall call(context.scenario->tool, std::move(args));
            auto answered = answer(std::move(call), reading.standaloneQuestion, std::nullopt, false, stop_);
            std::optional<AskVorstelMessage> reply = co_await std::move(answered);
            if (stopped()) co_return cancelledReply();
            if (reply) co_return replied(std::move(*reply));
        }
    }

    // A typed entry (rule tier).
    if (!agentTier && reading.proposedTool == ToolName::addTransaction && hasAmount &&
        !conversationContext().pendingTool) {
        // The entry is only proposed here and travels on the reply as a proposal. An outcome
        // without a proposal is ignored, and the message goes on below.
        FinancialTools tools = router_.makeTools(store_);
        AgentExecutionResult entry = router_.handleMutatingTransaction(message, tools, store_);
        if (entry.operationKind == AgentOperationKind::mutatingProposal && entry.proposal) {
            AskVorstelMessage reply = AskVorstelMessage::answer(std::move(entry.text));
            reply.proposal = std::move(entry.proposal);
            co_return replied(std::move(reply));
        }
    }

    // A spending question.
    if ((!agentTier && (reading.asksWhetherToSpend || reading.proposedTool == ToolName::simulateScenario)) ||
        Resolver::isScenarioQuestion(reading.standaloneQuestion) || Resolver::isScenarioQuestion(message)) {
        // In the rule tier the reading alone can lead here. With the agent, the wording of the
        // message or of its standalone question must show a spending question.
        ToolArguments args{{std::string(kDescription), reading.standaloneQuestion}};
        if (hasAmount && reading.amountRole != AmountRole::availableFunds) {
            if (std::optional<std::string> price = argumentAmount(*stated))
                args[std::string(kHypotheticalExpense)] = *price;
        }
        StructuredToolCall call = ToolSchemas::groundedArguments(StructuredToolCall(ToolName::simulateScenario, args),
                                                                 conversationContext().claims);
        auto answered = answer(std::move(call), reading.standaloneQuestion, std::nullopt, true, stop_);
        std::optional<AskVorstelMessage> reply = co_await std::move(answered);
        if (stopped()) co_return cancelledReply();
        if (reply) co_return replied(std::move(*reply));
    }

    // The agent loop, when nothing is held for the person's answer.
    if (agentTier && !conversationContext().pendingTool) {
        report(TurnStage::Kind::calculating);
        auto asked = agentReply(message);
        std::optional<AskVorstelMessage> reply = co_await std::move(asked);
        if (stopped()) co_return cancelledReply();
        if (reply) co_return replied(std::move(*reply));
    }

    // The last use of both values, so they can be moved. routerAnswer notes its replies itself;
    // wrapping the result in replied here would note it twice.
    auto routed = routerAnswer(std::move(message), std::move(reading));
    AskVorstelMessage reply = co_await std::move(routed);
    co_return reply;
}

// Sorts the router's result: a proposal, conversation, nothing calculated, or a calculation. Only
// the last kind is phrased by the writer, kept as a result and linked through lastResultID.
Task<AskVorstelMessage> AskVorstelEngine::routerAnswer(std::string message, TurnReading reading) {
    // Refers into `reading`, a by-value parameter that lives in the coroutine frame, so it stays
    // valid across the waits. `reading` must not be moved from in this function.
    const std::string& question = reading.standaloneQuestion;
    report(TurnStage::Kind::calculating);
    const std::optional<ConversationContext> context = conversationContext();
    AgentExecutionResult r = router_.processUserQuery(question, store_, context);

    if (r.operationKind == AgentOperationKind::mutatingProposal && r.proposal) {
        AskVorstelMessage reply = AskVorstelMessage::answer(std::move(r.text));
        reply.proposal = std::move(r.proposal);
        co_return replied(std::move(reply));
    }
    // Leaves lastResultID alone, so a question about the last answer still reaches the earlier
    // result.
    if (r.operationKind == AgentOperationKind::conversational) {
        co_return replied(withAction(std::move(r.text), r.actionLabel, r.actionTarget));
    }

    // No tool, no evidence and no lines means nothing was calculated. The regulated topic is tried
    // first, then the tool the reading proposed, then a tool chosen by selectTool; the router's
    // own text is the last resort.
    if (r.toolCallsMade.empty() && !r.evidence && r.lines.empty()) {
        if (std::optional<AskVorstelMessage> regulated = regulatedTopicAnswer(question))
            co_return replied(std::move(*regulated));
        if (reading.proposedTool) {
            StructuredToolCall call(*reading.proposedTool, {});
            auto answered = answer(std::move(call), question, std::nullopt, true, stop_);
            std::optional<AskVorstelMessage> reply = co_await std::move(answered);
            if (stopped()) co_return cancelledReply();
            if (reply) co_return replied(std::move(*reply));
        }
        auto selecting = selectTool(question, stop_);
        std::optional<StructuredToolCall> selected = co_await std::move(selecting);
        if (stopped()) co_return cancelledReply();
        if (selected) {
            auto answered = answer(std::move(*selected), question, std::nullopt, true, stop_);
            std::optional<AskVorstelMessage> reply = co_await std::move(answered);
            if (stopped()) co_return cancelledReply();
            if (reply) co_return replied(std::move(*reply));
        }
        // Read afresh, since the attempts above may have changed the context. A question still
        // open is put again in other words instead of showing the router's text.
        const ConversationContext now = conversationContext();
        if (now.pendingTool)
            co_return ask(QuestionClassifiers::repairQuestion(*now.pendingTool, now.topic), now.pendingTool);
        co_return replied(withAction(std::move(r.text), r.actionLabel, r.actionTarget));
    }

    // A calculated answer that never mentions the subject answers the what-if instead.
    if (r.text.find('$') == std::string::npos && reading.subject &&
        text::lowercased(r.text).find(text::lowercased(*reading.subject)) == std::string::npos) {
        // With the subject "car", a text holding neither "$" nor "car" comes here. No price is
        // set; the claims are passed along for grounding. Without a reply, the router's text is
        // used after all.
        ToolArguments args{{std::string(kDescription), question}};
        StructuredToolCall call = ToolSchemas::groundedArguments(StructuredToolCall(ToolName::simulateScenario, args),
                                                                 conversationContext().claims);
        auto answered = answer(std::move(call), question, std::nullopt, true, stop_);
        std::optional<AskVorstelMessage> reply = co_await std::move(answered);
        if (stopped()) co_return cancelledReply();
        if (reply) co_return replied(std::move(*reply));
    }

    report(TurnStage::Kind::composing);
    // Runs before the lines are moved into the snapshot below; the writer needs them still in
    // place.
    auto writing = GroundedAnswerWriter::write(language_, std::move(message), r.text, r.lines, r.text, stop_);
    std::string text = co_await std::move(writing);
    // Checked before anything is stored, so a cancelled turn leaves neither a result nor a changed
    // lastResultID.
    if (stopped()) co_return cancelledReply();

    std::optional<ToolName> firstTool;
    for (const auto& name : r.toolCallsMade) {
        // The assignment inside the condition is intended: names that match no ToolName are passed
        // over, and the first known one names the result.
        if ((firstTool = enumFromRaw<ToolName>(name))) break;
    }
    std::optional<ResultSnapshot> snapshot;
    if (firstTool || !r.lines.empty()) {
        // An answer worked out beside the named calculations (the quarter's sales tax) is kept
        // under the tax calculation, the nearest of them.
        snapshot = ResultSnapshot(Uuid::random(), firstTool.value_or(ToolName::getTaxReserve), std::nullopt, text,
                                  std::move(r.lines), store_.clock().now(), ledgerEntryCount());
    }
    // Cleared when this answer has no snapshot. Otherwise "why?" would bring back an older result
    // than the answer the person has just read.
    change(
        [&](ConversationContext& c) { c.lastResultID = snapshot ? std::optional<Uuid>(snapshot->id) : std::nullopt; });
    // Appended as a copy, because the snapshot itself is moved into the reply at the end.
    if (snapshot) conversations_.append(*snapshot);
    rememberEstablishedFigure(r.toolCallsMade);
    if (const std::optional<PendingToolCall> held = conversationContext().pendingTool) {
        const std::string_view heldTool = rawValue(held->call.tool);
        // Compared by raw name, since the router reports its tools as strings. An open question is
        // dropped when its tool is not among those that ran; the conversation has moved to
        // something else.
        if (std::find(r.toolCallsMade.begin(), r.toolCallsMade.end(), heldTool) == r.toolCallsMade.end()) {
            change([](ConversationContext& c) { c.pendingTool.reset(); });
            change([](ConversationContext& c) { c.openQuestionText.reset(); });
        }
    }

    AskVorstelMessage reply = withAction(std::move(text), r.actionLabel, r.actionTarget);
    reply.evidence = std::move(r.evidence);
    reply.snapshot = std::move(snapshot);
    co_return replied(std::move(reply));
}

}  // namespace vorstel
