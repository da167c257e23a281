#pragma once
// IcuText: the passage between the kit's UTF-8 text and ICU's UTF-16 strings, for every file
// that calls ICU (text rules, patterns, locale formats, calendars, normal forms).
//
// Bytes that are not valid UTF-8 become U+FFFD on the way in; an unpaired surrogate becomes
// U+FFFD on the way out. Texts longer than ICU's 32-bit lengths are the caller's to refuse first.
//
// Thread-safe: both functions may be called from any thread.

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel::icutext {

inline icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace vorstel::icutext
