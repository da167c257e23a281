/*
 * Walks the text once from its first "{", keeping the brace depth, whether it is inside a string
 * and whether the next character is escaped.
 */
#include "llm/FirstJSONObject.h"

#include <cstddef>

namespace vorstel {

std::optional<std::string> firstJSONObject(std::string_view text) {
    const std::size_t start = text.find('{');
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the quote and brace checks, so the character after a backslash changes
        // nothing.
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\' && inString) {
            escaped = true;
            continue;
        }
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (inString) continue;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;  // never below 0: the walk starts at a "{" and ends when the depth is back to 0
            // In `x {"a":1} y` start is 2 and i is 8, so 7 characters are copied.
            if (depth == 0) return std::string(text.substr(start, i - start + 1));
        }
    }
    return std::nullopt;
}

}  // namespace vorstel
