#pragma once
// TextTrigrams: an index of a growing table of texts (numbered 0, 1, … in the order added) by the
// runs of three bytes they hold, so a search for a text inside them tries only the few that hold
// its rarest run instead of every one: a text of at least three bytes can lie inside another only if
// each of its runs does. Texts are never taken out; a number stays its text's.
//
// Thread-safety: a plain value.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

class TextTrigrams {
public:
    std::size_t size() const { return size_; }

    // Indexes the next text (number size()).
    void add(std::string_view text) {
        const auto number = static_cast<std::uint32_t>(size_++);
        runs_.clear();
        for (std::size_t at = 0; at + 3 <= text.size(); ++at) runs_.push_back(runOf(text, at));
        std::sort(runs_.begin(), runs_.end());
        runs_.erase(std::unique(runs_.begin(), runs_.end()), runs_.end());
        for (const std::uint32_t run : runs_) holders_[run].push_back(number);
    }

    // Calls visit(number) for each text that may hold `needle`: those holding its rarest run, in
    // the order added, or every text for a needle shorter than three bytes. The caller tests each.
    template <class Visit>
    void forEachCandidate(std::string_view needle, Visit&& visit) const {
        if (needle.size() < 3) {
            for (std::uint32_t number = 0; number < size_; ++number) visit(number);
            return;
        }
        const std::vector<std::uint32_t>* rarest = nullptr;
        for (std::size_t at = 0; at + 3 <= needle.size(); ++at) {
            const auto found = holders_.find(runOf(needle, at));
            if (found == holders_.end()) return;  // no text holds this run
            if (!rarest || found->second.size() < rarest->size()) rarest = &found->second;
        }
        for (const std::uint32_t number : *rarest) visit(number);
    }

private:
    static std::uint32_t runOf(std::string_view text, std::size_t at) {
        return (std::uint32_t{static_cast<unsigned char>(text[at])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(text[at + 1])} << 8) |
               std::uint32_t{static_cast<unsigned char>(text[at + 2])};
    }

    std::size_t size_ = 0;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> holders_;  // by run: the texts holding it
    std::vector<std::uint32_t> runs_;                                        // scratch of add
};

}  // namespace vorstel
