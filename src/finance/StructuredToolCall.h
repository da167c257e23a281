#pragma once
// StructuredToolCall: one call of a named calculation, with its arguments as text.
//
// Every argument value is text, numbers included ("30", "12.50"); the schemas and the executor
// read numbers from it. An empty map means no arguments.
//
// JSON form (a stored format: saved conversations keep a what-if call and held-back calls):
//   {"tool": "<raw tool name>", "arguments": {"name": "text", ...}}
// Both keys are required (an empty "arguments" object is an empty map); an argument value that is
// not a string, or a tool text that is no raw tool name, fails the whole call. A model's reply is
// not read with this decoder but with ToolSchemas::parseToolCall, which is more tolerant.
//
// Two calls are equal when the tools are equal and the maps hold the same keys with the same
// values, byte for byte (letter case counts; the order the arguments were written in does not).
//
// Thread-safety: plain values.

#include "finance/ToolName.h"
#include "kit/JsonCoding.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

using ToolArguments = std::map<std::string, std::string>;

struct StructuredToolCall {
    static constexpr std::string_view codingName = "StructuredToolCall";

    ToolName tool = ToolName::getSafeToSpend;
    ToolArguments arguments;

    StructuredToolCall() = default;
    StructuredToolCall(ToolName tool, ToolArguments arguments) : tool(tool), arguments(std::move(arguments)) {}

    template <class Fields>
    void coding(Fields& f) {
        f.required("tool", tool);
        f.required("arguments", arguments);
    }

    bool operator==(const StructuredToolCall&) const = default;
};

}  // namespace vorstel
