/*
 * Starts from one range and splits the last one again and again, so cuts must come in ascending
 * order. evenly picks the cuts by rowid share and cutBeforeEntry by id; both end in cutBefore,
 * which alone changes the list.
 */
#include "ledger/JournalRanges.h"

namespace vorstel {

JournalRanges::JournalRanges(SqliteConnection& db, const JournalRange& whole)
    : entryById_(db.prepare("SELECT rowid FROM journal_entries WHERE id = ?")),
      entryAfter_(db.prepare("SELECT rowid, id FROM journal_entries WHERE rowid > ? ORDER BY rowid LIMIT 1")),
      firstLine_(db.prepare("SELECT min(rowid) FROM journal_lines WHERE entryId = ?")),
      ranges_{whole} {}

std::optional<JournalRange> JournalRanges::stored(SqliteConnection& db) {
    auto query = db.prepare(
        "SELECT (SELECT min(rowid) FROM journal_entries), (SELECT max(rowid) FROM journal_entries), "
        "(SELECT min(rowid) FROM journal_lines), (SELECT max(rowid) FROM journal_lines)");
    // The query always gives one row; an empty table shows as a NULL minimum, and its maximum is
    // then NULL too.
    if (!query.step() || query.isNull(0) || query.isNull(2)) return std::nullopt;
    return JournalRange{query.columnInt(0), query.columnInt(1), query.columnInt(2), query.columnInt(3)};
}

std::optional<std::vector<JournalRange>> JournalRanges::evenly(SqliteConnection& db, const JournalRange& whole,
                                                               std::size_t count) {
    JournalRanges cuts(db, whole);
    if (whole.entriesTo < whole.entriesFrom) return cuts.ranges_;
    // Entries' rowids in unsigned arithmetic, where the span between any two fits and wraps back.
    const std::uint64_t rowids =
        static_cast<std::uint64_t>(whole.entriesTo) - static_cast<std::uint64_t>(whole.entriesFrom) + 1;
    for (std::size_t k = 1; k < count; ++k) {
        // This is rowids * k / count rounded down, without forming the large product. For rowids 1
        // to 10 and count 3 the shares are 3 and 6, giving 1-3, 4-6 and 7-10 when no rowid is
        // missing.
        const std::uint64_t share = rowids / count * k + rowids % count * k / count;
        // The first entry after the share's last rowid; a share with no entry of its own is no range.
        const auto last = static_cast<std::int64_t>(static_cast<std::uint64_t>(whole.entriesFrom) + share - 1);
        cuts.entryAfter_.reset();
        cuts.entryAfter_.bind(1, last);
        if (!cuts.entryAfter_.step()) break;
        const std::int64_t rowid = cuts.entryAfter_.columnInt(0);
        // Gaps can lead two shares to the same entry; the second is skipped here, as cutBefore
        // would refuse it and end the whole division.
        if (rowid <= cuts.ranges_.back().entriesFrom) continue;
        if (rowid > whole.entriesTo) break;
        if (!cuts.cutBefore(rowid, cuts.entryAfter_.columnTextView(1))) return std::nullopt;
    }
    return cuts.ranges_;
}

bool JournalRanges::cutBeforeEntry(std::string_view entryId) {
    entryById_.reset();
    entryById_.bindText(1, entryId);
    if (!entryById_.step()) return false;
    return cutBefore(entryById_.columnInt(0), entryId);
}

bool JournalRanges::cutBefore(std::int64_t entryRowid, std::string_view entryId) {
    firstLine_.reset();
    firstLine_.bindText(1, entryId);
    // min() over no rows still gives a row, holding NULL, so both tests are needed.
    if (!firstLine_.step() || firstLine_.isNull(0)) return false;
    const std::int64_t line = firstLine_.columnInt(0);
    JournalRange& last = ranges_.back();
    if (entryRowid <= last.entriesFrom || entryRowid > last.entriesTo || line <= last.linesFrom || line > last.linesTo)
        return false;
    JournalRange next = last;
    next.entriesFrom = entryRowid;
    next.linesFrom = line;
    last.entriesTo = entryRowid - 1;
    last.linesTo = line - 1;
    // Comes last because growing the vector may invalidate `last`.
    ranges_.push_back(next);
    return true;
}

}  // namespace vorstel
