#include "ask/LocalProse.h"

namespace vorstel {

Task<std::optional<std::string>> LocalProse::write(LanguageService& language, std::string instructions,
                                                   std::string prompt, std::stop_token stop) {
    for (ActiveModelTier tier : language.modelTierOrder()) {
        if (tier == ActiveModelTier::deterministic) continue;
        if (stop.stop_requested()) co_return std::nullopt;
        std::optional<std::string> reply =
            co_await language.respond(tier, std::string(instructions), std::string(prompt), stop);
        if (reply && !reply->empty()) co_return reply;
    }
    co_return std::nullopt;
}

}  // namespace vorstel
