/*
 * Turns a failed regex build into an error log line and an empty optional, so callers check one
 * optional instead of an error value.
 */
#include "language/LanguagePattern.h"

#include "kit/Log.h"

namespace vorstel {

std::optional<Regex> compileLanguagePattern(std::string_view pattern, Regex::Options options) {
    auto compiled = Regex::make(pattern, options);
    if (!compiled) {
        log::error("[LanguageService]", "pattern /{}/ does not build: {}", pattern, compiled.error());
        return std::nullopt;
    }
    return std::move(compiled).value();
}

}  // namespace vorstel
