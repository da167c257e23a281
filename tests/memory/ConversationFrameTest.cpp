/*
 * Checks the text block that describes the state of a conversation for a prompt. The block has a
 * fixed order: subject, open question, scenario if there is one, confirmed facts, then recent
 * turns if there are some. Facts and turns are each cut to the last four, and a fact is marked
 * stale when its ledger count differs from that of the frame. The whole text is compared, so a
 * changed space or line break fails a row.
 */
#include "memory/ConversationFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

// The value and the date are the same for all facts; the rows vary the label, the ledger count and
// the source.
ConfirmedFact fact(std::string label, std::int64_t count, FigureSource source = FigureSource::recorded) {
    return ConfirmedFact(std::move(label), "$100", source, count, Date{800000000});
}

template <class Change>
ConversationFrame frameWith(Change change) {
    // Starts from a default frame, so a row names just the fields it is about and can be written
    // as one expression.
    ConversationFrame frame;
    change(frame);
    return frame;
}

TEST(ConversationFrame, PromptBlocks) {
    const std::string stale = " (records have changed since \u2014 must be re-read, not reused)";
    const struct {
        const char* name;
        ConversationFrame frame;
        std::string expected;
    } cases[] = {
        {"empty", ConversationFrame{},
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS: none"},
        {"present but empty subject", frameWith([](auto& f) { f.subject = ""; }),
         "SUBJECT UNDER DISCUSSION: \nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS: none"},
        {"scenario after the question", frameWith([](auto& f) {
             // The scenario line is printed between the question and the facts, and is left out
             // when there is no summary. An unset subject prints "none", but an empty one prints
             // nothing after the colon.
             f.subject = "a van";
             f.openQuestion = "How much do you have?";
             f.scenarioSummary = "buying a van for $9,000";
         }),
         "SUBJECT UNDER DISCUSSION: a van\nQUESTION AWAITING AN ANSWER: How much do you have?\n"
         "SCENARIO IN PROGRESS: buying a van for $9,000\nCONFIRMED FACTS: none"},
        {"five facts show the last four, oldest first", frameWith([](auto& f) {
             // "one" is dropped as the oldest of five. The frame's count equals that of the facts,
             // which keeps the stale mark out of this row.
             f.facts = {fact("one", 3), fact("two", 3), fact("three", 3), fact("four", 3), fact("five", 3)};
             f.ledgerEntryCount = 3;
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS:\n"
         "  - two: $100 [recorded]\n  - three: $100 [recorded]\n  - four: $100 [recorded]\n"
         "  - five: $100 [recorded]"},
        {"a fact at 12 in a frame at 13 or 11 is stale, at 12 it is not", frameWith([](auto& f) {
             f.facts = {fact("at 12", 12)};
             f.ledgerEntryCount = 13;
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS:\n"
         "  - at 12: $100 [recorded]" +
             stale},
        {"stale the other way", frameWith([](auto& f) {
             // A lower count is stale as well: 11 against 12 means the records changed, just as 13
             // does. A test for growth alone would miss this.
             f.facts = {fact("at 12", 12)};
             f.ledgerEntryCount = 11;
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS:\n"
         "  - at 12: $100 [recorded]" +
             stale},
        {"current", frameWith([](auto& f) {
             f.facts = {fact("at 12", 12)};
             f.ledgerEntryCount = 12;
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS:\n"
         "  - at 12: $100 [recorded]"},
        {"source labels", frameWith([](auto& f) {
             // The frame's own count is not set in this row. Facts at 0 carry no stale mark, so an
             // untouched frame counts as being at 0.
             f.facts = {fact("buffer", 0, FigureSource::notSet), fact("cash", 0, FigureSource::provided)};
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS:\n"
         "  - buffer: $100 [not set]\n  - cash: $100 [you provided]"},
        {"six turns show turns three to six", frameWith([](auto& f) {
             f.recentTurns = {"you: 1", "vorstel: 2", "you: 3", "vorstel: 4", "you: 5", "vorstel: 6"};
         }),
         "SUBJECT UNDER DISCUSSION: none\nQUESTION AWAITING AN ANSWER: none\nCONFIRMED FACTS: none\nRECENT TURNS:\n"
         "  you: 3\n  vorstel: 4\n  you: 5\n  vorstel: 6"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame.promptBlock(), c.expected) << c.name;
}

}  // namespace
}  // namespace vorstel
