#pragma once
// TurnInterpreter: reads one chat turn against the conversation frame, by model when a model tier
// reads turns (LocalTurnReader) and by rule (DeterministicReading) otherwise. A model's reading is
// never taken as it stands: `verified` holds each part against the frame and the person's words
// and repairs what they do not bear out.
//
// verified, part by part:
//   subject      trimmed, lower-cased, letters and spaces only; unusable when empty, "none" or
//                over 24 characters; grounded when one of its words is in the lower-cased
//                message; reduced to its last word ("office rent" -> "rent"). Unusable: the
//                frame's subject. Ungrounded: the frame's subject, else the reduced one. Grounded:
//                the reduced one.
//   standalone   the model's rewrite, trimmed; the message itself when the rewrite is empty, when
//                the message holds none of the reference words (it, that, this, then, so, and,
//                still, same, about) or when the rewrite holds a numeric character the message
//                does not
//   tool         the exact case name, else none
//   amountRole   only with a stated amount: the exact role name, else none
//   asksWhetherToSpend  the model's flag, never for a message beginning "how much"
//   other flags  the model's; source model
//
// Thread-safety: read on the main thread; verified is pure.

#include "ask/LocalTurnReader.h"
#include "ask/TurnReading.h"
#include "llm/RawTurnReading.h"
#include "memory/ConversationFrame.h"
#include "platform/Task.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vorstel {

class TurnInterpreter {
public:
    TurnInterpreter() = delete;

    static constexpr std::size_t kLongestSubject = 24;
    static const std::string kInstructions;

    static Task<TurnReading> read(LocalTurnReader::Tiers tiers, std::string message, ConversationFrame frame,
                                  std::optional<double> statedAmount, std::stop_token stop = {});
    // The user prompt of the model reading: the frame's block and the message as typed.
    static std::string prompt(std::string_view message, const ConversationFrame& frame);
    static TurnReading verified(const RawTurnReading& raw, std::string_view message, const ConversationFrame& frame,
                                std::optional<double> statedAmount);
};

}  // namespace vorstel
