#include "kit/InternedTriple.h"

#include <array>
#include <cstring>
#include <string>

namespace vorstel {

namespace {

constexpr std::size_t kLengthBytes = (sizeof(std::size_t) * 8 + 6) / 7;

char* putLength(char* to, std::size_t size) {
    while (size >= 0x80) {
        *to++ = static_cast<char>((size & 0x7f) | 0x80);
        size >>= 7;
    }
    *to++ = static_cast<char>(size);
    return to;
}

char* putText(char* to, std::string_view text) {
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

}  // namespace

InternedTriple::InternedTriple(std::string_view first, std::string_view second, std::string_view third) {
    // Three empty texts are the empty joined text, so they equal a triple made empty.
    if (first.empty() && second.empty() && third.empty()) return;
    const std::size_t most = 2 * kLengthBytes + first.size() + second.size() + third.size();
    // Books make millions of these while opening: the usual combination is joined on the stack.
    std::array<char, 256> small;
    std::string large;
    char* begin = small.data();
    if (most > small.size()) {
        large.resize(most);
        begin = large.data();
    }
    char* end = putText(putLength(putText(putLength(begin, first.size()), first), second.size()), second);
    end = putText(end, third);
    joined_ = InternedText(std::string_view(begin, static_cast<std::size_t>(end - begin)), kLongestShared);
}

}  // namespace vorstel
