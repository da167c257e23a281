#include "entry/KeypadInput.h"

#include <cstddef>

namespace vorstel::keypad {

namespace {

// Code points in UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The text without its last character (a whole UTF-8 sequence).
std::string withoutLast(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        --end;
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

const Key* keyNamed(std::string_view id) {
    for (const auto& row : kRows)
        for (const Key& key : row)
            if (key.id == id) return &key;
    return nullptr;
}

std::string pressed(std::string_view text, const Key& key) {
    if (key.isBackspace) return text.empty() ? std::string() : withoutLast(text);
    if (key.isDecimal) {
        if (text.find('.') != std::string_view::npos) return std::string(text);
        return text.empty() ? std::string("0.") : std::string(text) + ".";
    }
    if (const auto point = text.find('.'); point != std::string_view::npos && characters(text.substr(point + 1)) >= 2)
        return std::string(text);
    if (text == "0") return std::string(key.digit);
    if (characters(text) > 8) return std::string(text);
    return std::string(text) + std::string(key.digit);
}

}  // namespace vorstel::keypad
