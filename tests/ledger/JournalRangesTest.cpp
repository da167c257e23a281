// Cutting the journal's rows into ranges of storing order: every range must hold whole entries with
// all of their lines, however the lines fall, and rows not laid out as the ledger writes them must
// be refused rather than cut into ranges that split an entry.

#include "ledger/JournalRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// The two tables with only the columns the cutting reads. Entry k (its rowid) is "E<k>"; lines are
// stored in the order given, each naming its entry's rowid, with rowids from 1.
std::unique_ptr<SqliteConnection> journalRows(const std::vector<std::int64_t>& entryRowids,
                                              const std::vector<std::int64_t>& lineEntries) {
    auto db = SqliteConnection::openInMemory();
    db->execute(
        "CREATE TABLE journal_entries (id TEXT NOT NULL UNIQUE);"
        "CREATE TABLE journal_lines (id TEXT NOT NULL, entryId TEXT NOT NULL);"
        "CREATE INDEX lines_by_entry ON journal_lines (entryId);");
    for (const std::int64_t rowid : entryRowids) {
        auto insert = db->prepare("INSERT INTO journal_entries (rowid, id) VALUES (?, ?)");
        insert.bind(1, rowid).bindText(2, "E" + std::to_string(rowid));
        insert.run();
    }
    for (std::size_t i = 0; i < lineEntries.size(); ++i) {
        auto insert = db->prepare("INSERT INTO journal_lines (rowid, id, entryId) VALUES (?, ?, ?)");
        insert.bind(1, static_cast<std::int64_t>(i + 1))
            .bindText(2, "L" + std::to_string(i + 1))
            .bindText(3, "E" + std::to_string(lineEntries[i]));
        insert.run();
    }
    return db;
}

std::string shown(const std::optional<std::vector<JournalRange>>& ranges) {
    if (!ranges) return "refused";
    std::string text;
    for (const auto& range : *ranges)
        text += "[" + std::to_string(range.entriesFrom) + "-" + std::to_string(range.entriesTo) + " / " +
                std::to_string(range.linesFrom) + "-" + std::to_string(range.linesTo) + "]";
    return text;
}

struct EvenCase {
    const char* name;
    std::vector<std::int64_t> entries;
    std::vector<std::int64_t> lines;  // each line's entry, in storing order
    std::size_t count;
    const char* expected;  // each range as [entries / lines], or "refused"
};

TEST(JournalRanges, CutsFallBeforeAnEntryAndItsFirstLine) {
    const EvenCase cases[] = {
        {"one range asked for", {1, 2, 3}, {1, 1, 2, 2, 3, 3}, 1, "[1-3 / 1-6]"},
        {"even shares cut inside entries' lines",
         {1, 2, 3, 4},
         {1, 1, 1, 2, 3, 3, 3, 3, 4, 4},
         2,
         "[1-2 / 1-4][3-4 / 5-10]"},
        {"three ranges of one-line and many-line entries",
         {1, 2, 3, 4},
         {1, 1, 1, 2, 3, 3, 3, 3, 4, 4},
         3,
         "[1-1 / 1-3][2-2 / 4-4][3-4 / 5-10]"},
        {"fewer entries than ranges", {1, 2}, {1, 1, 2, 2}, 4, "[1-1 / 1-2][2-2 / 3-4]"},
        {"a single entry", {7}, {7, 7, 7}, 4, "[7-7 / 1-3]"},
        {"rowids with a gap cut by rowid, not by count",
         {1, 2, 10, 11},
         {1, 1, 2, 2, 10, 10, 11, 11},
         2,
         "[1-9 / 1-4][10-11 / 5-8]"},
        {"a share past the gap starts at the next entry", {1, 2, 3, 20}, {1, 2, 3, 20}, 4, "[1-19 / 1-3][20-20 / 4-4]"},
        {"lines stored before their entry's neighbour's", {1, 2}, {2, 1, 1, 2}, 2, "refused"},
        {"an entry without lines at a cut", {1, 2, 3, 4}, {1, 1, 2, 2, 4, 4}, 2, "refused"},
    };
    for (const auto& c : cases) {
        auto db = journalRows(c.entries, c.lines);
        const auto whole = JournalRanges::stored(*db);
        ASSERT_TRUE(whole) << c.name;
        EXPECT_EQ(shown(JournalRanges::evenly(*db, *whole, c.count)), c.expected) << c.name;
    }
}

TEST(JournalRanges, TablesWithoutRowsHaveNoRange) {
    EXPECT_FALSE(JournalRanges::stored(*journalRows({}, {})));
    EXPECT_FALSE(JournalRanges::stored(*journalRows({1, 2}, {}))) << "entries without any line";
    const auto whole = JournalRanges::stored(*journalRows({3, 4}, {3, 4, 4}));
    EXPECT_EQ(whole, (JournalRange{3, 4, 1, 3}));
}

TEST(JournalRanges, ACutByIdIsRefusedUnlessItMovesOnInBothTables) {
    // Entry 5's line is stored between entry 2's and entry 3's.
    auto db = journalRows({1, 2, 3, 4, 5}, {1, 2, 2, 5, 3, 4});
    JournalRanges ranges(*db);
    EXPECT_FALSE(ranges.cutBeforeEntry("E9")) << "no such entry";
    ASSERT_TRUE(ranges.cutBeforeEntry("E3"));
    EXPECT_FALSE(ranges.cutBeforeEntry("E2")) << "before the last cut";
    EXPECT_FALSE(ranges.cutBeforeEntry("E3")) << "the same cut again";
    EXPECT_FALSE(ranges.cutBeforeEntry("E5")) << "a later entry whose line lies before the last cut";
    ASSERT_TRUE(ranges.cutBeforeEntry("E4"));
    constexpr JournalRange kAll;
    const std::vector<JournalRange> expected{
        {kAll.entriesFrom, 2, kAll.linesFrom, 4},
        {3, 3, 5, 5},
        {4, kAll.entriesTo, 6, kAll.linesTo},
    };
    EXPECT_EQ(ranges.ranges(), expected) << "refused cuts change nothing";
}

}  // namespace
}  // namespace vorstel
