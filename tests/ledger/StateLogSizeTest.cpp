// The books file across many saves and recordings: each save moves the write-ahead log into the
// file itself and leaves room written ahead for the recordings after it, recordings leave the log
// to the next save, a long log is cut back to that room once it is in the file, and neither the
// log nor the file keeps growing with the number of saves. Recordings that use up the room have more
// written ahead of them by a worker, and books killed then open with exactly what was recorded.

#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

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

// Text that cuts into distinct pieces (the same bytes over and over would be stored once).
std::string randomText(std::size_t bytes) {
    std::mt19937_64 random(5);
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(text.data() + i, &word, 8);
    }
    return text;
}

TEST(StateLogSize, ManySavesKeepTheLogAtOneSaveAndTheFileFromGrowing) {
    LogFiles files;
    std::string snapshot = randomText(3 * 1024 * 1024);
    ASSERT_TRUE(files.books->persistState(snapshot, {}).ok());
    const auto afterFirst = sizeOf(files.file) + sizeOf(files.log);
    const auto logAfterFirst = sizeOf(files.log);
    // One byte different on each save, somewhere else each time: a piece or two to store.
    for (int save = 0; save < 40; ++save) {
        snapshot[static_cast<std::size_t>(save) * 70001 % snapshot.size()] ^= 1;
        ASSERT_TRUE(files.books->persistState(snapshot, {}).ok());
        EXPECT_LE(sizeOf(files.log), logAfterFirst) << "save " << save << ": the log starts again at its beginning";
    }
    // The pieces no longer listed leave their pages to the next ones.
    EXPECT_LE(sizeOf(files.file) + sizeOf(files.log), afterFirst + 1024 * 1024);
    auto stored = files.books->loadStateSnapshot();
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, snapshot);

    files.books.reset();
    EXPECT_EQ(sizeOf(files.log), 0u) << "closing takes the rest of the log into the file";
    auto again = files.open()->loadStateSnapshot();
    ASSERT_TRUE(again && again->has_value());
    EXPECT_EQ(**again, snapshot);
}

TEST(StateLogSize, ALongLogIsCutBackOnceItIsInTheFile) {
    LogFiles files;
    ASSERT_TRUE(files.books->persistState("small", {}).ok());
    EXPECT_GT(sizeOf(files.log), 0u) << "a short log keeps its room";

    const std::size_t page = 4096;
    const std::string large = randomText((AccountingDatabase::kLongLogFrames + 512) * page);
    ASSERT_TRUE(files.books->persistState(large, {}).ok());
    EXPECT_EQ(sizeOf(files.log), static_cast<std::uintmax_t>(AccountingDatabase::kLogRoomBytes))
        << "cut back to the room recordings write into";
    auto stored = files.books->loadStateSnapshot();
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_TRUE(**stored == large);

    // A log that is all room and no commit (as a crash right after the cut leaves it) opens as
    // an empty log, the books as they were.
    const fs::path copy = files.folder.path() / "copy.sqlite";
    fs::copy_file(files.file, copy);
    fs::copy_file(files.log, copy.string() + "-wal");
    auto opened = AccountingDatabase::openFile(copy, testing::fakeClock());
    opened->setLedgerKey([] { return std::optional<LedgerKey>(); });
    auto again = opened->loadStateSnapshot();
    ASSERT_TRUE(again && again->has_value());
    EXPECT_TRUE(**again == large);
    EXPECT_TRUE(opened->saveJournalEntry(testing::balancedEntry(10)).ok());
    EXPECT_EQ(opened->fetchJournal("AUD").value().size(), 1u);
}

TEST(StateLogSize, RecordingsAfterASaveWriteIntoTheRoomItLeft) {
    LogFiles files;
    ASSERT_TRUE(files.books->persistState("first", {}).ok());
    const auto room = sizeOf(files.log);
    EXPECT_GE(room, static_cast<std::uintmax_t>(AccountingDatabase::kLogRoomBytes));
    // A few dozen recordings (as between two saves) overwrite the room and never lengthen the log,
    // so no commit's sync carries a change of its size.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(files.books->saveJournalEntry(testing::balancedEntry(10 + i)).ok()) << i;
    EXPECT_EQ(sizeOf(files.log), room);

    files.books.reset();
    auto entries = files.open()->fetchJournal("AUD");
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(entries.value().size(), 40u);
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

TEST(StateLogSize, RecordingsThatUseUpTheRoomHaveMoreWrittenAheadAndACrashKeepsExactlyThem) {
    LogFiles files;
    ASSERT_TRUE(files.books->persistState("first", {}).ok());
    const auto room = sizeOf(files.log);
    ASSERT_GE(room, static_cast<std::uintmax_t>(AccountingDatabase::kLogRoomBytes));
    // Recordings without a save until the log's end is well past where the room stops being enough
    // (each writes a few pages: its rows, their indexes), with no save to start the log again.
    const std::string memo(3000, 'm');
    int recorded = 0;
    const auto lengthened = [&] { return sizeOf(files.log) > room; };
    for (; recorded < 2000 && !lengthened(); ++recorded)
        ASSERT_TRUE(
            files.books->saveJournalEntry(testing::balancedEntry(10 + recorded, testing::sampleDate(), memo)).ok());
    ASSERT_TRUE(lengthened()) << "the log was never lengthened";
    // The room comes from the worker, ahead of the log's end: the log gets far longer than the
    // recordings wrote.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto withRoom = room + static_cast<std::uintmax_t>(AccountingDatabase::kLogRoomAheadBytes);
    while (sizeOf(files.log) < withRoom && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(sizeOf(files.log), withRoom);
    for (int i = 0; i < 5; ++i, ++recorded)
        ASSERT_TRUE(
            files.books->saveJournalEntry(testing::balancedEntry(10 + recorded, testing::sampleDate(), memo)).ok());

    // Killed now: the copy of the file and its log opens with every recorded entry and no other.
    testing::TempFolder crashed{"vorstel-log-crash"};
    const fs::path copy = crashed.path() / "books.sqlite";
    fs::copy_file(files.file, copy);
    fs::copy_file(files.log, copy.string() + "-wal");
    auto opened = AccountingDatabase::openFile(copy, testing::fakeClock());
    opened->setLedgerKey([] { return std::optional<LedgerKey>(); });
    auto entries = opened->fetchJournal("AUD");
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(entries.value().size(), static_cast<std::size_t>(recorded));
    EXPECT_TRUE(opened->saveJournalEntry(testing::balancedEntry(5)).ok());
    EXPECT_EQ(opened->fetchJournal("AUD").value().size(), static_cast<std::size_t>(recorded) + 1);
}

}  // namespace
}  // namespace vorstel
