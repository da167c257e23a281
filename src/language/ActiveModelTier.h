#pragma once
// ActiveModelTier: which on-device language model the assistant may use, and AICapabilityLevel,
// the coarse level shown with it. Both are stored and shown as their raw value text: the raw values
// never change (a stored preference holds one), whatever model file a tier runs on.
//
//   case           raw value                 short label
//   qwen           "Qwen3.5 9B"              "Qwen"
//   systemModel    "Apple Intelligence"      "Apple"     the operating system's own model
//   gemma4E2B      "Gemma 4 E2B (LiteRT)"    "Gemma 4"
//   deterministic  "Deterministic Fallback"  "Basic"     no model: callers use their rules
//
// Whether a tier can run here is the language service's question (LanguageService::isUsable).

#include "kit/EnumRaw.h"

#include <array>
#include <string_view>

namespace vorstel {

enum class ActiveModelTier { qwen, systemModel, gemma4E2B, deterministic };

template <>
struct EnumRaw<ActiveModelTier> {
    static constexpr std::array<EnumCase<ActiveModelTier>, 4> cases{{
        {ActiveModelTier::qwen, "Qwen3.5 9B"},
        {ActiveModelTier::systemModel, "Apple Intelligence"},
        {ActiveModelTier::gemma4E2B, "Gemma 4 E2B (LiteRT)"},
        {ActiveModelTier::deterministic, "Deterministic Fallback"},
    }};
};

constexpr std::string_view shortLabel(ActiveModelTier tier) {
    switch (tier) {
        case ActiveModelTier::qwen: return "Qwen";
        case ActiveModelTier::systemModel: return "Apple";
        case ActiveModelTier::gemma4E2B: return "Gemma 4";
        case ActiveModelTier::deterministic: return "Basic";
    }
    return {};
}

// `light` goes with the deterministic tier and `standard` with any model tier; `unavailable` is a
// stored value that is never set.
enum class AICapabilityLevel { light, standard, unavailable };

template <>
struct EnumRaw<AICapabilityLevel> {
    static constexpr std::array<EnumCase<AICapabilityLevel>, 3> cases{{
        {AICapabilityLevel::light, "LIGHT"},
        {AICapabilityLevel::standard, "STANDARD"},
        {AICapabilityLevel::unavailable, "UNAVAILABLE"},
    }};
};

}  // namespace vorstel
