#pragma once
// LocalVoiceParse: a model's parse of one spoken transaction, the same record whichever back end
// made it; and VoiceParseBackend, a back end that can make one.
//
// The texts are copied from the model as it wrote them, neither trimmed nor checked against any
// list: whoever takes the parse maps them (the spoken-entry parser reads `frequency` by exact
// lower-case words). A back end gives a parse only when the model heard an amount above 0.
//
// Only the operating system's own model and the Gemma runtime parse spoken entries, and neither
// exists on this platform: their back ends (SystemModel, GemmaLocalLLM) give no parse, so every
// spoken entry is read by rule.
//
// Thread-safety: parseVoice is called and resumes on the main thread.

#include "platform/Task.h"

#include <optional>
#include <string>

namespace vorstel {

struct LocalVoiceParse {
    double amount = 0;  // in the user's currency
    std::string merchant;
    std::string category;
    std::string frequency = "oneTime";
    bool isTaxDeductible = false;

    bool operator==(const LocalVoiceParse&) const = default;
};

class VoiceParseBackend {
public:
    virtual ~VoiceParseBackend() = default;
    // The model's parse of the transcript, or nothing (unavailable, failed, no amount heard).
    // Never fails outward; sets no deadline of its own.
    virtual Task<std::optional<LocalVoiceParse>> parseVoice(std::string transcript, bool isIncome) = 0;
};

}  // namespace vorstel
