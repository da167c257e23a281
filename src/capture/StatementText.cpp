#include "capture/StatementText.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace vorstel::statementtext {

bool allAsciiDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string_view> splitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t breakLength = 0;
        const char c = text[i];
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            breakLength = 1;
        } else if (text.compare(i, 2, "\u0085") == 0) {
            breakLength = 2;
        } else if (text.compare(i, 3, "\u2028") == 0 || text.compare(i, 3, "\u2029") == 0) {
            breakLength = 3;
        }
        if (breakLength == 0) {
            ++i;
            continue;
        }
        pieces.push_back(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string withoutDoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out.push_back(c);
    return out;
}

namespace {

bool isTrimmedAway(UChar32 c) {
    if (c < 0 || c == '\t') return false;
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace

std::string trimmedKeepingTabs(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!isTrimmedAway(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (!isTrimmedAway(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::size_t characterCount(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // "\r\n" is one character; the reader's texts never hold line breaks, so bytes are characters.
    if (ascii && text.find('\r') == std::string_view::npos) return text.size();
    return text::graphemeCount(text);
}

std::size_t Utf16Cursor::unitsAt(std::size_t byteOffset) {
    byteOffset = std::min(byteOffset, text_.size());
    for (; byte_ < byteOffset; ++byte_) {
        const auto b = static_cast<std::uint8_t>(text_[byte_]);
        if ((b & 0xC0) == 0x80) continue;  // inside a sequence: counted at its lead byte
        units_ += b >= 0xF0 ? 2 : 1;       // four-byte sequences lie outside the basic plane
    }
    return units_;
}

std::string centsText(long long cents) {
    const unsigned long long size =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    return fmt::format("{}.{:02}", size / 100, size % 100);
}

std::optional<long long> wholeCents(double amount) {
    auto cents = toCents(amount);
    if (!cents) return std::nullopt;
    return static_cast<long long>(cents.value());
}

}  // namespace vorstel::statementtext
