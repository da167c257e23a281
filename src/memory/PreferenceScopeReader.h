#pragma once
// PreferenceScopeReader: whether a preference the person stated (a safety-buffer amount in a reply)
// holds for the case under discussion only or from now on. It looks for phrases, not meaning, in
// the lower-cased text: any scenario phrase ("this time", "for this", "just this", "for now",
// "this one", "just now") makes it `scenario`, even beside a standing phrase; otherwise any
// standing phrase ("always", "from now on", "every time", "in general", "by default", "as a rule",
// "going forward", "permanently", "all the time", "remember that") makes it `standing`; otherwise
// it is `scenario`. Phrases are found anywhere, also inside longer words.
//
// Thread-safety: a function without state.

#include <string_view>

namespace vorstel {

enum class PreferenceScope { scenario, standing };

struct PreferenceScopeReader {
    static PreferenceScope scope(std::string_view text);
};

}  // namespace vorstel
