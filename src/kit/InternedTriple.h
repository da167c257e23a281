#pragma once
// InternedTriple: three owned texts in 8 bytes, for records held by the million whose texts come
// in a few hundred combinations (a posting's account code, account name and currency). The three
// are joined into one InternedText, each of the first two after its length, so each combination
// is kept once in the table the program shares, and the record holds one word for all three.
// Any bytes are kept exactly, NUL included; texts of any length are taken (a combination too long
// for the shared table lives in a block of its own, as an InternedText's long text does).
//
// Reads give std::string_views into the joined text, valid while the triple is unchanged.
// Thread-safety: as InternedText's.
//
// Layout of the joined text: the first text's length, the first text, the second's length, the
// second text, then the third text to the end (three empty texts join into no text at all). Each
// length is in 7-bit groups, low group first, the high bit set on every group but the last.

#include "kit/InternedText.h"

#include <cstddef>
#include <string_view>

namespace vorstel {

class InternedTriple {
public:
    // Each of the three texts may be this long and its combination still be shared.
    static constexpr std::size_t kLongestShared = 3 * InternedText::kLongestShared + 2;

    InternedTriple() noexcept = default;
    InternedTriple(std::string_view first, std::string_view second, std::string_view third);

    std::string_view first() const noexcept {
        std::string_view rest = joined_.view();
        return take(rest);
    }
    std::string_view second() const noexcept {
        std::string_view rest = joined_.view();
        take(rest);
        return take(rest);
    }
    std::string_view third() const noexcept {
        std::string_view rest = joined_.view();
        take(rest);
        take(rest);
        return rest;
    }

    // Whether the three are kept in the shared table (for the tests of the table's limits).
    bool isShared() const noexcept { return joined_.isShared(); }

    friend bool operator==(const InternedTriple& a, const InternedTriple& b) noexcept { return a.joined_ == b.joined_; }

private:
    // The text at the front of `rest` (after its length), which then holds what follows it. An
    // empty joined text (a triple made empty or moved from) reads as three empty texts.
    static std::string_view take(std::string_view& rest) noexcept {
        std::size_t size = 0;
        unsigned shift = 0;
        std::size_t at = 0;
        while (at < rest.size()) {
            const auto group = static_cast<unsigned char>(rest[at++]);
            size |= static_cast<std::size_t>(group & 0x7f) << shift;
            if (!(group & 0x80)) break;
            shift += 7;
        }
        const std::string_view text = rest.substr(at, size);
        rest.remove_prefix(at + text.size());
        return text;
    }

    InternedText joined_;
};

static_assert(sizeof(InternedTriple) == 8);

}  // namespace vorstel
