/*
 * Picks the preset and the generator for a state and converts between states, names, themes and
 * grey levels. The pace from orbElapsedPace is the `t` of orbComputeFrame, and the answer of
 * orbIsDark is what orbInkLevel needs to turn a dot's or line's `white` into a grey. A state's
 * numeric value is both the index into the text table and, by a cast, its OrbMode, so these orders
 * must stay the same.
 */
#include "orb/OrbPipeline.h"

#include "orb/OrbEngine.h"

#include <algorithm>
#include <cmath>

namespace vorstel::orb {
namespace {

struct StateText {
    std::string_view raw;
    std::string_view label;
};

// Rows follow OrbState's order. A missing row would still compile and leave the last state with
// empty texts.
constexpr std::array<StateText, kOrbModeCount> kStateTexts = {{
    {"working", "Working\u2026"},
    {"searching", "Searching\u2026"},
    {"solving", "Solving\u2026"},
    {"listening", "Listening\u2026"},
    {"connecting", "Connecting\u2026"},
    {"weaving", "Weaving\u2026"},
    {"composing", "Composing\u2026"},
    {"breathing", "Thinking\u2026"},
    {"shaping", "Shaping\u2026"},
}};

const StateText& textsOf(OrbState state) { return kStateTexts.at(static_cast<std::size_t>(state)); }

}  // namespace

std::string_view orbStateRawValue(OrbState state) { return textsOf(state).raw; }

std::optional<OrbState> orbStateFromRawValue(std::string_view raw) {
    for (OrbState state : kOrbStates) {
        if (textsOf(state).raw == raw) return state;
    }
    return std::nullopt;
}

std::string_view orbStateLabel(OrbState state) { return textsOf(state).label; }

// Holds only while both enums list the same names in the same order; an entry added to one alone
// would shift the later states to wrong presets.
OrbMode orbStateMode(OrbState state) { return static_cast<OrbMode>(static_cast<int>(state)); }

std::optional<OrbTheme> orbThemeFromName(std::string_view name) {
    if (name == "auto") return OrbTheme::Auto;
    if (name == "dark") return OrbTheme::Dark;
    if (name == "light") return OrbTheme::Light;
    return std::nullopt;
}

bool orbIsInline(double size) { return size <= 32; }

double orbElapsedPace(const OrbPreset& preset, double seconds, double speed, bool reduceMotion) {
    // Returned before `seconds` is used, so the pose stays the same however long the orb is shown.
    if (reduceMotion) return 0.5;
    const double pace = (preset.speed * seconds) * speed;
    // An overflowing or NaN product falls back to pace 0.
    return std::isfinite(pace) ? pace : 0;
}

OrbFrame orbComputeFrame(OrbState state, double size, double t) {
    // The negated test also turns away NaN, which `size <= 0` would let through.
    if (!(size > 0) || !std::isfinite(size)) return {};
    const bool small = orbIsInline(size);
    const OrbPreset preset = resolvePreset(orbStateMode(state), small);
    const double count = preset.count;
    const double dot = preset.size;
    switch (state) {
        case OrbState::Working: return engine::frameOrbits(size, t, count, dot);
        // The size class picks some factors here besides the preset, so tuning the small look can
        // involve both places.
        case OrbState::Searching: return engine::frameGlobe(size, t, count, dot, small ? 5.702 : 5.396, 0.45);
        case OrbState::Solving: return engine::frameRubik(size, t, count, dot);
        case OrbState::Listening: return engine::frameWave(size, t, count, dot);
        case OrbState::Connecting: return engine::frameWeb(size, t, count, dot);
        case OrbState::Weaving: return engine::frameBraid(size, t, count, dot);
        case OrbState::Composing: return engine::frameRibbon(size, t, count, dot, false, 1, small ? 4.94 : 3.9);
        case OrbState::Breathing:
            return engine::frameRibbon(size, t, count, dot, true, small ? 0.565 : 0.368, small ? 3.968 : 3.627);
        case OrbState::Shaping: return engine::frameMorph(size, t, count, dot);
    }
    // The switch covers all nine states, and a value outside them has already made the preset
    // lookup throw.
    return {};
}

bool orbIsDark(OrbTheme theme, bool systemDark) {
    switch (theme) {
        case OrbTheme::Dark: return true;
        case OrbTheme::Light: return false;
        case OrbTheme::Auto: break;
    }
    return systemDark;
}

double orbInkLevel(double white, bool isDark) {
    // NaN is tested first because clamp would pass it on. On a dark background 0.2 becomes 0.8.
    const double level = std::isnan(white) ? 0 : std::clamp(white, 0.0, 1.0);
    return isDark ? 1 - level : level;
}

}  // namespace vorstel::orb
