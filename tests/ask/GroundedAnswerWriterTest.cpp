/*
 * Tests the gate between a model's prose and the answer shown to the person. The facts are laid
 * out as text, the model's reply is judged against that text and against the facts the person
 * provided, and a reply that fails either check is replaced by the fallback. The rules are first
 * tested as plain functions on tables, then through write with a scripted Qwen reply. Recorded
 * prompts show whether the model was asked and with what.
 */
#include "AskEngineFixture.h"
#include "ask/GroundedAnswerWriter.h"
#include "ask/LocalProse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Lines = std::vector<CalculationLine>;

// Binary mode keeps line ends as stored, so the comparison is byte for byte. A file that cannot be
// opened gives an empty string, which shows up as a mismatch and not as a read error.
std::string golden(const char* name) {
    std::ifstream file(std::string(VORSTEL_TESTS_DIR) + "/ask/golden/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An extra line feed at the end of the golden file is enough to fail this.
TEST(GroundedAnswerWriter, InstructionsAreTheSevenGoldenLines) {
    EXPECT_EQ(GroundedAnswerWriter::kInstructions, golden("grounded-writer-instructions.txt"));
}

TEST(GroundedAnswerWriter, FactsTextIsTheHeadlineThenEachLine) {
    const Lines lines = {CalculationLine("Cash", "$500", FigureSource::recorded),
                         CalculationLine("Savings", "$900", FigureSource::provided)};
    // Each line becomes label, value and origin in words. Line feeds stand between the parts only,
    // so the text does not end with one.
    EXPECT_EQ(GroundedAnswerWriter::factsText("Safe to spend is $400.", lines),
              "Safe to spend is $400.\nCash: $500 \u2014 recorded\nSavings: $900 \u2014 you provided");
    // The headline line stays even when it is empty.
    EXPECT_EQ(GroundedAnswerWriter::factsText("", {lines[0]}), "\nCash: $500 \u2014 recorded");
    EXPECT_EQ(GroundedAnswerWriter::factsText("Only this.", {}), "Only this.");
}

// The source is the facts text the reply is held against. Some wording is allowed once the source
// uses it, such as "afford" or a slash, while a leading "yes" and "you can " are refused whatever
// the source says. Figures are compared as written: "$500.00" fails against "$500" though the
// value is equal.
TEST(GroundedAnswerWriter, AcceptanceTable) {
    const struct {
        const char* name;
        std::string text;
        std::string source;
        bool accepted;
    } cases[] = {
        {"plain restatement", "You have $500 in cash.", "Cash: $500", true},
        {"yes prefix, whatever the source", "  YES, you have $500.", "yes, cash is $500", false},
        {"afford new in the text", "You have $500, enough to afford it.", "Cash: $500", false},
        {"afford in the source", "The affordability check shows $500.", "Affordability check: $500", true},
        {"you can afford still refused by 'you can '", "You can afford the $500 van.", "Affordability check: $500",
         false},
        {"negative figure is no arithmetic", "Your balance is -120 and the bill is $500.", "Balance: -120\nBill: $500",
         true},
        {"slash is arithmetic", "That is $500/month.", "Cost: $500", false},
        {"slash in the source lets a slash through", "Due 05/09: $500.", "Due 05/09: $500", true},
        // Each operator is judged by itself: the date's "/" lets no "+" through.
        {"slash in the source does not let plus through", "Due 05/09: $500 + fees.", "Due 05/09: $500", false},
        {"arithmetic phrase", "That comes to $500.", "Total: $500", false},
        {"conclusion", "You have $500, which means you are covered.", "Cash: $500", false},
        {"reassurance", "You have $500, all good.", "Cash: $500", false},
        {"changed figure", "You have $500.00.", "Cash: $500", false},
        {"empty", "", "No bills coming up.", false},
        // Before, only an empty text was refused: white space passed and showed a blank answer.
        {"white space only", " \n\t ", "No bills coming up.", false},
        {"not UTF-8", "You have \xff$500.", "Cash: $500", false},
        {"a change rephrasing never made", "I've recorded the $500 payment.", "Cash: $500", false},
        {"what the books show is no claim", "Acme's $500 bill is still open.", "Acme bill: $500 open", true},
    };
    for (const auto& c : cases) {
        // The trace puts the row's name into the failure message; without it, failures would all
        // point to the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroundedAnswerWriter::accepted(c.text, c.source), c.accepted);
    }
}

// The credit must stand in the same sentence as the provided figure. "You told me about savings.
// You have $900!" splits in two, and the second half holds $900 with no credit, so it fails. The
// reverse also holds: when no fact was provided, "You said" is refused.
TEST(GroundedAnswerWriter, AttributionTable) {
    // The list is not empty; "none" holds a recorded figure but nothing the person provided.
    const Lines none = {CalculationLine("Cash", "$4,200", FigureSource::recorded)};
    const Lines nine = {CalculationLine("Cash", "$4,200", FigureSource::recorded),
                        CalculationLine("Savings", "$900", FigureSource::provided)};
    const Lines decimal = {CalculationLine("Savings", "$1,200.50", FigureSource::provided)};
    // The facts are held by reference, so the three lists must be declared before the table and
    // outlive it.
    const struct {
        const char* name;
        std::string text;
        const Lines& facts;
        bool passes;
    } cases[] = {
        {"nothing provided, nothing credited", "Your records show $4,200.", none, true},
        {"nothing provided, 'you said' refused", "You said you have $4,200.", none, false},
        {"provided figure without attribution", "You have $900 in savings.", nine, false},
        {"provided figure with attribution", "You told me you have $900 in savings.", nine, true},
        {"each sentence on its own", "You told me about savings. You have $900!", nine, false},
        {"other sentences are not examined", "You said hello. Your records show $4,200.", nine, true},
        // A full stop inside a figure ends no sentence, so the provided figure is checked whole.
        {"decimal figure without attribution", "You have $1,200.50 set aside.", decimal, false},
        {"decimal figure with attribution", "You mentioned $1,200.50 set aside.", decimal, true},
        {"line feed ends a sentence", "You told me this\n$900 is saved.", nine, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroundedAnswerWriter::attributesProvidedFigures(c.text, c.facts), c.passes);
    }
}

// Runs the whole write task to its result. The default fallback is a word that no scripted reply
// contains, so the returned text alone shows whether the reply was used.
class GroundedWriterRun : public testing::AskEngineFixture {
protected:
    std::string write(std::string question, std::string headline, Lines facts, std::string fallback = "FALLBACK") {
        return run(GroundedAnswerWriter::write(*service, std::move(question), std::move(headline), std::move(facts),
                                               std::move(fallback)));
    }
};

// The scripted reply is plain prose, so the empty prompt list is what proves the model was skipped
// and not merely overruled.
TEST_F(GroundedWriterRun, NoFactsAndNoHeadlineGiveTheFallbackWithoutAModel) {
    withQwen("You have $500.");
    EXPECT_EQ(write("cash?", "", {}), "FALLBACK");
    EXPECT_TRUE(language.qwen.prompts.empty());
}

TEST_F(GroundedWriterRun, PromptCarriesTheFactsAndTheQuestion) {
    withQwen(" You have $500 in cash. ");
    const std::string answer =
        write("how much cash?", "Cash is $500.", {CalculationLine("Cash", "$500", FigureSource::recorded)});
    EXPECT_EQ(answer, " You have $500 in cash. ");  // kept exactly as written
    // This must be an ASSERT, as the next lines index the first prompt.
    ASSERT_EQ(language.qwen.prompts.size(), 1u);
    EXPECT_EQ(language.qwen.prompts[0].system, GroundedAnswerWriter::kInstructions);
    EXPECT_EQ(language.qwen.prompts[0].user,
              "FACTS:\nCash is $500.\nCash: $500 \u2014 recorded\n\nTHE PERSON ASKED: \"how much cash?\"");
}

// Without lines, the facts block is the headline alone, and its $500 is enough to support the
// reply.
TEST_F(GroundedWriterRun, HeadlineAloneIsTheFactsText) {
    withQwen("You have $500.");
    EXPECT_EQ(write("q", "Cash is $500.", {}), "You have $500.");
    ASSERT_EQ(language.qwen.prompts.size(), 1u);
    EXPECT_EQ(language.qwen.prompts[0].user, "FACTS:\nCash is $500.\n\nTHE PERSON ASKED: \"q\"");
}

// The headline states both $900 and $500, so no row fails for an unknown figure. "You have $900
// saved." is refused only for its missing credit, because that row's facts mark the figure as
// provided.
TEST_F(GroundedWriterRun, BadRepliesGiveTheFallback) {
    const Lines provided = {CalculationLine("Savings", "$900", FigureSource::provided)};
    const struct {
        const char* name;
        // An absent reply and an empty one are separate cases: the first means the model gave
        // nothing, the second that it gave empty text.
        std::optional<std::string> reply;
        Lines facts;
    } cases[] = {
        {"no reply", std::nullopt, {}},
        {"empty", std::string(), {}},
        {"white space", std::string("   \n"), {}},
        {"not UTF-8", std::string("You have \xc3\x28 $500."), {}},
        {"verdict", std::string("Yes, you have $500."), {}},
        {"provided figure unattributed", std::string("You have $900 saved."), provided},
        {"a megabyte", "Yes, " + std::string(1 << 20, 'a') + " $500.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withQwen(c.reply);
        EXPECT_EQ(write("q", "Savings are $900 and cash is $500.", c.facts), "FALLBACK");
    }
}

TEST_F(GroundedWriterRun, RuleTierAsksNoModelAndFinishesAtOnce) {
    // Qwen unavailable: the tier order is empty.
    EXPECT_EQ(write("q", "Cash is $500.", {}), "FALLBACK");
    EXPECT_TRUE(language.qwen.prompts.empty());
}

// The walk drops only a truly empty reply; a single space gets through. Refusing blank text is
// left to the acceptance check, so a caller of LocalProse that skips that check can receive white
// space.
TEST_F(GroundedWriterRun, ProseWalkPassesOverAnEmptyReply) {
    withQwen(std::string());
    EXPECT_EQ(run(LocalProse::write(*service, "i", "p")), std::nullopt);
    withQwen(std::string(" "));
    EXPECT_EQ(run(LocalProse::write(*service, "i", "p")), std::optional<std::string>(" "));
}

}  // namespace
}  // namespace vorstel
