#include "language/LanguageService.h"

#include "llm/ModelDeadline.h"

namespace vorstel {

LanguageService::LanguageService(Services services)
    : settings_(services.settings), mainQueue_(services.mainQueue), qwen_(services.qwen) {
    detectDeviceCapability();
}

void LanguageService::detectDeviceCapability() {
    // A preference only matters for Qwen, and only while Qwen can run; it then decides the same way
    // the next rule would, so the two rules read as one. The operating-system model and Gemma have
    // no back end here, so their rules never apply.
    if (qwen_.isAvailable()) {
        capabilityLevel_ = AICapabilityLevel::standard;
        activeModelTier_ = ActiveModelTier::qwen;
        return;
    }
    capabilityLevel_ = AICapabilityLevel::light;
    activeModelTier_ = ActiveModelTier::deterministic;
}

std::optional<ActiveModelTier> LanguageService::preferredModelTier() const {
    const std::optional<std::string> stored = settings_.textValue(kPreferredTierKey);
    if (!stored) return std::nullopt;
    return enumFromRaw<ActiveModelTier>(*stored);
}

void LanguageService::setPreferredModelTier(std::optional<ActiveModelTier> tier) {
    if (tier) {
        settings_.setText(kPreferredTierKey, std::string(rawValue(*tier)));
    } else {
        settings_.remove(kPreferredTierKey);
    }
    detectDeviceCapability();
}

std::vector<ActiveModelTier> LanguageService::modelTierOrder() const {
    // The availability is asked again: a model file deleted since detection is not offered.
    if (activeModelTier_ == ActiveModelTier::qwen && qwen_.isAvailable()) return {ActiveModelTier::qwen};
    return {};
}

bool LanguageService::isUsable(ActiveModelTier tier) const {
    switch (tier) {
        case ActiveModelTier::qwen: return qwen_.isAvailable();
        case ActiveModelTier::systemModel:
        case ActiveModelTier::gemma4E2B: return false;
        case ActiveModelTier::deterministic: return true;
    }
    return false;
}

Task<std::optional<std::string>> LanguageService::respond(ActiveModelTier tier, std::string systemPrompt,
                                                          std::string userPrompt, std::stop_token stop) {
    if (tier != ActiveModelTier::qwen) co_return std::nullopt;
    LocalModelBackend& qwen = qwen_;
    auto ask = [&](std::stop_token modelStop) {
        return qwen.respond(std::move(systemPrompt), std::move(userPrompt), modelStop);
    };
    std::optional<std::string> reply = co_await withModelDeadline(mainQueue_, kQwenReplyDeadline, ask, stop);
    co_return reply;
}

}  // namespace vorstel
