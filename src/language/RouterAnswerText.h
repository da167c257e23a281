#pragma once
// The pieces the question router's answers are written from: a result of one kind with its
// calculations and confidence, a button, and a count with its noun ("1 open invoice", "6 open
// invoices"). Money in the answers is written by moneytext (kit/MoneyText.h): whole dollars in
// sentences, cents on cards.
//
// Thread-safety: pure functions; any thread.

#include "language/AgentExecutionResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel::routeranswer {

inline AgentExecutionResult make(std::string text, AgentOperationKind kind, double confidence,
                                 std::vector<std::string> calculations = {}) {
    AgentExecutionResult result;
    result.text = std::move(text);
    result.operationKind = kind;
    result.confidence = confidence;
    result.toolCallsMade = std::move(calculations);
    return result;
}

inline AgentExecutionResult readOnly(std::string text, double confidence, std::vector<std::string> calculations = {}) {
    return make(std::move(text), AgentOperationKind::readOnly, confidence, std::move(calculations));
}

inline AgentExecutionResult withButton(AgentExecutionResult result, std::string label, std::string target) {
    result.actionLabel = std::move(label);
    result.actionTarget = std::move(target);
    return result;
}

// "1 invoice", "2 invoices": the count as a whole number, the noun with "s" unless it is 1.
inline std::string counted(std::int64_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace vorstel::routeranswer
