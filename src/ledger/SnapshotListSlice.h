#pragma once
// SnapshotListSlice: one run of a snapshot document's transactions list, read and decoded on one
// thread, so that several threads can each take a run of a long list.
//
// A run starts at the first byte of an element (or right after the list's "[") and goes on, element
// by element, as LedgerSnapshotReader walks the list, until the first element that starts at or
// past its target, or the list's "]". A run started at a place that only looks like an element's
// start (guessed) may walk text that is not what it seems; nothing it gives is used unless the run
// before it, itself sound, ended exactly where it started. The walk from a sound start is the walk
// of the whole list, so the runs joined that way are the list.
//
// Thread-safety: read() uses only the reading it is given; the text is read, never changed.

#include "kit/JsonCoding.h"
#include "ledger/SnapshotText.h"
#include "model/Transaction.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vorstel {

struct SnapshotListSlice {
    enum class Outcome {
        reached,  // an element starts at `end`, at or past the target
        closed,   // the list ended: `end` is just after its "]"
        refused,  // text the walk cannot follow, a record that does not decode, or the text ran out
        unread,   // not read (no reading could be had, or it failed): read it again elsewhere
    };
    Outcome outcome = Outcome::unread;
    std::size_t start = 0;
    std::size_t end = 0;
    // The records in the order written, in runs of a chunk of NewestFirst each (the last shorter).
    std::vector<std::vector<Transaction>> runs;

    // The run from `start` (when `opening`, right after the list's "[", where the list may also
    // close at once) to `target`, read through `reading` in windows of `window` bytes.
    static SnapshotListSlice read(SnapshotText& text, SnapshotText::Reading& reading, std::size_t start, bool opening,
                                  std::size_t target, std::size_t window, const json::CodingOptions& options);

    // Where an element of the list seems to start, at or after `from` and within `span` bytes of it:
    // the "{" of the first `},{"id":"` found there. Nothing when none is found.
    static std::optional<std::size_t> guessStart(SnapshotText& text, SnapshotText::Reading& reading, std::size_t from,
                                                 std::size_t span);
};

}  // namespace vorstel
