#pragma once
// TurnReading: how one chat message is read against the conversation: what it is about, the
// message rewritten to stand alone, whether it drops the subject, asks about the last answer, asks
// whether to spend or corrects an earlier figure, the calculation that answers it and what an
// amount in it refers to. Made by rule (DeterministicReading) or by a verified model reading, and
// used by the ask engine's turn. Never saved.
//
// Thread-safety: plain values.

#include "finance/AmountClaim.h"
#include "finance/ToolName.h"
#include "kit/EnumRaw.h"

#include <array>
#include <optional>
#include <string>

namespace vorstel {

struct TurnReading {
    enum class Source { model, deterministic };

    std::optional<std::string> subject;  // the thing under discussion after this message ("car")
    std::string standaloneQuestion;      // the message rewritten to stand alone, or the message itself
    bool abandonsSubject = false;        // "forget it", "scrap that"
    bool asksAboutPreviousAnswer = false;
    bool asksWhetherToSpend = false;
    bool revisesAnEarlierFigure = false;   // "actually 6k"
    std::optional<ToolName> proposedTool;  // the calculation that answers the message
    std::optional<AmountRole> amountRole;  // what an amount typed in the message refers to
    Source source = Source::deterministic;

    bool operator==(const TurnReading&) const = default;
};

template <>
struct EnumRaw<TurnReading::Source> {
    static constexpr std::array<EnumCase<TurnReading::Source>, 2> cases{{
        {TurnReading::Source::model, "model"},
        {TurnReading::Source::deterministic, "deterministic"},
    }};
};

}  // namespace vorstel
