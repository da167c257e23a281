#pragma once
// RawTurnReading: a model's unchecked reading of one assistant turn, the same record whichever back
// end made it. The texts are the model's own, neither trimmed nor checked against the tool and
// amount-role lists: the turn interpreter verifies the reading against the conversation before
// anything uses it.
//
// Thread-safety: a plain value.

#include <string>

namespace vorstel {

struct RawTurnReading {
    std::string subject;
    std::string standaloneQuestion;
    bool abandonsSubject = false;
    bool asksAboutPreviousAnswer = false;
    bool asksWhetherToSpend = false;
    bool revisesAnEarlierFigure = false;
    std::string tool;
    std::string amountRole;

    bool operator==(const RawTurnReading&) const = default;
};

}  // namespace vorstel
