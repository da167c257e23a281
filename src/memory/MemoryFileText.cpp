/*
 * Bounds the text of coding problems for the log and turns JSON values into text without failing
 * on ill-formed UTF-8.
 */
#include "memory/MemoryFileText.h"

namespace vorstel {

std::string shortenedProblem(std::string_view problem) {
    constexpr std::size_t kLimit = 200;
    if (problem.size() <= kLimit) return std::string(problem);
    // With a three-byte character at bytes 199 to 201, the cut moves from 200 back to 199.
    std::size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(problem[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return std::string(problem.substr(0, cut)) + "\u2026";
}

std::string compactText(const json::Json& value) {
    return value.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

}  // namespace vorstel
