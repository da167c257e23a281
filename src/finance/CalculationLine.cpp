/*
 * Joins a row's label, value, source wording and optional note into one line of display text.
 */
#include "finance/CalculationLine.h"

#include <utility>

namespace vorstel {

std::string_view label(FigureSource source) {
    switch (source) {
        case FigureSource::recorded: return "recorded";
        case FigureSource::provided: return "you provided";
        case FigureSource::estimated: return "estimated";
        case FigureSource::projected: return "projected";
        case FigureSource::notSet: return "not set";
    }
    return {};
}

CalculationLine::CalculationLine(std::string label, std::string value, FigureSource source,
                                 std::optional<std::string> note)
    : label(std::move(label)), value(std::move(value)), source(source), note(std::move(note)) {}

std::string CalculationLine::line() const {
    std::string text = label;
    if (source == FigureSource::notSet) {
        text += ": not set";
    } else {
        text += ": ";
        text += value;
        // The escape is an em dash: label "Rent", value "$50" and source recorded give "Rent: $50
        // — recorded".
        text += " \u2014 ";
        // Qualified because inside the class the member `label` hides the free function of the
        // same name.
        text += vorstel::label(source);
    }
    if (note) {
        text += " (";
        text += *note;
        text += ")";
    }
    return text;
}

}  // namespace vorstel
