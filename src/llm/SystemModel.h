#pragma once
// SystemModel: the back end for the operating system's own language model. Linux has no such model,
// so the back end is never available and every generating call (a plain reply, a spoken-transaction
// parse, a turn reading) gives nothing at once without doing any work; callers answer by rule. The
// settings show unavailabilityReason.
//
// Thread-safety: every member is called on the main thread.

#include "llm/LocalVoiceParse.h"
#include "llm/RawTurnReading.h"
#include "platform/Task.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class SystemModel final : public VoiceParseBackend {
public:
    static constexpr std::string_view kUnavailableReason =
        "This computer's operating system has no built-in "
        "language model for the assistant to use.";

    bool isAvailable() const { return false; }
    // A sentence for the person, or nothing when the model can be used.
    std::optional<std::string> unavailabilityReason() const { return std::string(kUnavailableReason); }

    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt);
    Task<std::optional<LocalVoiceParse>> parseVoice(std::string transcript, bool isIncome) override;
    Task<std::optional<RawTurnReading>> readTurn(std::string instructions, std::string prompt);
};

}  // namespace vorstel
