#pragma once
// LocalTurnReader: asks an on-device model for the unchecked reading of one chat turn
// (RawTurnReading), for the turn interpreter to verify. Every failure gives no reading, and the
// caller reads the turn by rule.
//
// read walks the model tier order, one tier at a time:
//   qwen           skipped: Qwen never reads turns
//   systemModel    when available, its guided reading within 8 seconds; nothing goes on
//   gemma4E2B      only when the order does not begin with qwen: a one-line JSON reply (the
//                  instructions + kJsonFields as system prompt, the prompt as user prompt), read
//                  by parse; nothing goes on
//   deterministic  the walk stops with no reading, whatever follows
// The end of the order gives no reading. On this platform the order is [qwen] or empty, so no
// model ever reads a turn.
//
// With VORSTEL_TRACE_READING set (any value, empty too) every JSON reply prints one line:
// "[reading] <last non-empty line of the prompt> -> <reply as received>".
//
// parse takes the text from the first "{" through the last "}" (nothing when either is missing or
// they are out of order) as one JSON object of eight keys: a text key that is missing or not a
// string is empty text, a string is trimmed; a flag is true for JSON true or a string that is
// "true" in any letter case, false otherwise. Other keys are ignored.
//
// Thread-safety: read runs on the main thread; parse and the texts are pure.

#include "language/ActiveModelTier.h"
#include "language/LanguageService.h"
#include "llm/RawTurnReading.h"
#include "platform/MainQueue.h"
#include "platform/Task.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class LocalTurnReader {
public:
    LocalTurnReader() = delete;

    static constexpr std::chrono::milliseconds kSystemModelDeadline{8'000};
    static constexpr std::string_view kTraceVariable = "VORSTEL_TRACE_READING";
    static const std::string kJsonFields;

    // What the walk reads from: the order and one reader per kind of tier.
    struct Tiers {
        std::vector<ActiveModelTier> order;
        std::function<bool()> systemModelAvailable;
        // The system model's guided reading, already held to its deadline.
        std::function<Task<std::optional<RawTurnReading>>(std::string instructions, std::string prompt,
                                                          std::stop_token stop)>
            systemReading;
        // One reply of a tier (the language service's respond).
        std::function<Task<std::optional<std::string>>(ActiveModelTier tier, std::string systemPrompt,
                                                       std::string userPrompt, std::stop_token stop)>
            respond;
        // Where a trace line goes; none: no tracing.
        std::function<void(const std::string&)> trace;
    };

    // The language service's tiers, the system model of this platform and this process's environment.
    static Tiers tiersOf(LanguageService& language, MainQueue& mainQueue);

    static bool isAvailable(const Tiers& tiers) { return !tiers.order.empty(); }
    static Task<std::optional<RawTurnReading>> read(Tiers tiers, std::string instructions, std::string prompt,
                                                    std::stop_token stop = {});
    static std::optional<RawTurnReading> parse(std::string_view reply);
    static std::string traceLine(std::string_view prompt, std::string_view reply);
};

}  // namespace vorstel
