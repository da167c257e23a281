#pragma once
// CharacterWindows: the few user-perceived characters (grapheme clusters) just before or just after
// a place in one UTF-8 text, as the language rules look at the words around a number. The character
// boundaries of the whole text are found once, so any number of windows cost a lookup each.
//
// Places are byte offsets, as Regex gives them. A place inside a character counts that piece as one
// character. Text that is not valid UTF-8 takes its bad bytes one character each.
//
// Thread-safety: a value; make one per text and thread.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorstel {

class CharacterWindows {
public:
    // The text must outlive the windows, which point into it.
    explicit CharacterWindows(std::string_view text);

    // The last `count` characters of the text before `offset` (fewer when there are fewer).
    std::string_view before(std::size_t offset, std::size_t count) const;
    // The first `count` characters of the text from `offset` on.
    std::string_view after(std::size_t offset, std::size_t count) const;

private:
    std::string_view text_;
    std::vector<std::size_t> boundaries_;  // 0, each character's end, ascending; the last is the size
};

}  // namespace vorstel
