#pragma once
// PendingQuestion: what the assistant asked the person about a call it holds back. Stored in saved
// conversations as its raw text (equal to the case name); reading is exact.
//
// Thread-safety: plain values.

#include "kit/EnumRaw.h"

#include <array>

namespace vorstel {

enum class PendingQuestion {
    argument,        // a value for the argument named in `awaiting`, which the call lacks
    outsideSavings,  // whether a stated available amount includes savings kept outside the books
    bufferChoice,    // how much the person wants to keep untouched
    amountMeaning,   // whether a stated amount is what they have or what something costs
};

template <>
struct EnumRaw<PendingQuestion> {
    static constexpr std::array<EnumCase<PendingQuestion>, 4> cases{{
        {PendingQuestion::argument, "argument"},
        {PendingQuestion::outsideSavings, "outsideSavings"},
        {PendingQuestion::bufferChoice, "bufferChoice"},
        {PendingQuestion::amountMeaning, "amountMeaning"},
    }};
};

}  // namespace vorstel
