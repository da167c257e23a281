#include "accounts/HapticsService.h"

namespace vorstel {

bool HapticsService::isHapticsEnabled() const { return settings_.boolValue(kHapticsEnabledKey).value_or(true); }

HapticIntensity HapticsService::intensity() const {
    const auto stored = settings_.textValue(kHapticIntensityKey);
    if (!stored) return HapticIntensity::standard;
    return enumFromRaw<HapticIntensity>(*stored).value_or(HapticIntensity::standard);
}

bool HapticsService::isSoundEnabled() const { return settings_.boolValue(kSoundEnabledKey).value_or(true); }

void HapticsService::tap(HapticType) const {
    // The switch is consulted as a platform with a feedback engine would; there is nothing to drive.
    static_cast<void>(isHapticsEnabled());
}

void HapticsService::selection() const { static_cast<void>(isHapticsEnabled()); }

}  // namespace vorstel
