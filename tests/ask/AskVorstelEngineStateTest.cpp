/*
 * Checks the conversation state behind the ask engine: the window of recent lines, the digest that
 * takes in what falls out of it, the held call with its open question, and the staleness of
 * remembered facts. The fixture tests act through engine() and read the outcome back with
 * context(), while the fold tests call the static fold() on plain strings. Order matters
 * throughout, since a later expectation builds on the state an earlier step left in the same test.
 */
#include "AskEngineFixture.h"
#include "kit/Text.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using AskEngineState = testing::AskEngineFixture;

TEST_F(AskEngineState, ThirteenthTurnLineFoldsTheOldest) {
    for (int i = 1; i <= 13; ++i) engine().noteTurn("you: line " + std::to_string(i));
    const auto c = context();
    ASSERT_EQ(c.recentTurns.size(), 12u);
    EXPECT_EQ(c.recentTurns.front(), "you: line 2");
    EXPECT_EQ(c.recentTurns.back(), "you: line 13");
    EXPECT_EQ(c.earlierDigest, std::optional<std::string>("line 1"));

    engine().noteTurn("vorstel: reply");
    EXPECT_EQ(context().earlierDigest, std::optional<std::string>("line 1; line 2"));
}

TEST_F(AskEngineState, EachChangeIsOneCommit) {
    const auto before = conversations.revision();
    engine().noteTurn("you: hello");
    EXPECT_EQ(conversations.revision(), before + 1);
    engine().ask("How much?", std::nullopt);
    // One commit for the noted line and two for ask(), even though the held call passed here is
    // empty.
    EXPECT_EQ(conversations.revision(), before + 3);  // the held call, then the question
}

