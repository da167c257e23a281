#pragma once
// LocalProse: one piece of prose from the on-device models, for a system instruction and a prompt.
// It walks the language service's model tiers in order (on this platform the Qwen tier alone, or
// none) and gives the first reply that has at least one character; a tier that gives nothing, runs
// past its deadline (the service's tier reply holds it) or answers with an empty text is passed
// over, and the deterministic tier is skipped. An empty order, or every tier passed over, gives
// nothing, at once and without a model call when the order is empty.
//
// Thread-safety: main thread, like the language service's tier replies.

#include "language/LanguageService.h"
#include "platform/Task.h"

#include <optional>
#include <stop_token>
#include <string>

namespace vorstel {

class LocalProse {
public:
    LocalProse() = delete;

    static Task<std::optional<std::string>> write(LanguageService& language, std::string instructions,
                                                  std::string prompt, std::stop_token stop = {});

    // The walk itself: the first reply of a tier, an empty one included when `takesEmpty` (tool
    // selection reads even an empty reply as the model's answer), or nothing.
    static Task<std::optional<std::string>> firstReply(LanguageService& language, std::string systemPrompt,
                                                       std::string userPrompt, bool takesEmpty,
                                                       std::stop_token stop = {});
};

}  // namespace vorstel
