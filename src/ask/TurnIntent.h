#pragma once
// TurnIntent: what a message does in the conversation, as ConversationIntentResolver::resolve
// reads it: a new price for the what-if in progress, an amount that could be a price or the money
// available (with the question to ask back), a disputed figure (with the amount it names, if any),
// an answer to the assistant's question, a request to explain the last answer, dropping the what-if
// or the open question, or a new question.
//
// Two intents are equal when their kind and its value are equal.
//
// Thread-safety: plain values.

#include <optional>
#include <string>
#include <utility>

namespace vorstel {

struct TurnIntent {
    enum class Kind {
        updateScenario,   // amount: the new price
        ambiguous,        // question: the text to ask back
        challengeFigure,  // amount: the figure the message names, if any
        answerClarification,
        explainLastResult,
        cancelScenario,
        newRequest,
    };

    Kind kind = Kind::newRequest;
    std::optional<double> amount;
    std::string question;

    static TurnIntent updateScenario(double price) { return {Kind::updateScenario, price, {}}; }
    static TurnIntent ambiguous(std::string question) { return {Kind::ambiguous, std::nullopt, std::move(question)}; }
    static TurnIntent challengeFigure(std::optional<double> value) { return {Kind::challengeFigure, value, {}}; }
    static TurnIntent of(Kind kind) { return {kind, std::nullopt, {}}; }

    bool operator==(const TurnIntent&) const = default;
};

}  // namespace vorstel
