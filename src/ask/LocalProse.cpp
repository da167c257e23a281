/*
 * Asks the service's tiers in turn for text and hands back the first usable reply. write is a thin
 * entry to firstReply that refuses empty replies.
 */
#include "ask/LocalProse.h"

#include <utility>

namespace vorstel {

Task<std::optional<std::string>> LocalProse::write(LanguageService& language, std::string instructions,
                                                   std::string prompt, std::stop_token stop) {
    // Returns the walk's own task; the strings move into that coroutine, while the language
    // service stays a reference and must outlive the task.
    return firstReply(language, std::move(instructions), std::move(prompt), false, std::move(stop));
}

Task<std::optional<std::string>> LocalProse::firstReply(LanguageService& language, std::string systemPrompt,
                                                        std::string userPrompt, bool takesEmpty, std::stop_token stop) {
    for (ActiveModelTier tier : language.modelTierOrder()) {
        if (tier == ActiveModelTier::deterministic) continue;
        if (stop.stop_requested()) co_return std::nullopt;
        // Each tier gets fresh copies of both prompts, since a later tier may need them again.
        std::optional<std::string> reply =
            co_await language.respond(tier, std::string(systemPrompt), std::string(userPrompt), stop);
        if (reply && (takesEmpty || !reply->empty())) co_return reply;
    }
    co_return std::nullopt;
}

}  // namespace vorstel
