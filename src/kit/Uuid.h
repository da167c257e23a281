#pragma once
// Uuid: a 128-bit identifier. New ones are random (version 4) from OpenSSL's generator, or
// time-ordered (version 7) where they are written one after another into an index.
// Written in the standard hyphenated form with upper-case hex digits
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); read in either case.

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier (all zero). Records always hold a real one; this is only a starting value.
    constexpr Uuid() = default;
    explicit constexpr Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // A new random version-4 identifier.
    static Uuid random();
    // A new version-7 identifier: the time in milliseconds, a count, then random bits. Those made
    // one after another on a thread sort in the order they were made.
    static Uuid timeOrdered();
    // Reads the 36-character hyphenated form, hex digits in either case; nothing for anything else.
    static std::optional<Uuid> parse(std::string_view text);

    // Upper-case hyphenated text.
    std::string text() const;
    // The same text added to the end of `out`, with no string of its own.
    void appendText(std::string& out) const;
    const Bytes& bytes() const { return bytes_; }
    bool isNil() const { return bytes_ == Bytes{}; }

    // Byte by byte, as the text sorts; worked out on two 64-bit words, which sorts books' worth of
    // ids about twice as fast as comparing sixteen bytes one at a time.
    friend constexpr std::strong_ordering operator<=>(const Uuid& a, const Uuid& b) {
        const auto x = a.words();
        const auto y = b.words();
        if (x[0] != y[0]) return x[0] <=> y[0];
        return x[1] <=> y[1];
    }
    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    // The bytes as two numbers in the same order as the bytes: the first eight, then the last.
    constexpr std::array<std::uint64_t, 2> words() const {
        auto words = std::bit_cast<std::array<std::uint64_t, 2>>(bytes_);
        if constexpr (std::endian::native == std::endian::little)
            for (auto& word : words) word = __builtin_bswap64(word);
        return words;
    }

    Bytes bytes_{};
};

}  // namespace vorstel

template <>
struct std::hash<vorstel::Uuid> {
    std::size_t operator()(const vorstel::Uuid& id) const noexcept {
        std::size_t h = 0;
        for (auto b : id.bytes()) h = h * 131 + b;
        return h;
    }
};
