#pragma once
// Words as the language rules cut them: maximal runs of characters of the given Unicode general
// categories (letters for yes and no, letters, marks and digits for number words). Bytes that are
// not UTF-8 belong to no run. Shared by the language rules and the turn tests of the ask engine;
// thread-safe.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorstel::textruns {

inline constexpr std::uint32_t kLetters = U_GC_L_MASK;
inline constexpr std::uint32_t kLettersMarksDigits = U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK;

// Calls `visit(run, byteOffset)` for each run, left to right.
template <class Visit>
void forEachRun(std::string_view text, std::uint32_t categories, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t runStart = -1;
    const auto close = [&](std::int64_t end) {
        visit(text.substr(static_cast<std::size_t>(runStart), static_cast<std::size_t>(end - runStart)),
              static_cast<std::size_t>(runStart));
        runStart = -1;
    };
    for (std::int64_t pos = 0; pos < length;) {
        const std::int64_t start = pos;
        UChar32 c = 0;
        U8_NEXT(bytes, pos, length, c);
        const bool inRun = c >= 0 && (U_GET_GC_MASK(c) & categories) != 0;
        if (inRun && runStart < 0) runStart = start;
        if (!inRun && runStart >= 0) close(start);
    }
    if (runStart >= 0) close(length);
}

}  // namespace vorstel::textruns
