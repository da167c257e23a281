// One turn in the rule tier (no model): conversations over the fixture books, turn by turn, with the
// reply and the conversation state after each.
#include "AskEngineFixture.h"
#include "kit/JsonCoding.h"
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using StageKind = AskVorstelEngine::TurnStage::Kind;

// Plays whole turns against the fixture's books. Each say() is one turn, and what carries over to
// the next is the stored conversation, which the helpers below read back.
class AskEngineTurn : public testing::AskEngineFixture {
protected:
    // One question through a fresh engine, as the chat screen asks it; every ending clears the
    // hooks.
    AskVorstelMessage say(const std::string& question) {
        // A new engine for each question means nothing can carry over in the engine object itself;
        // later turns must work from the stored context. The stages are cleared so that they
        // describe this turn alone.
        resetEngine();
        stages.clear();
        auto recordStage = [this](const AskVorstelEngine::TurnStage& stage) { stages.push_back(stage.kind); };
        AskVorstelMessage reply = run(engine().evaluateSemanticGroundedQuery(question, recordStage));
        EXPECT_FALSE(engine().onStage) << "the stage callback outlived the turn";
        EXPECT_FALSE(agent.activity) << "the activity hook outlived the turn";
        EXPECT_FALSE(agent.writing) << "the writing hook outlived the turn";
        EXPECT_FALSE(reply.isUser);
        return reply;
    }
    void cash(double amount) { add("Opening sale", amount, TransactionType::income, "Sales", daysFromNow(-3)); }
    std::vector<std::string> lastLines(std::size_t count) const {
        const auto& turns = context().recentTurns;
        // Fewer lines than asked for are returned as they are, since stepping back further than
        // the beginning would be out of range.
        if (turns.size() < count) return turns;
        return {turns.end() - static_cast<std::ptrdiff_t>(count), turns.end()};
    }
    std::string argument(const std::string& name) const {
        const auto scenario = context().scenario;
        // The bracketed texts can't be mistaken for an amount, so a failed comparison shows
        // whether the scenario or just the argument was absent.
        if (!scenario) return "(no scenario)";
        auto found = scenario->arguments.find(name);
        return found == scenario->arguments.end() ? "(absent)" : found->second;
    }

    std::vector<StageKind> stages;
};

TEST_F(AskEngineTurn, ForgetItDropsTheScenarioAndEverythingHeldWithIt) {
    // Fills every field that belongs to a what-if, so that a field left standing afterwards would
    // show.
    setContext([&](ConversationContext& c) {
        c.scenario = StructuredToolCall(ToolName::simulateScenario, {{"description", "a car"}});
        c.pendingTool = PendingToolCall(*c.scenario, PendingQuestion::bufferChoice, "", std::nullopt);
        c.openQuestionText = "How much would you want to keep untouched?";
        c.topic = "car";
        c.claims = {AmountClaim(Uuid::random(), 18000, AmountRole::purchasePrice, ClaimSource::userStatement,
                                ClaimStatus::accepted, std::string("18000"), clock->now())};
    });
    const AskVorstelMessage reply = say("forget it");
    EXPECT_EQ(reply.text, "Dropped that one. What else can I look at?");
    EXPECT_FALSE(reply.snapshot);
    EXPECT_FALSE(reply.proposal);
    const ConversationContext after = context();
    EXPECT_FALSE(after.pendingTool);
    EXPECT_FALSE(after.openQuestionText);
    EXPECT_FALSE(after.scenario);
    EXPECT_FALSE(after.topic);
    EXPECT_TRUE(after.claims.empty());
    // The exchange itself is still noted; only what was held for the scenario goes.
    EXPECT_EQ(lastLines(2),
              (std::vector<std::string>{"you: forget it", "vorstel: Dropped that one. What else can I look at?"}));

    // Nothing left to stop: the router answers.
    const AskVorstelMessage stop = say("stop");
    EXPECT_NE(stop.text, "Dropped that one. What else can I look at?");
    EXPECT_FALSE(stop.text.empty());
    EXPECT_EQ(lastLines(1), std::vector<std::string>{"vorstel: " + stop.text});
}

