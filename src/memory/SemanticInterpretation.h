#pragma once
// SemanticInterpretation: the rule-based reading of one question: its kind, its intent, the
// targets it names, a complete reply for small talk and the like, and how sure the reading is.
// Made by the language service for each question and read by the router and the ask engine; it is
// never saved.
//
// Thread-safety: plain values.

#include "memory/SemanticIntent.h"

#include <optional>
#include <string>

namespace vorstel {

struct SemanticInterpretation {
    SemanticRequestType requestType = SemanticRequestType::naturalConversation;
    SemanticIntent intent = SemanticIntent::casualGreeting;
    // Answering needs figures from the books (false for small talk, clarification, out-of-scope
    // topics and a prepared invoice).
    bool needsData = false;
    std::optional<std::string> targetCategory;  // named or carried over from the last question
    std::optional<std::string> targetMerchant;  // named or carried over from the last question
    std::optional<std::string> targetContact;
    std::optional<double> targetAmount;       // only for a prepared invoice
    std::optional<std::string> targetPeriod;  // "this_month", "last_month", "near_future" or carried over
    std::optional<std::string> conversationalResponse;
    double confidence = 0;  // 0 to 1

    bool operator==(const SemanticInterpretation&) const = default;
};

}  // namespace vorstel
