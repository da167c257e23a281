// The Qwen tier's turns with a scripted agent loop: when the loop is asked and with what, how its
// outcomes become replies, the going on after a card decision, and cancelling a turn.
#include "AskEngineFixture.h"
#include "agent/AgentTools.h"

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Stage = AskVorstelEngine::TurnStage;

// Fixture for turns in the Qwen tier. The engine under test is real, while its agent loop is the
// script in `agent`, so a test queues outcomes first, then sends a message, then looks at the
// reply, the recorded requests and the conversation context.
class AskEngineAgent : public testing::AskEngineFixture {
protected:
    AskEngineAgent() {
        // No reply is given, so a model call would wait instead of being answered at once.
        // withQwen also drops the engine and the router, which makes the next engine() build on
        // the service that has Qwen available.
        withQwen(std::optional<std::string>());
        EXPECT_TRUE(engine().usesAgentLoop());
    }

    // Sends one message through a fresh engine, so whatever lasts from one message to the next has
    // to live in `conversations`, not in the engine. The turn must end within one drain of the
    // queue, which means `agent.waits` has to be false here.
    AskVorstelMessage say(const std::string& question) {
        resetEngine();
        stages.clear();
        auto recordStage = [this](const Stage& stage) { stages.push_back(stage); };
        AskVorstelMessage reply = run(engine().evaluateSemanticGroundedQuery(question, recordStage));
        // Both hooks must be empty once the turn is over. A hook left in the loop could report a
        // stage of a turn that has already ended.
        EXPECT_FALSE(agent.activity);
        EXPECT_FALSE(agent.writing);
        return reply;
    }
    // Puts income into the books three days back, so that a calculation has money to work on.
    void cash(double amount) { add("Opening sale", amount, TransactionType::income, "Sales", daysFromNow(-3)); }
    // A purchase price the person stated and that counts as accepted. The what-if keeps the loop's
    // price when the context holds such a claim for it.
    AmountClaim price(double value) {
        return AmountClaim(Uuid::random(), value, AmountRole::purchasePrice, ClaimSource::userStatement,
                           ClaimStatus::accepted, std::nullopt, clock->now());
    }
    // Gives all turns when there are fewer than `count`, so a short conversation fails the
    // comparison instead of moving the iterator before the start.
    std::vector<std::string> lastLines(std::size_t count) const {
        const auto& turns = context().recentTurns;
        if (turns.size() < count) return turns;
        return {turns.end() - static_cast<std::ptrdiff_t>(count), turns.end()};
    }

    // The stages of the latest say() call, in the order they were reported; say() clears them
    // first.
    std::vector<Stage> stages;
};

// A scenario, a topic and a topic age are set up because a stop or a topic update would change
// them. "forget it" would normally end the what-if, but here it is the answer to a question the
// loop has asked.
TEST_F(AskEngineAgent, AWaitingAgentTakesTheMessageBeforeTopicAndStop) {
    setContext([](ConversationContext& c) {
        c.scenario = StructuredToolCall(ToolName::simulateScenario, {{"description", "a car"}});
        c.topic = "car";
        c.turnsSinceTopic = 2;
    });
    agent.awaiting = true;
    agent.script.push_back(AgentLoop::Reply{"Which supplier was it?"});
    const AskVorstelMessage reply = say("forget it");
    EXPECT_EQ(reply.text, "Which supplier was it?");
    ASSERT_EQ(agent.requests.size(), 1u);
    EXPECT_EQ(agent.requests[0].question, "forget it");
    EXPECT_TRUE(context().scenario) << "the stop step was never reached";
    EXPECT_EQ(context().topic, "car");
    EXPECT_EQ(context().turnsSinceTopic, 2);
    // Both sides of the exchange are noted even though the ordinary steps were skipped, the
    // person's line first.
    EXPECT_EQ(lastLines(2), (std::vector<std::string>{"you: forget it", "vorstel: Which supplier was it?"}));
    // A turn handed straight to the waiting loop reports no calculating stage, unlike an ordinary
    // loop turn, which reports one before the loop is asked.
    EXPECT_TRUE(
        std::none_of(stages.begin(), stages.end(), [](const Stage& s) { return s.kind == Stage::Kind::calculating; }));
}

