#pragma once
// GemmaLocalLLM: the back end for the Gemma 4 E2B model (the file "gemma-4-E2B-it.litertlm"). Its
// runtime does not exist on this platform, so the back end is never available, whatever the state of
// its model file, and every generating call gives nothing at once without doing any work. The
// settings show unavailabilityReason.
//
// What does not need the runtime is built in full: readVoiceReply, the reading of the model's reply
// to a spoken transaction. The reply should be one JSON object (firstJSONObject cuts it out of any
// prose around it) with the keys
//   amount (number, required), merchant, category, frequency (strings), isTaxDeductible (boolean)
// where other keys are ignored, a null counts as a missing key and a present key of the wrong type
// makes the whole object unreadable. A parse needs a finite amount above 0; missing texts are empty,
// a missing frequency is "oneTime" and the texts are copied as the model wrote them (a frequency
// outside the five known words is kept: whoever takes the parse maps it).
//
// Thread-safety: the members are called on the main thread; readVoiceReply on any.

#include "llm/LocalVoiceParse.h"
#include "platform/Task.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class GemmaLocalLLM final : public VoiceParseBackend {
public:
    static constexpr std::string_view kUnavailableReason =
        "The Gemma model can't run on this computer: this version "
        "has no runtime for it.";

    bool isAvailable() const { return false; }
    // A sentence for the person, or nothing when the model can be used.
    std::optional<std::string> unavailabilityReason() const { return std::string(kUnavailableReason); }

    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt);
    Task<std::optional<LocalVoiceParse>> parseVoice(std::string transcript, bool isIncome) override;
    // Frees the engine; there is none here.
    void unload() {}

    // The parse in a reply to a spoken transaction, or nothing (no object, an unreadable object, no
    // amount above 0).
    static std::optional<LocalVoiceParse> readVoiceReply(std::string_view reply);
};

}  // namespace vorstel
