// The facts the person asks the assistant to keep: listed, proposed, kept on confirming, removed.
#include "agent/AgentFixture.h"
#include "agent/AgentMemoryTools.h"

namespace vorstel::testing {
namespace {

// Exercises the tools that list, add and remove remembered facts, all working on the one memory
// object handed over when they are attached. The run step of remember and forget returns a
// question, a failure or a proposal, and memory changes when commitTool is given the arguments.
// Tests seed memory directly or through a commit, then read its facts back.
class AgentMemoryToolsTest : public AgentFixture {
protected:
    AgentMemoryToolsTest() { AgentMemoryTools::attach(tools, memory); }

    // Has no source quote and is not in memory until a test calls remember with it.
    RememberedFact fact(RememberedKind kind, std::string text) {
        return RememberedFact(Uuid::random(), kind, std::move(text), std::nullopt, clock->now());
    }
};

TEST_F(AgentMemoryToolsTest, GetMemoryListsTheFactsOldestFirstUnderTheirTitles) {
    EXPECT_EQ(textOf(run("getMemory", {})), "Nothing has been saved to memory.");
    memory.remember(fact(RememberedKind::goal, "Save for a van"));
    memory.remember(fact(RememberedKind::context, "We print posters"));
    EXPECT_EQ(textOf(run("getMemory", {})), "Goal: Save for a van\nAbout the business: We print posters");
}

TEST_F(AgentMemoryToolsTest, RememberProposesAShortTextAndTheCommitKeepsIt) {
    EXPECT_EQ(questionOf(run("remember", {{"text", "  "}})), "What should I remember?");
    // Exactly at the limit: 200 characters are proposed, and the same text with one more is
    // refused below.
    const std::string longest(200, 'a');
    std::string accented;
    // Counting bytes, or the 400 code points, would refuse this text; it passes because a letter
    // and its accent count as one.
    for (int i = 0; i < 200; ++i) accented += "e\u0301";  // 200 user-perceived characters, 600 bytes
    EXPECT_EQ(proposalOf(run("remember", {{"text", longest}})).summary, "Remember: " + longest);
    EXPECT_EQ(proposalOf(run("remember", {{"text", accented}})).summary, "Remember: " + accented);
    EXPECT_EQ(failureOf(run("remember", {{"text", longest + "a"}})),
              "That is too long to keep. Give me a shorter version.");
    EXPECT_EQ(failureOf(run("remember", {{"text", std::string(10'000, 'x')}})),
              "That is too long to keep. Give me a shorter version.");

    const std::string said(300, 'q');
    // The text is trimmed, the unknown kind idea becomes context, and the quote is the first 200
    // of the 300 characters the person said.
    const auto proposal = proposalOf(run("remember", {{"text", " We close in January "}, {"kind", "idea"}}, {said}));
    EXPECT_EQ(proposal.counterparty, "Memory");
    EXPECT_EQ(proposal.amount, 0);
    EXPECT_EQ(
        proposal.arguments,
        (AgentToolArguments{{"text", "We close in January"}, {"kind", "context"}, {"quote", said.substr(0, 200)}}));
    // The run step ignores case and writes the kind as goal. The commit step does not, so the GOAL
    // committed directly below falls back to context.
    EXPECT_EQ(proposalOf(run("remember", {{"text", "x"}, {"kind", "Goal"}})).arguments.at("kind"), "goal");
    EXPECT_TRUE(memory.facts().empty()) << "nothing is kept before the card is confirmed";

    EXPECT_EQ(tools.commitTool("remember", proposal.arguments, *store).value(), "Saved. I'll keep that in mind.");
    EXPECT_EQ(tools.commitTool("remember", {{"text", "Grow sales"}, {"kind", "GOAL"}}, *store).value(),
              "Saved. I'll keep that in mind.");
    ASSERT_EQ(memory.facts().size(), 2u);
    EXPECT_EQ(memory.facts()[0].text, "We close in January");
    EXPECT_EQ(memory.facts()[0].sourceQuote, said.substr(0, 200));
    EXPECT_EQ(memory.facts()[0].confirmedAt, clock->now());
    EXPECT_EQ(memory.facts()[1].kind, RememberedKind::context) << "only the exact raw value names a kind";
}

TEST_F(AgentMemoryToolsTest, ForgetPicksTheOneNoteTheWordsName) {
    const RememberedFact van = fact(RememberedKind::goal, "Save for a van");
    memory.remember(van);
    memory.remember(fact(RememberedKind::goal, "Save for a holiday"));
    // Both notes contain save, so the tool lists them and asks; van is in just one and goes
    // straight to a proposal.
    EXPECT_EQ(questionOf(run("forget", {{"match", "save"}})),
              "There is more than one. Which saved note?\nSave for a van\nSave for a holiday");
    EXPECT_EQ(failureOf(run("forget", {{"match", "Boat"}})), "There is no saved note matching Boat.");
    const auto proposal = proposalOf(run("forget", {{"match", "van"}}));
    EXPECT_EQ(proposal.summary, "Forget: Save for a van");
    EXPECT_EQ(proposal.counterparty, "Memory");
    // The id replaces the matched words, so the commit removes this very note whatever is saved in
    // between.
    EXPECT_EQ(proposal.arguments, (AgentToolArguments{{"id", van.id.text()}}));
    EXPECT_EQ(memory.facts().size(), 2u);
}

TEST_F(AgentMemoryToolsTest, ForgetRemovesTheFactOrSaysItIsGone) {
    const RememberedFact kept = fact(RememberedKind::goal, "Save for a van");
    memory.remember(kept);
    const AgentToolArguments arguments{{"id", kept.id.text()}};
    EXPECT_EQ(tools.commitTool("forget", arguments, *store).value(), "Forgotten.");
    EXPECT_TRUE(memory.facts().empty());

    // The id just removed, text that is no id and a missing id all give the same failure.
    for (const AgentToolArguments& gone : std::vector<AgentToolArguments>{arguments, {{"id", "not-an-id"}}, {}}) {
        const auto outcome = tools.commitTool("forget", gone, *store);
        // Must be fatal, because the next line reads an error that exists only on failure.
        ASSERT_FALSE(outcome) << "a note already gone is not reported as forgotten";
        EXPECT_EQ(outcome.error().message, "That note could not be found.");
    }
}

}  // namespace
}  // namespace vorstel::testing
