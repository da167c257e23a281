// The books file across many saves: a large save is moved out of the write-ahead log at once, so
// neither the log nor the file keeps growing with the number of saves.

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

TEST(StateLogSize, LargeSavesLeaveAnEmptyLogAndAFileThatStopsGrowing) {
    testing::TempFolder folder{"vorstel-log-size"};
    const fs::path file = folder.path() / "books.sqlite";
    const fs::path log = file.string() + "-wal";
    auto books = AccountingDatabase::openFile(file, testing::fakeClock());
    books->setLedgerKey([] { return std::optional<LedgerKey>(); });

    // A snapshot just over the size that counts as large, one character different on each save.
    std::string snapshot(AccountingDatabase::kCheckpointAfterBytes + 4096, 'a');
    ASSERT_TRUE(books->persistState(snapshot, {}).ok());
    const auto afterFirst = sizeOf(file) + sizeOf(log);
    for (int save = 0; save < 40; ++save) {
        snapshot[static_cast<std::size_t>(save) * 97] = 'b';
        ASSERT_TRUE(books->persistState(snapshot, {}).ok());
        EXPECT_EQ(sizeOf(log), 0u) << "save " << save;
    }
    // The row's old pages are reused: at most one more copy of the snapshot in the file.
    EXPECT_LE(sizeOf(file) + sizeOf(log), afterFirst + snapshot.size() + 64 * 1024);
    auto stored = books->loadStateSnapshot();
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, snapshot);
}

}  // namespace
}  // namespace vorstel
