#pragma once
// BillSuggestion: what a bill's text suggests for the bill form: supplier, number, date, total and
// GST. The person sees these filled in and may change every one.
//
// Plain value.

#include "kit/Date.h"

#include <optional>
#include <string>

namespace vorstel {

struct BillSuggestion {
    std::optional<std::string> supplier;
    std::optional<std::string> number;
    std::optional<Date> date;
    std::optional<double> total;
    std::optional<double> gst;
    std::optional<double> net;  // the subtotal, or total without GST, the bill states
    // When the stated subtotal and GST do not add up to the stated total: the sentence with the
    // figures seen ("The bill's figures don't add up: subtotal 330.00 and GST 33.00 make 363.00, but
    // its total is 360.00. Check them before saving.").
    std::optional<std::string> figuresNote;

    // Nothing worth filling in: a GST figure alone does not make a bill.
    bool isEmpty() const { return !supplier && !number && !date && !total; }

    bool operator==(const BillSuggestion&) const = default;
};

}  // namespace vorstel