// While a tool call waits for an argument, the router has to see the message first, since the
// message may be the missing value. Here it is a new question instead, and the router answers it
// with another tool than the held one.
TEST_F(AskEngineAgent, AHeldCallGoesToTheRouterNotTheLoop) {
    cash(5000);
    setContext([](ConversationContext& c) {
        c.pendingTool = PendingToolCall(StructuredToolCall(ToolName::simulateScenario, {{"description", "van"}}),
                                        PendingQuestion::argument, "hypotheticalExpense", std::nullopt);
    });
    const AskVorstelMessage reply = say("how much can I spend");
    EXPECT_TRUE(agent.requests.empty());
    ASSERT_TRUE(reply.snapshot) << reply.text;
    EXPECT_EQ(reply.snapshot->tool, ToolName::getSafeToSpend);
}

// None means the loop has nothing to say, so the same question goes on to the router and still
// gets a calculated answer.
TEST_F(AskEngineAgent, AnOutcomeOfNoneFallsToTheRouter) {
    cash(5000);
    agent.script.push_back(AgentLoop::None{});
    agent.activities = {"Checking safe to spend\u2026"};
    agent.writings = {"You have"};
    const AskVorstelMessage reply = say("how much can I spend");
    EXPECT_EQ(agent.requests.size(), 1u);
    ASSERT_TRUE(reply.snapshot) << reply.text;
    EXPECT_EQ(reply.snapshot->tool, ToolName::getSafeToSpend);
    // The first calculating stage comes before the loop is asked and the second from the fall back
    // to the router. Between them, the activity hook's text becomes a working stage and the
    // writing hook's text a writing stage.
    const std::vector<Stage> expected = {{Stage::Kind::understanding, ""},
                                         {Stage::Kind::calculating, ""},
                                         {Stage::Kind::working, "Checking safe to spend\u2026"},
                                         {Stage::Kind::writing, "You have"},
                                         {Stage::Kind::calculating, ""},
                                         {Stage::Kind::composing, ""}};
    EXPECT_EQ(stages, expected);
}

// A Reply becomes the message text and is noted as a line. A Card brings its text and the proposal
// to decide on, but no snapshot, because nothing was calculated.
TEST_F(AskEngineAgent, RepliesAndCardsAreTheLoopsOwn) {
    agent.script.push_back(AgentLoop::Reply{"You have $40 left."});
    EXPECT_EQ(say("what about the fuel bill").text, "You have $40 left.");
    EXPECT_EQ(lastLines(1), std::vector<std::string>{"vorstel: You have $40 left."});

    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    agent.script.push_back(AgentLoop::Card{proposal, "Record it?"});
    const AskVorstelMessage card = say("record the fuel bill");
    EXPECT_EQ(card.text, "Record it?");
    ASSERT_TRUE(card.proposal);
    EXPECT_EQ(card.proposal->id, proposal.id);
    EXPECT_FALSE(card.snapshot);
}

// The loop only names the purchase and the price; the grounded scenario tool does the calculation.
// The price is checked against the claims in the context before it is used.
TEST_F(AskEngineAgent, AnAffordabilityOutcomeRunsTheGroundedWhatIf) {
    cash(30000);
    setContext([&](ConversationContext& c) { c.claims = {price(18000)}; });
    // The empty description is filled with the person's question. 18000 matches the stated claim,
    // so it is passed on, as the text "18000.0".
    agent.script.push_back(AgentLoop::Affordability{"", 18000.0});
    const AskVorstelMessage reply = say("what do you reckon");
    ASSERT_TRUE(reply.snapshot) << reply.text;
    EXPECT_EQ(reply.snapshot->tool, ToolName::simulateScenario);
    ASSERT_TRUE(context().scenario);
    EXPECT_EQ(context().scenario->arguments.at("description"), "what do you reckon");
    EXPECT_EQ(context().scenario->arguments.at("hypotheticalExpense"), "18000.0");

    // A price nobody stated is dropped, and the what-if asks for it.
    setContext([&](ConversationContext& c) {
        c = ConversationContext();
        c.topic = "boat";
    });
    // The context now has no claims, so 9000 has no source and must not reach the calculation. The
    // call is held without hypotheticalExpense, but with the loop's description, until the person
    // gives a price.
    agent.script.push_back(AgentLoop::Affordability{"a boat", 9000.0});
    EXPECT_EQ(say("what do you reckon").text, "How much is the boat?");
    ASSERT_TRUE(context().pendingTool);
    EXPECT_EQ(context().pendingTool->call.arguments.count("hypotheticalExpense"), 0u);
    EXPECT_EQ(context().pendingTool->call.arguments.at("description"), "a boat");
}

