#pragma once
// RememberedFact: one short fact the person asked the assistant to keep (a goal, a preference, or
// something about the business), kept by UserMemoryStore in "memory.json".
//
// JSON form (a stored format), keys in this order:
//   "id" UUID text, "kind" "goal"|"preference"|"context", "text" string, "sourceQuote" string (left
//   out when absent; missing or null reads as absent), "confirmedAt" date (seconds since
//   2001-01-01 00:00:00 UTC with fraction). Every key but "sourceQuote" is required; any other
//   kind text fails the fact.
//
// Thread-safety: plain values.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

enum class RememberedKind { goal, preference, context };

template <>
struct EnumRaw<RememberedKind> {
    static constexpr std::array<EnumCase<RememberedKind>, 3> cases{{
        {RememberedKind::goal, "goal"},
        {RememberedKind::preference, "preference"},
        {RememberedKind::context, "context"},
    }};
};

// The title shown for a kind: "Goal", "Preference", "About the business".
constexpr std::string_view title(RememberedKind kind) {
    switch (kind) {
        case RememberedKind::goal: return "Goal";
        case RememberedKind::preference: return "Preference";
        case RememberedKind::context: return "About the business";
    }
    return {};
}

struct RememberedFact {
    static constexpr std::string_view codingName = "RememberedFact";

    Uuid id;
    RememberedKind kind = RememberedKind::context;
    std::string text;                        // shown, and given to the model
    std::optional<std::string> sourceQuote;  // the person's words that led to it
    Date confirmedAt;

    RememberedFact() = default;
    RememberedFact(Uuid id, RememberedKind kind, std::string text, std::optional<std::string> sourceQuote,
                   Date confirmedAt)
        : id(id), kind(kind), text(std::move(text)), sourceQuote(std::move(sourceQuote)), confirmedAt(confirmedAt) {}

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("kind", kind);
        f.required("text", text);
        f.optional("sourceQuote", sourceQuote);
        f.required("confirmedAt", confirmedAt);
    }

    bool operator==(const RememberedFact&) const = default;
};

}  // namespace vorstel
