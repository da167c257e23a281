#pragma once
// DictationNames: the names dictation listens for besides its own words: the person's categories
// of money out and money in (as the categories screen lists them, "Other" left out) and then the
// merchants learnt from their entries, most used first. A name that differs from one before it
// only in letter case is given once. Asked as each dictation begins, so a category made, renamed
// or removed a moment ago is heard (or no longer heard) from the next one.
//
// Thread-safety: GUI thread only (the learning memory's).

#include <cstddef>
#include <string>
#include <vector>

namespace vorstel {

class LearningMemoryEngine;

class DictationNames {
public:
    // At most `merchantLimit` merchants; the categories come first and all of them.
    static std::vector<std::string> of(const LearningMemoryEngine& memory, std::size_t merchantLimit);
};

}  // namespace vorstel
