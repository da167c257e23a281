#pragma once
// The fixed patterns of the language rules are compiled once, where they are used:
//
//   static const std::optional<Regex> amount = compileLanguagePattern(R"(\d+)");
//
// A pattern that does not build gives nothing and one log line "[LanguageService] ..."; the rule
// using it then gives its empty answer. Thread-safe.

#include "kit/Regex.h"

#include <optional>
#include <string_view>

namespace vorstel {

std::optional<Regex> compileLanguagePattern(std::string_view pattern, Regex::Options options = {});

}  // namespace vorstel
