#pragma once
// DeterministicReading: the rule-based reading of a turn, from the message and the conversation
// frame, with the tests of ConversationIntentResolver:
//   subject                  the message's own subject; else none when it abandons the subject;
//                            else the frame's subject
//   standaloneQuestion       the message with the frame's subject put into a referring follow-up
//   abandonsSubject          an abandon word or phrase ("stop" and "leave it" only say stop)
//   asksAboutPreviousAnswer  an explanation request or a disputed figure
//   asksWhetherToSpend       a spending or what-if question
//   revisesAnEarlierFigure   "actually", "no wait", "i meant", "make it", "sorry"
//   proposedTool, amountRole none: rules propose no calculation and give amounts no role
//   source                   deterministic
// The model reading falls back to it whenever it is not used or fails.
//
// Thread-safety: a pure function; any thread.

#include "ask/TurnReading.h"
#include "memory/ConversationFrame.h"

#include <string_view>

namespace vorstel {

class DeterministicReading {
public:
    static TurnReading read(std::string_view message, const ConversationFrame& frame);
};

}  // namespace vorstel
