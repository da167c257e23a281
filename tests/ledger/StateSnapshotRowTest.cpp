#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vorstel {
namespace {

using ::testing::HasSubstr;
using vorstel::testing::balancedEntry;
using vorstel::testing::fakeClock;
using vorstel::testing::journal;
using vorstel::testing::makeEntry;
using vorstel::testing::memoryBooks;
using vorstel::testing::posting;
using vorstel::testing::runSql;
using vorstel::testing::scalar;
using vorstel::testing::texts;

TEST(StateSnapshotRow, NewBooksHaveNoSnapshotAndSavesKeepOneRow) {
    auto clock = fakeClock();
    auto books = memoryBooks(clock);
    EXPECT_FALSE(books->loadStateSnapshot().value());

    ASSERT_TRUE(books->persistState("first", {}));
    clock->advance(2.5);
    ASSERT_TRUE(books->persistState(std::string("second\0with a zero byte", 23), {}));
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state"), 1);
    EXPECT_EQ(books->loadStateSnapshot().value(), std::string("second\0with a zero byte", 23));
    EXPECT_EQ(texts(*books, "SELECT id || ' ' || updatedAt FROM app_state"),
              std::vector<std::string>{"1 2026-03-01 09:30:02.750"});
}

TEST(StateSnapshotRow, StoresOnlyEntriesNotYetStored) {
    auto books = memoryBooks();
    auto stored = balancedEntry(10, vorstel::testing::sampleDate(), "stored");
    ASSERT_TRUE(books->saveJournalEntry(stored));

    auto changedCopy = stored;
    changedCopy.memo = "a different memo under the same id";
    ASSERT_TRUE(books->persistState("only stored", journal({changedCopy})));
    EXPECT_EQ(books->entryCount().value(), 1);
    EXPECT_EQ(books->fetchJournalEntry(stored.id, "AUD").value()->memo, "stored") << "stored entries are never changed";
    EXPECT_EQ(books->loadStateSnapshot().value(), "only stored");

    auto fresh = balancedEntry(4, vorstel::testing::sampleDate(), "fresh");
    ASSERT_TRUE(books->persistState("with a new one", journal({fresh, stored, fresh})));
    EXPECT_EQ(books->entryCount().value(), 2);
    EXPECT_EQ(books->lineCount().value(), 4);
    EXPECT_EQ(books->fetchJournalEntry(fresh.id, "AUD").value()->memo, "fresh");
}

TEST(StateSnapshotRow, BadNewEntryLeavesThePreviousSnapshotAndNoEntries) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState("previous", {}));
    auto good = balancedEntry(3);
    auto bad = makeEntry({posting(BalanceDirection::debit, 10), posting(BalanceDirection::credit, 9.99)});

    auto saved = books->persistState("next", journal({good, bad}));
    EXPECT_EQ(saved.error(), LedgerStorageError::unbalancedEntry(bad.id.text(), 1000, 999));
    EXPECT_EQ(books->loadStateSnapshot().value(), "previous");
    EXPECT_EQ(books->entryCount().value(), 0);
}

TEST(StateSnapshotRow, ReadOnlyBooksRefuseTheSaveAndKeepEverything) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState("previous", {}));
    books->setReadOnlyReason("integrity check failed");
    EXPECT_EQ(books->persistState("next", journal({balancedEntry(1)})).error(),
              LedgerStorageError::immutableLedger("integrity check failed"));
    EXPECT_EQ(books->loadStateSnapshot().value(), "previous");
    EXPECT_EQ(books->entryCount().value(), 0);
}

TEST(StateSnapshotRow, QuarantineAddsARowEachTimeAndLeavesTheSnapshot) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState("good", {}));
    books->setReadOnlyReason("read only");
    books->quarantineCorruptSnapshot("{not json", "The data couldn't be read.");
    books->quarantineCorruptSnapshot("{not json", "The data couldn't be read.");
    EXPECT_EQ(books->quarantineCount().value(), 2);
    EXPECT_EQ(
        texts(*books, "SELECT CAST(payload AS TEXT) || '|' || reason FROM app_state_corrupt ORDER BY id"),
        (std::vector<std::string>{"{not json|The data couldn't be read.", "{not json|The data couldn't be read."}));
    EXPECT_EQ(books->loadStateSnapshot().value(), "good");
}

TEST(StateSnapshotRow, FullDiskDuringASaveKeepsTheFileAsItWas) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    ASSERT_TRUE(books->persistState("small", {}));
    // Cap the file at its present size: the next growth meets a full disk.
    const auto pages = scalar(*books, "PRAGMA page_count");
    ASSERT_EQ(runSql(*books, "PRAGMA max_page_count = " + std::to_string(pages)), "");

    auto saved = books->persistState(std::string(200000, 'x'), journal({balancedEntry(9)}));
    ASSERT_FALSE(saved);
    EXPECT_THAT(saved.error().description(), HasSubstr("full"));
    EXPECT_EQ(books->loadStateSnapshot().value(), "small");
    EXPECT_EQ(books->entryCount().value(), 0);

    ASSERT_EQ(runSql(*books, "PRAGMA max_page_count = 1073741823"), "");
    EXPECT_TRUE(books->persistState(std::string(200000, 'x'), journal({balancedEntry(9)})))
        << "room again: saving works";
}

// The store appends on its main thread while its save queue persists the snapshot with every
// entry it lists; both reach the file through the one writer, and nothing is stored twice.
TEST(StateSnapshotRow, SavesOnAnotherThreadSkipEntriesJustAppended) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    constexpr int kCount = 150;
    std::vector<JournalEntry> entries;
    for (int i = 0; i < kCount; ++i) entries.push_back(balancedEntry(1 + i));
    // The save lists the entries appended so far plus the next one, which may or may not be in.
    std::atomic<int> appended{0};
    std::atomic<int> failures{0};

    std::thread saver([&] {
        for (int round = 0; appended.load() < kCount; ++round) {
            int upTo = std::min(appended.load() + 1, kCount);
            const auto listed = journal(std::vector<JournalEntry>(entries.begin(), entries.begin() + upTo));
            if (!books->persistState("round " + std::to_string(round), listed)) ++failures;
        }
    });
    for (int i = 0; i < kCount; ++i) {
        auto saved = books->saveJournalEntry(entries[i]);
        // The saver may have stored this one first; then the append meets the key, as it should.
        if (!saved && saved.error().description().find("UNIQUE") == std::string::npos) ++failures;
        appended.store(i + 1);
    }
    saver.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(books->entryCount().value(), kCount);
    EXPECT_EQ(books->lineCount().value(), 2 * kCount);
    EXPECT_EQ(books->verifyLedgerBalance().value().isBalanced, true);
}

}  // namespace
}  // namespace vorstel
