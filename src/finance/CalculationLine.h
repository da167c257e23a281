#pragma once
// CalculationLine: one shown row of a calculated answer, with FigureSource telling where its
// figure came from. The financial calculations make lines; the assistant shows them, quotes their
// text form as evidence and keeps them with saved conversations.
//
// JSON form (a stored format, inside saved conversations):
//   {"label": text, "value": text, "source": "recorded"|"provided"|"estimated"|"projected"|"notSet",
//    "note": text}          "note" left out when absent; missing or null reads as absent.
// Every other key is required; a source text outside the table fails the line.
//
// Thread-safety: plain values.

#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

enum class FigureSource { recorded, provided, estimated, projected, notSet };

template <>
struct EnumRaw<FigureSource> {
    static constexpr std::array<EnumCase<FigureSource>, 5> cases{{
        {FigureSource::recorded, "recorded"},
        {FigureSource::provided, "provided"},
        {FigureSource::estimated, "estimated"},
        {FigureSource::projected, "projected"},
        {FigureSource::notSet, "notSet"},
    }};
};

// The shown text of a source: "recorded", "you provided", "estimated", "projected", "not set".
std::string_view label(FigureSource source);

struct CalculationLine {
    static constexpr std::string_view codingName = "CalculationLine";

    std::string label;
    std::string value;  // already formatted for display
    FigureSource source = FigureSource::recorded;
    std::optional<std::string> note;

    CalculationLine() = default;
    CalculationLine(std::string label, std::string value, FigureSource source,
                    std::optional<std::string> note = std::nullopt);

    // In a list, a row is identified by its label.
    const std::string& id() const { return label; }

    // "label: value — source label", or "label: not set" for an unset figure (its value is not
    // shown); either followed by " (note)" when a note is present, even an empty one.
    std::string line() const;

    template <class Fields>
    void coding(Fields& f) {
        f.required("label", label);
        f.required("value", value);
        f.required("source", source);
        f.optional("note", note);
    }

    bool operator==(const CalculationLine&) const = default;
};

}  // namespace vorstel
