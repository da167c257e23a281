#pragma once
// From an orb's state, size and elapsed time to the frame it draws and the greys it draws it in.
// Free of the window: the painted orb item calls these once per repaint.

#include "orb/OrbFrame.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::orb {

// What the assistant is doing; the order is the Lab's order and the index of the mode table.
enum class OrbState { Working, Searching, Solving, Listening, Connecting, Weaving, Composing, Breathing, Shaping };

// Which ink the dots take: `Dark` draws light ink for a dark background, `Light` dark ink for a light
// one, `Auto` follows the desktop's colour scheme.
enum class OrbTheme { Auto, Dark, Light };

inline constexpr std::array<OrbState, kOrbModeCount> kOrbStates = {
    OrbState::Working, OrbState::Searching, OrbState::Solving,   OrbState::Listening, OrbState::Connecting,
    OrbState::Weaving, OrbState::Composing, OrbState::Breathing, OrbState::Shaping};

// "working", "searching", …
std::string_view orbStateRawValue(OrbState state);
// The state of a raw value, or none for any other text (case-sensitive).
std::optional<OrbState> orbStateFromRawValue(std::string_view raw);
// "Working…", …; `Breathing` reads "Thinking…". Each ends in the one character U+2026.
std::string_view orbStateLabel(OrbState state);
OrbMode orbStateMode(OrbState state);

std::optional<OrbTheme> orbThemeFromName(std::string_view name);

// Orbs of at most 32 points use the small presets.
bool orbIsInline(double size);

// The elapsed pace a frame is drawn at: a still pose (0.5) under reduce motion, otherwise the seconds
// since the orb appeared times the preset's and the caller's speed.
double orbElapsedPace(const OrbPreset& preset, double seconds, double speed, bool reduceMotion);

// The frame of `state` on a canvas of side `size` at pace `t`; nothing for a side not above 0.
OrbFrame orbComputeFrame(OrbState state, double size, double t);

// Whether the ink is light: a dark theme, or `Auto` on a dark desktop.
bool orbIsDark(OrbTheme theme, bool systemDark);

// The grey level (0 black, 1 white) of an ink value: clamped to [0, 1] (not a number counts as 0),
// then turned over on a dark background.
double orbInkLevel(double white, bool isDark);

}  // namespace vorstel::orb
