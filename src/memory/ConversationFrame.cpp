/*
 * Turns the frame's fields into one text block. The subject and the question are written even when
 * absent, as "none", while the scenario and the recent turns are left out when there are none.
 */
#include "memory/ConversationFrame.h"

namespace vorstel {

namespace {

constexpr std::string_view kStaleWarning = " (records have changed since \u2014 must be re-read, not reused)";

// The last `limit` elements of a list, oldest first.
template <class T>
std::size_t firstShown(const std::vector<T>& list, std::size_t limit) {
    // The size check comes first because the subtraction is unsigned and would wrap for a short
    // list: 6 elements with a limit of 4 start at index 2, 3 elements start at 0.
    return list.size() > limit ? list.size() - limit : 0;
}

}  // namespace

std::string ConversationFrame::promptBlock() const {
    std::string block = "SUBJECT UNDER DISCUSSION: ";
    block += subject ? *subject : "none";
    block += "\nQUESTION AWAITING AN ANSWER: ";
    block += openQuestion ? *openQuestion : "none";
    if (scenarioSummary) {
        block += "\nSCENARIO IN PROGRESS: ";
        block += *scenarioSummary;
    }
    if (facts.empty()) {
        block += "\nCONFIRMED FACTS: none";
    } else {
        block += "\nCONFIRMED FACTS:";
        for (std::size_t i = firstShown(facts, recentTurnLimit); i < facts.size(); ++i) {
            const ConfirmedFact& fact = facts[i];
            block += "\n  - ";
            block += fact.label;
            block += ": ";
            block += fact.value;
            block += " [";
            block += label(fact.source);
            block += "]";
            // Staleness is judged for each fact on its own, so one block can mix marked and
            // unmarked facts.
            if (fact.isStale(ledgerEntryCount)) block += kStaleWarning;
        }
    }
    if (!recentTurns.empty()) {
        block += "\nRECENT TURNS:";
        for (std::size_t i = firstShown(recentTurns, recentTurnLimit); i < recentTurns.size(); ++i) {
            block += "\n  ";
            block += recentTurns[i];
        }
    }
    return block;
}

}  // namespace vorstel