// Only lines starting with "you: " reach the digest; replies are dropped without a trace. The
// 60-character limit applies after the prefix is removed, so 60 x's plus "yz" lose just the "yz".
TEST(AskEngineFold, KeepsThePersonsLinesClipped) {
    const std::string sixty(60, 'x');
    const struct {
        const char* name;
        std::vector<std::string> dropped;
        std::string digest;
        std::string expected;
    } cases[] = {
        {"only replies", {"vorstel: hi", "vorstel: there"}, "before", "before"},
        {"first line", {"you: a", "vorstel: b", "you: c"}, "", "a; c"},
        {"joined to the digest", {"you: c"}, "a; b", "a; b; c"},
        {"clipped to 60 characters", {"you: " + sixty + "yz"}, "", sixty},
        {"empty person line left out", {"you: ", "you: d"}, "a", "a; d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string digest = c.digest;
        // fold() rewrites the digest in place, so each case works on its own copy.
        AskVorstelEngine::fold(c.dropped, digest);
        EXPECT_EQ(digest, c.expected);
    }
}

TEST(AskEngineFold, LongDigestKeepsItsLast220CharactersBehindAnEllipsis) {
    std::string digest(200, 'd');
    const std::string line = "you: " + std::string(59, 'l') + "\u00e9";  // 60 characters, 61 bytes
    AskVorstelEngine::fold({line}, digest);
    // 200 characters, the 2 of "; " and 60 more make 262. The last 220 stay and the ellipsis in
    // front makes 221.
    EXPECT_EQ(text::graphemeCount(digest), 221u);
    EXPECT_TRUE(digest.starts_with("\u2026"));
    EXPECT_TRUE(digest.ends_with(std::string(59, 'l') + "\u00e9"));

    // Characters are user-perceived: an emoji with a skin tone is one.
    std::string emoji;
    const std::string thumbs = "\U0001F44D\U0001F3FD";
    std::string longLine = "you: ";
    // Each thumb is two code points, so 70 of them are 140. A clip counted in code points would
    // leave 30 thumbs instead of 60.
    for (int i = 0; i < 70; ++i) longLine += thumbs;
    AskVorstelEngine::fold({longLine}, emoji);
    EXPECT_EQ(text::graphemeCount(emoji), 60u);
}

TEST_F(AskEngineState, FrameSummarisesTheScenario) {
    EXPECT_EQ(engine().currentFrame().scenarioSummary, std::nullopt);

    setContext([](ConversationContext& c) {
        c.scenario = StructuredToolCall(ToolName::simulateScenario, {{"hypotheticalExpense", "4500.0"}});
        c.topic = "van";
        c.openQuestionText = "How much?";
        c.recentTurns = {"you: a"};
    });
    add("Sale", 100, TransactionType::income, "Sales", daysFromNow(-1));
    ConversationFrame frame = engine().currentFrame();
    EXPECT_EQ(frame.scenarioSummary, std::optional<std::string>("simulateScenario, price 4500.0"));
    EXPECT_EQ(frame.subject, std::optional<std::string>("van"));
    EXPECT_EQ(frame.openQuestion, std::optional<std::string>("How much?"));
    EXPECT_EQ(frame.recentTurns, std::vector<std::string>{"you: a"});
    // Despite its name, the count is the books revision and not a number of rows.
    EXPECT_EQ(frame.ledgerEntryCount, store->booksRevision());

    setContext([](ConversationContext& c) {
        // Only hypotheticalExpense counts as a price, so a scenario with just an income reads as
        // unpriced.
        c.scenario = StructuredToolCall(ToolName::simulateScenario, {{"hypotheticalIncome", "10.0"}});
    });
    EXPECT_EQ(engine().currentFrame().scenarioSummary,
              std::optional<std::string>("simulateScenario, price not yet stated"));
}

TEST_F(AskEngineState, AskHoldsTheCallAndTheQuestionAndNotesNoLine) {
    const PendingToolCall pending(StructuredToolCall(ToolName::simulateScenario, {}), PendingQuestion::argument,
                                  "hypotheticalExpense", 5000.0);
    const AskVorstelMessage message = engine().ask("How much is the van?", pending);
    EXPECT_EQ(message.text, "How much is the van?");
    EXPECT_FALSE(message.isUser);
    EXPECT_FALSE(message.snapshot || message.proposal || message.actionLabel || message.calculation);
    EXPECT_EQ(context().pendingTool, std::optional<PendingToolCall>(pending));
    EXPECT_EQ(context().openQuestionText, std::optional<std::string>("How much is the van?"));
    // ask() adds nothing to the recent lines; noting them is left to noteTurn().
    EXPECT_TRUE(context().recentTurns.empty());

    // Asking without a call clears the one held before, so a later reply can't resume the wrong
    // calculation.
    engine().ask("Something else?", std::nullopt);
    EXPECT_EQ(context().pendingTool, std::nullopt);
}

TEST_F(AskEngineState, AnyChangeOfTheBooksMakesFactsStaleAndARestartDoesNot) {
    Transaction sale = add("Sale", 100, TransactionType::income, "Sales", daysFromNow(-1));
    setContext([&](ConversationContext& c) {
        // The fact is stamped with the revision it was worked out from, and isStale() compares
        // that with the current one.
        c.facts = {ConfirmedFact("Cash", "$100", FigureSource::recorded, engine().currentFrame().ledgerEntryCount,
                                 clock->now())};
    });
    EXPECT_FALSE(context().facts[0].isStale(engine().currentFrame().ledgerEntryCount));

    // The same books read again after a restart: nothing changed.
    reopenBooks();
    // Shows that the reopened store really holds the sale, so the fresh fact below isn't judged
    // against empty books.
    ASSERT_EQ(store->activeTransactions().size(), 1u);
    EXPECT_FALSE(context().facts[0].isStale(engine().currentFrame().ledgerEntryCount));

    // An edited amount leaves the number of transactions as it was; before, the fact stayed fresh.
    sale.amount = 250;
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(sale).ok());
    EXPECT_TRUE(context().facts[0].isStale(engine().currentFrame().ledgerEntryCount));
}

}  // namespace
}  // namespace vorstel
