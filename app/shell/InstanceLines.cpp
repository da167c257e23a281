/*
 * Splits a byte stream at "\n", with `pending_` carrying the unfinished tail from one call to the
 * next.
 */
#include "shell/InstanceLines.h"

namespace vorstel {

std::vector<std::string> InstanceLines::take(std::string_view piece) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n', from)) {
        pending_.append(piece.substr(from, end - from));
        lines.push_back(std::move(pending_));
        // A moved-from string has unspecified contents, so it is emptied before reuse.
        pending_.clear();
        from = end + 1;
    }
    pending_.append(piece.substr(from));
    return lines;
}

}  // namespace vorstel
