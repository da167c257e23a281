#pragma once
// PendingToolCall: a call that cannot run until the person answers the assistant's question.
//
// JSON form (a stored format, inside the saved conversation context), keys in this order:
//   "call" StructuredToolCall, "kind" PendingQuestion raw text, "awaiting" text,
//   "claimedFunds" number (left out when absent; missing or null reads as absent).
// The first three are required.
//
// Equality compares all four fields; an absent `claimedFunds` equals only another absent one (so
// a claimed 0 differs from none).
//
// Thread-safety: plain values.

#include "finance/PendingQuestion.h"
#include "finance/StructuredToolCall.h"
#include "kit/JsonCoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

struct PendingToolCall {
    static constexpr std::string_view codingName = "PendingToolCall";

    StructuredToolCall call;  // the arguments known so far
    PendingQuestion kind = PendingQuestion::argument;
    std::string awaiting;                // the argument the answer fills ("amount", "hypotheticalExpense")
    std::optional<double> claimedFunds;  // the available money the person already stated

    PendingToolCall() = default;
    PendingToolCall(StructuredToolCall call, PendingQuestion kind, std::string awaiting,
                    std::optional<double> claimedFunds)
        : call(std::move(call)), kind(kind), awaiting(std::move(awaiting)), claimedFunds(claimedFunds) {}

    template <class Fields>
    void coding(Fields& f) {
        f.required("call", call);
        f.required("kind", kind);
        f.required("awaiting", awaiting);
        f.optional("claimedFunds", claimedFunds);
    }

    bool operator==(const PendingToolCall&) const = default;
};

}  // namespace vorstel