TEST_F(AskEngineTurn, ADisputedFigureIsTracedToTheRecordsOrWithdrawn) {
    cash(5000);
    const AskVorstelMessage answer = say("how much can I spend");
    ASSERT_TRUE(answer.snapshot) << answer.text;
    EXPECT_EQ(answer.snapshot->tool, ToolName::getSafeToSpend);
    EXPECT_EQ(context().lastResultID, answer.snapshot->id);
    // A full turn reports an understanding stage first, ahead of the two that answering a tool
    // call reports.
    EXPECT_EQ(stages, (std::vector{StageKind::understanding, StageKind::calculating, StageKind::composing}));

    // 5000 is a figure from the last answer and the recorded cash, so it is traced. 777 below
    // matches neither the books nor a statement by the person, so it is withdrawn.
    const AskVorstelMessage traced = say("where did $5000 come from?");
    EXPECT_EQ(traced.text,
              "$5000 came out of your records, not from me. The breakdown is under View calculation on that answer.");
    EXPECT_EQ(traced.actionLabel, "View Activity");
    EXPECT_EQ(traced.actionTarget, "activity");

    const AskVorstelMessage withdrawn = say("where did $777 come from?");
    EXPECT_EQ(withdrawn.text,
              "You're right \u2014 $777 didn't come from your records or from anything you told me. I shouldn't have "
              "used it. I've dropped that calculation; tell me the real figure and I'll redo it.");
}

TEST_F(AskEngineTurn, WhyGivesTheLastAnswerMarkedStaleOnceTheBooksMove) {
    cash(5000);
    const AskVorstelMessage answer = say("how much can I spend");
    ASSERT_TRUE(answer.snapshot);

    const AskVorstelMessage why = say("why?");
    EXPECT_EQ(why.text, answer.snapshot->headline);
    ASSERT_TRUE(why.snapshot);
    // The same id shows that the earlier result is being explained and no new one was calculated.
    EXPECT_EQ(why.snapshot->id, answer.snapshot->id);

    // One expense is enough to move the books. The old headline is repeated unchanged with a note
    // after it, and nothing is recalculated unasked.
    add("Fuel", 40, TransactionType::expense, "Travel", daysFromNow(-1));
    const AskVorstelMessage stale = say("why?");
    EXPECT_EQ(stale.text, answer.snapshot->headline +
                              "\n\nYour records have changed since I worked that out \u2014 ask again and I'll "
                              "recalculate.");

    // Small talk that also reads as a doubt is never answered from the last result.
    const AskVorstelMessage sure = say("sure");
    EXPECT_EQ(sure.text.find(answer.snapshot->headline), std::string::npos) << sure.text;
    EXPECT_FALSE(sure.snapshot);
}

TEST_F(AskEngineTurn, EmptyBooksAskWhatAStatedAmountIsThenForTheCash) {
    // The amount is stated, but with empty books it could be the funds or the price, so its
    // meaning is asked first. The comma is gone when the figure is repeated.
    const AskVorstelMessage meaning = say("Can I afford a $18,000 car?");
    EXPECT_EQ(meaning.text, "Is $18000 what you have, or what it costs?");
    ASSERT_TRUE(context().pendingTool);
    EXPECT_EQ(context().pendingTool->kind, PendingQuestion::amountMeaning);

    // The reply files 18000 as the price and runs the call again, which now stops at the next gap,
    // the cash. The price has to survive in the newly held call.
    const AskVorstelMessage cashAsked = say("it's the price");
    EXPECT_EQ(cashAsked.text, "There is no cash balance recorded yet. How much do you have available?");
    ASSERT_TRUE(context().pendingTool);
    EXPECT_EQ(context().pendingTool->awaiting, "availableFunds");
    EXPECT_EQ(context().pendingTool->call.arguments.at("hypotheticalExpense"), "18000.0");
}

TEST_F(AskEngineTurn, ANewAmountRepricesTheScenarioOrAnswersTheBufferQuestion) {
    cash(9000);
    // Seeds a priced scenario with no question held, so the bare number that follows can only be a
    // new price.
    setContext([&](ConversationContext& c) {
        c.scenario = StructuredToolCall(ToolName::simulateScenario,
                                        {{"description", "can i buy a van"}, {"hypotheticalExpense", "3000.0"}});
        c.topic = "van";
    });
    const AskVorstelMessage repriced = say("4500");
    EXPECT_TRUE(repriced.snapshot) << repriced.text;
    EXPECT_EQ(argument("hypotheticalExpense"), "4500.0");
    EXPECT_EQ(argument("description"), "can i buy a van");
    // The what-if asked for a buffer; the same reply now answers that question.
    ASSERT_TRUE(context().pendingTool);
    ASSERT_EQ(context().pendingTool->kind, PendingQuestion::bufferChoice);
    EXPECT_TRUE(repriced.text.ends_with("How much would you want to keep untouched?")) << repriced.text;

    // The same text now has a held question to answer, and that comes before repricing. The 4500
    // becomes the buffer, and the price stays at the 4500 set one turn earlier.
    const AskVorstelMessage buffered = say("4500");
    EXPECT_TRUE(buffered.snapshot) << buffered.text;
    EXPECT_EQ(argument("bufferOverride"), "4500.0");
    EXPECT_EQ(argument("hypotheticalExpense"), "4500.0");
    EXPECT_FALSE(context().pendingTool);
}

