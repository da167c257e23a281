#pragma once
// Uuid: a 128-bit identifier. New ones are random (version 4) from OpenSSL's generator.
// Written in the standard hyphenated form with upper-case hex digits
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); read in either case.

#include <array>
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
    // Reads the 36-character hyphenated form, hex digits in either case; nothing for anything else.
    static std::optional<Uuid> parse(std::string_view text);

    // Upper-case hyphenated text.
    std::string text() const;
    // The same text added to the end of `out`, with no string of its own.
    void appendText(std::string& out) const;
    const Bytes& bytes() const { return bytes_; }
    bool isNil() const { return bytes_ == Bytes{}; }

    friend auto operator<=>(const Uuid&, const Uuid&) = default;
    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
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
