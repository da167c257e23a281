#pragma once
// InstanceLines: the reading side of the single-instance hand-over (SingleInstance.h). A later
// launch writes its arguments as lines ending in "\n"; bytes arrive in whatever pieces the socket
// delivers, so a line may come split across reads, and several may come in one.
//
// Each complete line is handed out as its bytes without the "\n" (the caller decides how to read
// them as text); an empty line is handed out too, since it still asks the window to come forward.
// Bytes after the last "\n" wait for the next piece; whatever still waits when the sender goes is
// dropped, as an unfinished line is no argument.
//
// Thread-safety: a plain value; one per connection.

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class InstanceLines {
public:
    // Adds a piece of the stream; returns the lines it completed, in order.
    std::vector<std::string> take(std::string_view piece);

    // The bytes of the unfinished line.
    const std::string& pending() const { return pending_; }

private:
    std::string pending_;
};

}  // namespace vorstel
