#pragma once
// JournalRanges: the journal's rows cut into ranges of storing order, so that several read
// connections can each read one range of entries together with their lines. A range is a run of
// journal_entries rowids and the run of journal_lines rowids beside it. Each cut falls right before
// an entry and right before that entry's first line: in books as the ledger writes them (an entry's
// lines stored together, entries' lines in entry order) every range then holds whole entries with
// every line of each, however many lines the entry at a cut has.
//
// A cut must fall inside the last range in both tables; one that does not (a cut at or before an
// earlier one, an entry without lines, lines stored out of entry order) is refused and changes
// nothing: the rows are then not as the ledger writes them, and the caller reads them some other way.
//
// Thread-safety: reads on the connection it is given, within the caller's read transaction, so
// every cut sees the same rows; the ranges are plain values.

#include "ledger/SqliteConnection.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

// Rowids of one range, both ends included.
struct JournalRange {
    std::int64_t entriesFrom = std::numeric_limits<std::int64_t>::min();
    std::int64_t entriesTo = std::numeric_limits<std::int64_t>::max();
    std::int64_t linesFrom = std::numeric_limits<std::int64_t>::min();
    std::int64_t linesTo = std::numeric_limits<std::int64_t>::max();
    bool operator==(const JournalRange&) const = default;
};

class JournalRanges {
public:
    // One range, `whole`, to be cut further.
    explicit JournalRanges(SqliteConnection& db, const JournalRange& whole = {});

    // The rowids of every row stored now; nothing when either table is empty.
    static std::optional<JournalRange> stored(SqliteConnection& db);
    // `whole` cut into at most `count` ranges of about as many entry rowids each: a cut at the first
    // entry after each even share. Shares that hold no entry of their own give no range, so a
    // journal of fewer entries than `count` gives fewer ranges. Nothing when a cut is refused.
    static std::optional<std::vector<JournalRange>> evenly(SqliteConnection& db, const JournalRange& whole,
                                                           std::size_t count);

    // Cuts before the entry stored with the id text `entryId`; false when there is none or the cut
    // is refused.
    bool cutBeforeEntry(std::string_view entryId);

    // Oldest first; the first starts and the last ends where `whole` does.
    const std::vector<JournalRange>& ranges() const { return ranges_; }

private:
    bool cutBefore(std::int64_t entryRowid, std::string_view entryId);

    SqliteStatement entryById_;
    SqliteStatement entryAfter_;
    SqliteStatement firstLine_;
    std::vector<JournalRange> ranges_;
};

}  // namespace vorstel