// The question travels to the loop as its own argument, so repeating it among the recent lines
// would show it twice. The digest of older questions goes first, in brackets, to keep the lines in
// time order.
TEST_F(AskEngineAgent, RecentLinesLeaveOutThePersonsOwnLineAndLeadWithTheDigest) {
    setContext([](ConversationContext& c) {
        c.recentTurns = {"you: what's due", "vorstel: Two bills."};
        c.earlierDigest = "my cash; the van";
    });
    agent.script.push_back(AgentLoop::Reply{"Sure."});
    say("what about the fuel bill");
    ASSERT_EQ(agent.requests.size(), 1u);
    EXPECT_EQ(agent.requests[0].recentTurns, (std::vector<std::string>{"(earlier you asked: my cash; the van)",
                                                                       "you: what's due", "vorstel: Two bills."}));

    // The first message added lines of its own, so they are cleared too. With an empty digest the
    // list must be empty, not hold a bracketed line with nothing in it.
    setContext([](ConversationContext& c) {
        c.recentTurns.clear();
        c.earlierDigest = "";
    });
    agent.script.push_back(AgentLoop::Reply{"Sure."});
    say("what about the fuel bill");
    ASSERT_EQ(agent.requests.size(), 2u);
    EXPECT_TRUE(agent.requests[1].recentTurns.empty());
}

// The conversation keeps the loop's own text with "$", and the currency symbol is swapped just for
// the reply shown. With the pound sign set, "$40" stays in the noted line while the person reads
// the same sum with their symbol. Noting after the swap would put localised text into the context.
TEST_F(AskEngineAgent, AfterADecisionTheLineIsNotedBeforeLocalising) {
    settings.setText(AccountingStore::kCurrencySymbolKey, "\u00a3");
    ASSERT_EQ(store->currencySymbol(), "\u00a3");
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.rawUtterance = "spent 40 on fuel";
    agent.script.push_back(AgentLoop::Reply{"Recorded $40 for fuel."});
    const auto reply = run(engine().afterDecision(proposal, true));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, "Recorded \u00a340 for fuel.");
    EXPECT_EQ(lastLines(1), std::vector<std::string>{"vorstel: Recorded $40 for fuel."});
    ASSERT_EQ(agent.requests.size(), 1u);
    EXPECT_EQ(agent.requests[0].decided->id, proposal.id);
    EXPECT_TRUE(agent.requests[0].confirmed);

    // No request waits on the card: nothing, and no line.
    const std::size_t lines = context().recentTurns.size();
    // The script has run out, so the scripted loop returns no outcome at all. That differs from
    // None: the engine gives no message and leaves the conversation as it was.
    EXPECT_FALSE(run(engine().afterDecision(proposal, true)));
    EXPECT_EQ(context().recentTurns.size(), lines);
}

// The proposal has no rawUtterance, so there is no question to stand in for the empty description,
// and it stays empty. With no price either, the what-if is held and asks for the amount.
TEST_F(AskEngineAgent, ADismissedCardWithoutWordsGoesOnWithAnEmptyQuestion) {
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    agent.script.push_back(AgentLoop::Affordability{"", std::nullopt});
    const auto reply = run(engine().afterDecision(proposal, false));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, "How much would you spend?");
    EXPECT_FALSE(agent.requests[0].confirmed);
    ASSERT_TRUE(context().pendingTool);
    EXPECT_EQ(context().pendingTool->call.arguments.at("description"), "");
}

