/*
 * Cuts short windows out of a text by binary search over character boundaries that the constructor
 * collects once, with 0 put in front so that the first character has a start as well.
 */
#include "language/CharacterWindows.h"

#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

CharacterWindows::CharacterWindows(std::string_view text) : text_(text) {
    boundaries_.push_back(0);
    const std::vector<std::size_t> ends = text::graphemeEnds(text);
    boundaries_.insert(boundaries_.end(), ends.begin(), ends.end());
}

std::string_view CharacterWindows::before(std::size_t offset, std::size_t count) const {
    offset = std::min(offset, text_.size());
    // Boundaries below `offset` each start one character of the text before it.
    const auto below = static_cast<std::size_t>(std::lower_bound(boundaries_.begin(), boundaries_.end(), offset) -
                                                boundaries_.begin());
    // In "abcd", before(3, 2) finds three boundaries below 3, steps back two to boundary 1 and
    // gives "bc"; at offset 0 there are none and the window is empty.
    const std::size_t first = below > count ? below - count : 0;
    const std::size_t start = first < below ? boundaries_[first] : offset;
    return text_.substr(start, offset - start);
}

std::string_view CharacterWindows::after(std::size_t offset, std::size_t count) const {
    offset = std::min(offset, text_.size());
    // Without this return, the count - 1 below would pick a boundary at or before the offset, and
    // the length could wrap round.
    if (count == 0) return text_.substr(offset, 0);
    // Boundaries above `offset` each end one character of the text after it.
    const auto above = static_cast<std::size_t>(std::upper_bound(boundaries_.begin(), boundaries_.end(), offset) -
                                                boundaries_.begin());
    const std::size_t last = std::min(above + count - 1, boundaries_.size() - 1);
    const std::size_t end = above < boundaries_.size() ? boundaries_[last] : offset;
    return text_.substr(offset, end - offset);
}

}  // namespace vorstel
