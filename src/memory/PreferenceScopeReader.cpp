/*
 * Lower-cases the text once and tries two phrase tables in turn; the first hit decides, and no hit
 * gives the narrower scope.
 */
#include "memory/PreferenceScopeReader.h"

#include "kit/Text.h"

#include <array>
#include <string>

namespace vorstel {

namespace {

// Keep entries lower-case and the size exact: a spare slot would be an empty phrase, found in
// every text.
constexpr std::array<std::string_view, 6> kScenarioPhrases{"this time", "for this", "just this",
                                                           "for now",   "this one", "just now"};
constexpr std::array<std::string_view, 10> kStandingPhrases{
    "always",    "from now on",   "every time",  "in general",   "by default",
    "as a rule", "going forward", "permanently", "all the time", "remember that"};

template <std::size_t N>
bool containsAny(const std::string& text, const std::array<std::string_view, N>& phrases) {
    for (auto phrase : phrases)
        if (text.find(phrase) != std::string::npos) return true;
    return false;
}

}  // namespace

PreferenceScope PreferenceScopeReader::scope(std::string_view text) {
    const std::string lowered = text::lowercased(text);
    // Must come before the standing test: "always 500, but this time 800" holds both kinds and
    // gives scenario.
    if (containsAny(lowered, kScenarioPhrases)) return PreferenceScope::scenario;
    if (containsAny(lowered, kStandingPhrases)) return PreferenceScope::standing;
    return PreferenceScope::scenario;
}

}  // namespace vorstel