// With `waits` set, the scripted loop suspends until it is answered or stopped. The turn is
// therefore spawned and the queue drained by hand, since run() expects a task to finish within one
// drain.
TEST_F(AskEngineAgent, ACancelledTurnStopsTheLoopAndChangesNothingMore) {
    agent.waits = true;
    agent.script.push_back(AgentLoop::Reply{"too late"});
    std::stop_source cancel;
    std::optional<AskVorstelMessage> out;
    spawn(engine().evaluateSemanticGroundedQuery("what about the fuel bill", {}, cancel.get_token()),
          [&](AskVorstelMessage reply) { out = std::move(reply); });
    language.queue.runPending();
    ASSERT_FALSE(out) << "the loop is still working";
    ASSERT_EQ(agent.requests.size(), 1u);
    // Taken while the loop is working, so anything noted before the loop was asked is already in
    // it. Later comparisons then show just what happened after the cancel.
    const ConversationContext before = context();

    cancel.request_stop();
    language.queue.runPending();
    ASSERT_TRUE(out) << "a cancelled turn ends at once";
    EXPECT_EQ(agent.stopsSeen, 1);
    EXPECT_EQ(out->text, "");
    EXPECT_EQ(context(), before) << "nothing was noted after the cancel";
    EXPECT_FALSE(agent.activity);
    // Delivers "too late" to a call that has already ended. A late answer must neither resume the
    // turn nor add a line.
    agent.answerWaiting();
    language.queue.runPending();
    EXPECT_EQ(context(), before);
}

// The application's loop over the fake Qwen back end: cancelling the turn stops the model step
// that is running, so the model is free for the next question.
TEST_F(AskEngineAgent, CancellingReachesTheModelStepOfTheRealLoop) {
    // Tool text and environment lookups give nothing and the random source is constant, so the run
    // depends on no outside setting and repeats exactly.
    AgentTools tools([](std::string_view) { return std::optional<std::string>(); });
    AgentLoop loop(AgentLoop::Services{
        .clock = *clock,
        .calendar = Calendar::utc(),
        .random = [] { return 0u; },
        .environment = [](std::string_view) { return std::optional<std::string>(); },
        .tools = tools,
        .store = *store,
        .auditLog = database,
        .amounts = *service,
    });
    language.qwen.replyAtOnce.reset();  // every generation waits
    LoopTurnAgent realAgent(loop, language.qwen, language.queue);
    // Built here because the fixture's engine() is tied to the scripted agent. It shares the same
    // `conversations`, so context() still shows what this engine writes.
    AskVorstelEngine realEngine(AskVorstelEngine::Services{.store = *store,
                                                           .conversations = conversations,
                                                           .language = *service,
                                                           .router = router(),
                                                           .agent = realAgent,
                                                           .mainQueue = language.queue,
                                                           .auditLog = database});
    std::stop_source cancel;
    std::optional<AskVorstelMessage> out;
    spawn(realEngine.evaluateSemanticGroundedQuery("please compare the fuel costs with the van costs", {},
                                                   cancel.get_token()),
          [&](AskVorstelMessage reply) { out = std::move(reply); });
    language.queue.runPending();
    ASSERT_FALSE(out);
    ASSERT_EQ(language.qwen.generations.size(), 1u) << "the loop's first step is with the model";
    const ConversationContext before = context();

    cancel.request_stop();
    language.queue.runPending();
    ASSERT_TRUE(out) << "the turn ends without waiting out the 45-second step";
    // The stop has to pass from the engine through the loop to the generation itself. Ending the
    // turn alone would leave the model busy with an answer nobody wants.
    EXPECT_EQ(language.qwen.stopsSeen, 1) << "the running generation was asked to stop";
    EXPECT_EQ(language.qwen.generations.size(), 1u) << "no further step was started";
    EXPECT_EQ(context(), before);
    // The real loop's hook must be cleared after a cancel too, as say() checks for the scripted
    // one.
    EXPECT_FALSE(loop.onActivity);
}

}  // namespace
}  // namespace vorstel