TEST_F(AskEngineTurn, ATypedEntryIsACardEachTime) {
    // Two equal entries may both be real, so the second isn't taken for a repeat and gets a card
    // with its own id.
    const AskVorstelMessage first = say("spent 40 on fuel");
    const AskVorstelMessage second = say("spent 40 on fuel");
    ASSERT_TRUE(first.proposal) << first.text;
    ASSERT_TRUE(second.proposal) << second.text;
    EXPECT_NE(first.proposal->id, second.proposal->id);
    EXPECT_NE(first.id, second.id);
    EXPECT_DOUBLE_EQ(first.proposal->amount, 40);
    EXPECT_TRUE(store->activeTransactions().empty()) << "a card changes nothing until confirmed";
}

TEST_F(AskEngineTurn, ATaxQuestionGetsTheRegulatedReply) {
    // The country decides which tax the reply names, GST here. No transactions are added, hence
    // the $0.
    editBusiness([](Business& b) {
        b.country = "Australia";
        b.usageMode = AppUsageMode::business;
    });
    const AskVorstelMessage reply = say("what can i claim on tax");
    EXPECT_EQ(reply.text,
              "You're set up in Australia, so GST is what applies here. From your records you've set aside $0 so "
              "far.\n\nI can show you what's reserved and what you've recorded, but I can't tell you what to file or "
              "what you're allowed to claim \u2014 that one's worth asking an accountant.");
    EXPECT_EQ(reply.actionTarget, "tax");
}

TEST_F(AskEngineTurn, AStatedPriceOnTheFirstTurnIsUsed) {
    cash(5000);
    // With cash on record and "for" in front of the amount, 2000 is taken as the price straight
    // away, without asking what it means.
    const AskVorstelMessage reply = say("Can I buy a laptop for 2000?");
    EXPECT_NE(reply.text, "How much is the laptop?");
    ASSERT_TRUE(reply.snapshot) << reply.text;
    EXPECT_EQ(reply.snapshot->tool, ToolName::simulateScenario);
    EXPECT_EQ(argument("hypotheticalExpense"), "2000.0");
    ASSERT_FALSE(context().claims.empty());
    EXPECT_EQ(context().claims.back().role, AmountRole::purchasePrice);
    // The claim quotes the whole question, so the figure can later be traced to what the person
    // said.
    EXPECT_EQ(context().claims.back().quote, "Can I buy a laptop for 2000?");
}

TEST_F(AskEngineTurn, TheMessageIsCutToAThousandCharactersAsSeen) {
    // A letter with a combining accent is one character.
    std::string accented;
    for (int i = 0; i < 1001; ++i) accented += "e\u0301";
    say(accented);
    const std::string kept = context().recentTurns.front();
    // Each character is 3 bytes, so 1001 of them are 3003. Removing one whole character leaves
    // 3000 bytes, while a cut by bytes or code points would keep fewer letters.
    EXPECT_EQ(kept, "you: " + accented.substr(0, accented.size() - std::string("e\u0301").size()));

    // Cleared so that front() is the line from the next question and not the one above.
    setContext([](ConversationContext& c) { c.recentTurns.clear(); });
    // Exactly at the limit, nothing is cut.
    const std::string exact(1000, 'x');
    say(exact);
    EXPECT_EQ(context().recentTurns.front(), "you: " + exact);
}

TEST_F(AskEngineTurn, BadQuestionsStillGetAReply) {
    // Neither of these two bytes can occur in valid UTF-8.
    const std::string invalid = "can i buy \xff\xfe a van";
    const std::string huge(100'000, 'a');
    // Covers an empty question, one of whitespace only, one far beyond the length limit and one
    // that isn't valid text.
    for (const std::string& question : {std::string(), std::string(" \n\t "), huge, invalid}) {
        SCOPED_TRACE(question.size());
        const AskVorstelMessage reply = say(question);
        EXPECT_FALSE(reply.text.empty());
        EXPECT_TRUE(text::isValidUtf8(context().recentTurns.back()));
    }
    // The conversation with a broken byte in it can still be written.
    const auto encoded = json::encode(context());
    // encode() reports failure in its result whereas dump() may throw, so each is checked in its
    // own way.
    ASSERT_TRUE(encoded.ok());
    EXPECT_NO_THROW((void)encoded.value().dump());
}

TEST_F(AskEngineTurn, OneTurnQueuesOneSaveOfTheConversations) {
    cash(5000);
    say("how much can I spend");
    EXPECT_TRUE(conversations.isSaveQueued());
    // A turn commits several times, for the question, the result and the reply among others, yet
    // the saves merge into a single queued one.
    EXPECT_EQ(conversationQueue.pendingCount(), 1);
}

}  // namespace
}  // namespace vorstel
