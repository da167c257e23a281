#pragma once
// ConversationFrame: the short, fixed-shape summary of where a conversation stands, made afresh
// for each turn from the saved conversation context and thrown away after it. The turn readers
// take the subject from it, and the model reading puts its text block into the prompt. It is never
// saved and has no JSON form.
//
// Thread-safety: plain values.

#include "memory/ConfirmedFact.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

struct ConversationFrame {
    // How many recent turns, and how many facts, the text block shows (the latest ones).
    static constexpr std::size_t recentTurnLimit = 4;

    std::optional<std::string> subject;          // the subject under discussion
    std::optional<std::string> openQuestion;     // the question the assistant waits to have answered
    std::optional<std::string> scenarioSummary;  // one line on the what-if in progress
    std::vector<ConfirmedFact> facts;            // oldest first
    std::vector<std::string> recentTurns;        // oldest first, one line each
    std::int64_t ledgerEntryCount = 0;           // the books' revision now

    // The frame as lines joined by "\n", no line feed at the end:
    //   SUBJECT UNDER DISCUSSION: <subject or "none">
    //   QUESTION AWAITING AN ANSWER: <open question or "none">
    //   SCENARIO IN PROGRESS: <summary>                      only with a scenario
    //   CONFIRMED FACTS: none                                 or "CONFIRMED FACTS:" and the last
    //     - <label>: <value> [<source label>]<stale warning>  four facts, oldest first
    //   RECENT TURNS:                                         only with turns: the last four,
    //     <turn>                                              oldest first
    // A fact whose ledger count differs from the frame's carries the stale warning
    // " (records have changed since — must be re-read, not reused)".
    std::string promptBlock() const;

    bool operator==(const ConversationFrame&) const = default;
};

}  // namespace vorstel
