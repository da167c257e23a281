/*
 * Builds the inline and heap forms and frees the latter; assignment fills a separate object first,
 * so a failed allocation leaves the old text intact.
 */
#include "kit/CompactText.h"

#include <new>
#include <ostream>

namespace vorstel {

void CompactText::assignFresh(std::string_view text) {
    if (text.size() <= inlineCapacity) {
        std::memset(bytes_, 0, sizeof bytes_);
        if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
        // Three bytes of text store 12 here; values 0 to 15 never equal the heap mark.
        bytes_[inlineCapacity] = static_cast<unsigned char>(inlineCapacity - text.size());
        return;
    }
    // The mark takes the word's top byte, leaving 56 bits for the length.
    if (text.size() > sizeMask) throw std::bad_alloc();
    char* block = new char[text.size()];
    std::memcpy(block, text.data(), text.size());
    std::memcpy(bytes_, &block, sizeof block);
    const std::uint64_t word = static_cast<std::uint64_t>(text.size()) | (std::uint64_t{heapMark} << 56);
    std::memcpy(bytes_ + 8, &word, sizeof word);
}

void CompactText::assign(std::string_view text) {
    // `text` may point into this object's own block or bytes: make the new value before letting go.
    CompactText fresh(text);
    *this = std::move(fresh);
}

void CompactText::release() noexcept {
    // The freed address stays in the bytes, so callers must overwrite them or be the destructor.
    if (onHeap()) delete[] heapData();
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.view(); }

}  // namespace vorstel
