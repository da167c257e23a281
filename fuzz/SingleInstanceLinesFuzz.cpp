// Fuzz target for the single-instance hand-over: a later launch writes its arguments as lines to
// the running window's local socket, and the window reads them in whatever pieces arrive, then
// opens each argument (a link or a backup file). The first input byte says how the rest is cut
// into pieces; the rest is the stream.
//
// What must hold: every way of cutting the stream gives the same lines; the lines and the held
// back rest are the stream exactly, with no line break inside a line; and each line, opened as a
// link the way the window opens it, never crashes the coordinator.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "accounts/AppIntentCoordinator.h"
#include "shell/InstanceLines.h"

VORSTEL_FUZZ_TARGET(SingleInstanceLinesFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    static ManualMainQueue queue;
    static AppIntentCoordinator coordinator(queue);
    if (size == 0) return 0;
    const std::size_t pieceLength = data[0] % 17 + 1;
    const std::string_view stream = fuzzing::inputText(data + 1, size - 1);

    InstanceLines whole;
    const std::vector<std::string> lines = whole.take(stream);

    InstanceLines cut;
    std::vector<std::string> cutLines;
    for (std::size_t at = 0; at < stream.size(); at += pieceLength)
        for (auto& line : cut.take(stream.substr(at, pieceLength))) cutLines.push_back(std::move(line));
    VORSTEL_FUZZ_CHECK(cutLines == lines);
    VORSTEL_FUZZ_CHECK(cut.pending() == whole.pending());

    std::string joined;
    for (const auto& line : lines) {
        VORSTEL_FUZZ_CHECK(line.find('\n') == std::string::npos);
        joined += line;
        joined += '\n';
    }
    VORSTEL_FUZZ_CHECK(whole.pending().find('\n') == std::string::npos);
    VORSTEL_FUZZ_CHECK(joined + whole.pending() == stream);

    for (const auto& line : lines) {
        if (line.empty()) continue;
        static_cast<void>(coordinator.handleURL(line));
        static_cast<void>(coordinator.consumeDestination());
    }
    return 0;
}
