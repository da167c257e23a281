#pragma once
// StepGrammar: the contract between the agent loop and the on-device model: the system prompt,
// the grammar that holds each model reply to one JSON tool call, reading a reply back into a tool
// name and arguments, and the answer text readable in a reply still being written.
//
// The system prompt is the same for every request: a fixed text of instructions, one line per tool
// of the whole table ("payBill(supplier, amount?, number?) — <summary>", "getCurrentCash() —
// <summary>"), and last "answer(text) — reply to the person; this ends your turn".
//
// The grammar (llama.cpp's GBNF) allows exactly {"tool":"N","arguments":{…}} with optional single
// spaces, N the answer or an offered tool, and some of that tool's parameter names, each at most
// once and in the order the tool lists them, each with a JSON string or a plain decimal number. It
// does not enforce required parameters.
//
// Thread-safety: pure functions; any thread.

#include "agent/AgentTool.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ToolCall {
    std::string tool;
    AgentToolArguments arguments;
    bool operator==(const ToolCall&) const = default;
};

class StepGrammar {
public:
    // The fixed instructions that open the system prompt (ends with a line feed).
    static std::string_view instructions();
    // Instructions, one line per tool of `table` in order, and the answer line.
    static std::string systemPrompt(const std::vector<AgentTool>& table);
    // The grammar offering the answer and `offered`, in that order.
    static std::string grammar(const std::vector<AgentTool>& offered);

    // The call a reply holds: its first JSON object (firstJSONObject) must be an object with a string "tool";
    // "arguments", when an object, gives the arguments: strings as they are, numbers in their
    // textual form (120, 12.5), true as "1" and false as "0"; null, arrays and objects are left
    // out. Nothing for anything else, never an exception.
    static std::optional<ToolCall> parse(std::string_view reply);
    // The answer text readable so far in a reply still being written: the value after the first
    // "text" key of a reply that names "answer", up to its closing quote; before the quote has come,
    // only whole words (cut before the last space or line feed). "\n" becomes a line feed; any
    // other escaped character is taken literally.
    static std::optional<std::string> answerSoFar(std::string_view partial);
};

}  // namespace vorstel
