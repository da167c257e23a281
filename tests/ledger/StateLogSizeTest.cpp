// The books file across many saves and recordings: each save moves the write-ahead log into the
// file itself, recordings leave it to the next save, and neither the log nor the file keeps growing
// with the number of saves.

#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

struct LogFiles {
    testing::TempFolder folder{"vorstel-log-size"};
    fs::path file = folder.path() / "books.sqlite";
    fs::path log = file.string() + "-wal";
    std::shared_ptr<AccountingDatabase> books = open();

    std::shared_ptr<AccountingDatabase> open() {
        auto opened = AccountingDatabase::openFile(file, testing::fakeClock());
        opened->setLedgerKey([] { return std::optional<LedgerKey>(); });
        return opened;
    }
};

TEST(StateLogSize, ManySavesKeepTheLogAtOneSaveAndTheFileFromGrowing) {
    LogFiles files;
    // A snapshot of some megabytes, one character different on each save.
    std::string snapshot(3 * 1024 * 1024, 'a');
    ASSERT_TRUE(files.books->persistState(snapshot, {}).ok());
    const auto afterFirst = sizeOf(files.file) + sizeOf(files.log);
    for (int save = 0; save < 40; ++save) {
        snapshot[static_cast<std::size_t>(save) * 97] = 'b';
        ASSERT_TRUE(files.books->persistState(snapshot, {}).ok());
        EXPECT_EQ(sizeOf(files.log), 0u) << "save " << save << ": the log is cut back once it is in the file";
    }
    // The row's old pages are reused: at most one more copy of the snapshot in the file.
    EXPECT_LE(sizeOf(files.file) + sizeOf(files.log), afterFirst + snapshot.size() + 64 * 1024);
    auto stored = files.books->loadStateSnapshot();
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, snapshot);

    files.books.reset();
    EXPECT_EQ(sizeOf(files.log), 0u) << "closing takes the rest of the log into the file";
    auto again = files.open()->loadStateSnapshot();
    ASSERT_TRUE(again && again->has_value());
    EXPECT_EQ(**again, snapshot);
}

TEST(StateLogSize, RecordingsLeaveTheLogToTheNextSave) {
    LogFiles files;
    ASSERT_TRUE(files.books->persistState("first", {}).ok());
    const auto fileBefore = sizeOf(files.file);
    // Enough recordings to fill several thousand log pages, which SQLite would have moved into
    // the file inside one of them.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(files.books->saveJournalEntry(testing::balancedEntry(10 + i)).ok()) << i;
    EXPECT_EQ(sizeOf(files.file), fileBefore) << "no recording moved the log into the file";

    ASSERT_TRUE(files.books->persistState("second", {}).ok());
    EXPECT_GT(sizeOf(files.file), fileBefore) << "the save moved the recordings' pages into the file";
    auto entries = files.books->fetchJournal("AUD");
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(entries.value().size(), 300u);
}

}  // namespace
}  // namespace vorstel
