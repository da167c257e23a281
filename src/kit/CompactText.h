#pragma once
// CompactText: an owned piece of text in 16 bytes, for records held by the million where most texts
// are short (account codes, currency codes, account names). Up to 15 bytes are kept in the object
// itself; longer text lives in one heap block of its own. Any bytes are kept exactly, NUL included.
//
// It reads as a std::string_view (implicitly), compares and hashes as that view, and gives a
// std::string on request (`str()`). Construction from text is explicit; assignment from any text
// is not, so a field of this type takes a std::string as a std::string field did.
//
// Layout (little-endian): inline, bytes 0..14 hold the text and byte 15 holds 15 minus its length
// (so a 15-byte text ends in a zero byte); on the heap, bytes 0..7 hold the block's address, bytes
// 8..14 the length and byte 15 the heap mark.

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

class CompactText {
public:
    static constexpr std::size_t inlineCapacity = 15;

    CompactText() noexcept { clearInline(); }
    explicit CompactText(std::string_view text) { assignFresh(text); }
    explicit CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
    explicit CompactText(const char* text) : CompactText(std::string_view(text)) {}
    CompactText(const CompactText& other) { assignFresh(other.view()); }
    CompactText(CompactText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clearInline();
    }
    ~CompactText() { release(); }

    CompactText& operator=(const CompactText& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.clearInline();
        }
        return *this;
    }
    CompactText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    CompactText& operator=(const std::string& text) { return *this = std::string_view(text); }
    CompactText& operator=(const char* text) { return *this = std::string_view(text); }

    std::string_view view() const noexcept {
        if (onHeap()) return {heapData(), heapSize()};
        return {reinterpret_cast<const char*>(bytes_), inlineCapacity - bytes_[inlineCapacity]};
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    // As a std::string's: a text kept in a std::string before reads the same way.
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return std::string(view().substr(from, count));
    }

    friend bool operator==(const CompactText& a, const CompactText& b) noexcept { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const CompactText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend bool operator==(const CompactText& a, const std::string& b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const CompactText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend bool operator==(const CompactText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const CompactText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

private:
    static_assert(std::endian::native == std::endian::little, "the length and mark share the last word");
    static constexpr unsigned char heapMark = 0x80;
    static constexpr std::uint64_t sizeMask = (std::uint64_t{1} << 56) - 1;

    bool onHeap() const noexcept { return bytes_[inlineCapacity] == heapMark; }
    const char* heapData() const noexcept {
        const char* pointer;
        std::memcpy(&pointer, bytes_, sizeof pointer);
        return pointer;
    }
    std::size_t heapSize() const noexcept {
        std::uint64_t word;
        std::memcpy(&word, bytes_ + 8, sizeof word);
        return static_cast<std::size_t>(word & sizeMask);
    }
    void clearInline() noexcept {
        std::memset(bytes_, 0, sizeof bytes_);
        bytes_[inlineCapacity] = inlineCapacity;
    }
    // Fills the bytes for `text`, whatever they held; the caller has released any block.
    void assignFresh(std::string_view text);
    void assign(std::string_view text);
    void release() noexcept;

    alignas(8) unsigned char bytes_[16];
};

static_assert(sizeof(CompactText) == 16);

std::ostream& operator<<(std::ostream& out, const CompactText& text);

}  // namespace vorstel

template <>
struct std::hash<vorstel::CompactText> {
    std::size_t operator()(const vorstel::CompactText& text) const noexcept {
        return std::hash<std::string_view>{}(text.view());
    }
};
