#include "kit/Uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace vorstel {

Uuid Uuid::random() {
    Bytes bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The generator failing means the process cannot make safe identifiers or keys at all.
        throw std::runtime_error("random generator unavailable");
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

namespace {

// Hexadecimal digit values by character; -1 for anything else. Ids are read by the hundred thousand
// when books open, so each character costs one look-up.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    return values;
}();

// Where each byte's two digits start in the 36-character text.
constexpr std::array<std::uint8_t, 16> kByteOffsets = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    Bytes bytes{};
    int invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = kHexValues[static_cast<unsigned char>(text[kByteOffsets[i]])];
        const int low = kHexValues[static_cast<unsigned char>(text[kByteOffsets[i] + 1])];
        invalid |= high | low;  // negative once any digit is not one
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    if (invalid < 0) return std::nullopt;
    return Uuid(bytes);
}

std::string Uuid::text() const {
    std::string text;
    appendText(text);
    return text;
}

void Uuid::appendText(std::string& out) const {
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    out.resize(at + 36);
    char* next = out.data() + at;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *next++ = '-';
        *next++ = digits[bytes_[i] >> 4];
        *next++ = digits[bytes_[i] & 0x0F];
    }
}

}  // namespace vorstel
