#pragma once
// HapticsService: the person's feedback preferences and the feedback calls that controls make on
// a press, on a change of choice and after an action. This platform has no haptic engine or
// feedback chime, so every call returns at once with no effect; the preferences are still real
// settings that the settings screen edits and this service reads afresh on every call.
//
// Settings read (standard settings; the settings screen is their only writer):
//   vorstel_haptics_enabled     bool, true when absent
//   vorstel_haptic_intensity    text, a HapticIntensity raw value; "Standard" when absent or unknown
//   vorstel_sound_enabled       bool, true when absent
//   vorstel_haptic_keypad, vorstel_haptic_voice, vorstel_sound_voice_chime
//                               bool, true when absent; read by the settings screen only
//
// Thread-safety: main thread, like its callers.

#include "kit/EnumRaw.h"
#include "platform/Settings.h"

#include <array>
#include <string_view>

namespace vorstel {

enum class HapticType { light, medium, heavy, success, warning, error, selection };

enum class HapticIntensity { subtle, standard, firm };

template <>
struct EnumRaw<HapticIntensity> {
    static constexpr std::array<EnumCase<HapticIntensity>, 3> cases{{
        {HapticIntensity::subtle, "Subtle"},
        {HapticIntensity::standard, "Standard"},
        {HapticIntensity::firm, "Firm"},
    }};
};

class HapticsService {
public:
    static constexpr std::string_view kHapticsEnabledKey = "vorstel_haptics_enabled";
    static constexpr std::string_view kHapticIntensityKey = "vorstel_haptic_intensity";
    static constexpr std::string_view kSoundEnabledKey = "vorstel_sound_enabled";
    static constexpr std::string_view kHapticKeypadKey = "vorstel_haptic_keypad";
    static constexpr std::string_view kHapticVoiceKey = "vorstel_haptic_voice";
    static constexpr std::string_view kSoundVoiceChimeKey = "vorstel_sound_voice_chime";

    explicit HapticsService(const Settings& settings) : settings_(settings) {}

    bool isHapticsEnabled() const;
    // The stored text compared exactly with the raw values; anything else is `standard`.
    HapticIntensity intensity() const;
    bool isSoundEnabled() const;

    // Read the haptics switch and return: no feedback exists on this platform, on or off.
    void tap(HapticType type) const;
    void selection() const;
    // Returns at once; reads no setting.
    void playChime() const {}

private:
    const Settings& settings_;
};

}  // namespace vorstel
