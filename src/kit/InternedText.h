#pragma once
// InternedText: an owned piece of text in 8 bytes, for texts that repeat by the million in records
// held by the million (a posting's account code, account name and currency code). Up to 7 bytes are
// kept in the object itself. A longer text is kept once, in a table the whole program shares, and
// every InternedText of that text points at the one copy; the table never lets a text go, so it
// takes texts of at most kLongestShared bytes (or the length its maker names) until it holds kSharedBytes, and any other text lives
// in a heap block of its own, as a CompactText's long text does. Any bytes are kept exactly, NUL
// included.
//
// It reads as a std::string_view (implicitly), compares and hashes as that view, and gives a
// std::string on request (`str()`), as CompactText does. Construction from text is explicit;
// assignment from any text is not, so a field of this type takes a std::string as a std::string
// field did. Any thread may make, copy and read these; one object is not changed and read at once.
//
// Layout (little-endian): in the object, byte 0 holds the length times two plus one and bytes 1..7
// the text; otherwise the word is the address of the text's block (its length, then its bytes),
// with bit 1 set when the block is the object's own.

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vorstel {

class InternedText {
public:
    static constexpr std::size_t inlineCapacity = 7;
    static constexpr std::size_t kLongestShared = 96;
    static constexpr std::size_t kSharedBytes = std::size_t{16} << 20;

    InternedText() noexcept = default;
    explicit InternedText(std::string_view text) : word_(make(text)) {}
    explicit InternedText(const std::string& text) : InternedText(std::string_view(text)) {}
    explicit InternedText(const char* text) : InternedText(std::string_view(text)) {}
    // The same, sharing texts of up to `longestShared` bytes (for one text that joins several).
    InternedText(std::string_view text, std::size_t longestShared) : word_(make(text, longestShared)) {}
    InternedText(const InternedText& other) : word_(other.ownsBlock() ? make(other.view()) : other.word_) {}
    InternedText(InternedText&& other) noexcept : word_(other.word_) { other.word_ = kEmpty; }
    ~InternedText() { release(); }

    InternedText& operator=(const InternedText& other) {
        if (this != &other) *this = InternedText(other);
        return *this;
    }
    InternedText& operator=(InternedText&& other) noexcept {
        if (this != &other) {
            release();
            word_ = other.word_;
            other.word_ = kEmpty;
        }
        return *this;
    }
    InternedText& operator=(std::string_view text) { return *this = InternedText(text); }
    InternedText& operator=(const std::string& text) { return *this = std::string_view(text); }
    InternedText& operator=(const char* text) { return *this = std::string_view(text); }

    std::string_view view() const noexcept {
        if (word_ & kInlineMark)
            return {reinterpret_cast<const char*>(&word_) + 1, static_cast<std::size_t>((word_ & 0xff) >> 1)};
        const Block* block = blockOf(word_);
        return {block->bytes, block->size};
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

    // Whether the text is kept in the shared table (for the tests of the table's limits).
    bool isShared() const noexcept { return !(word_ & kInlineMark) && !ownsBlock(); }

    friend bool operator==(const InternedText& a, const InternedText& b) noexcept {
        return a.word_ == b.word_ || a.view() == b.view();
    }
    friend std::strong_ordering operator<=>(const InternedText& a, const InternedText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend bool operator==(const InternedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const InternedText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend bool operator==(const InternedText& a, const std::string& b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const InternedText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend bool operator==(const InternedText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const InternedText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    // A block: the text's length, then its bytes.
    struct Block {
        std::size_t size;
        char bytes[1];
    };

private:
    static_assert(std::endian::native == std::endian::little, "the length shares the word's first byte");
    static constexpr std::uint64_t kInlineMark = 1;
    static constexpr std::uint64_t kOwnMark = 2;
    static constexpr std::uint64_t kEmpty = kInlineMark;  // no text, kept in the object

    static const Block* blockOf(std::uint64_t word) noexcept {
        return reinterpret_cast<const Block*>(static_cast<std::uintptr_t>(word & ~kOwnMark));
    }
    bool ownsBlock() const noexcept { return (word_ & (kInlineMark | kOwnMark)) == kOwnMark; }
    // The word for `text`: in the object, the shared table's block, or a block of its own.
    static std::uint64_t make(std::string_view text, std::size_t longestShared = kLongestShared);
    void release() noexcept;

    std::uint64_t word_ = kEmpty;
};

static_assert(sizeof(InternedText) == 8);

std::ostream& operator<<(std::ostream& out, const InternedText& text);

}  // namespace vorstel

template <>
struct std::hash<vorstel::InternedText> {
    std::size_t operator()(const vorstel::InternedText& text) const noexcept {
        return std::hash<std::string_view>{}(text.view());
    }
};
