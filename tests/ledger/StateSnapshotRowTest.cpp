/*
 * Tests the one stored snapshot of the books and the journal entries saved along with it. A save
 * cuts the document into pieces kept as rows of app_state_pieces, lists them in a single app_state
 * row, and adds the entries not yet in the journal. Reading goes from that row through the pieces,
 * as one text, in windows or straight into a reader. Many tests go round the class with plain SQL,
 * to count rows or to plant damage. The last ones use threads or a hook ahead of a save's syncs to
 * fix the order of events.
 */
#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "ledger/LedgerSnapshotReader.h"
#include "ledger/SnapshotPieces.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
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
using vorstel::testing::sampleDate;
using vorstel::testing::scalar;
using vorstel::testing::texts;

TEST(StateSnapshotRow, NewBooksHaveNoSnapshotAndSavesKeepOneRow) {
    auto clock = fakeClock();
    auto books = memoryBooks(clock);
    EXPECT_FALSE(books->loadStateSnapshot().value());

    ASSERT_TRUE(books->persistState("first", {}));
    clock->advance(2.5);
    // The length is given, 6 + 1 + 16 = 23, because a plain literal would end at the zero byte;
    // the stored text must not end there either.
    ASSERT_TRUE(books->persistState(std::string("second\0with a zero byte", 23), {}));
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state"), 1);
    EXPECT_EQ(books->loadStateSnapshot().value(), std::string("second\0with a zero byte", 23));
    // Still row 1, with the time of the second save: the clock moved 2.5 seconds between the two
    // and ended at 02.750.
    EXPECT_EQ(texts(*books, "SELECT id || ' ' || updatedAt FROM app_state"),
              std::vector<std::string>{"1 2026-03-01 09:30:02.750"});
}

TEST(StateSnapshotRow, StoresOnlyEntriesNotYetStored) {
    auto books = memoryBooks();
    auto stored = balancedEntry(10, vorstel::testing::sampleDate(), "stored");
    ASSERT_TRUE(books->saveJournalEntry(stored));

    auto changedCopy = stored;
    changedCopy.memo = "a different memo under the same id";
    // The entry's id is already in the journal, so its altered memo is passed over without an
    // error, while the document is stored as usual.
    ASSERT_TRUE(books->persistState("only stored", journal({changedCopy})));
    EXPECT_EQ(books->entryCount().value(), 1);
    EXPECT_EQ(books->fetchJournalEntry(stored.id, "AUD").value()->memo, "stored") << "stored entries are never changed";
    EXPECT_EQ(books->loadStateSnapshot().value(), "only stored");

    auto fresh = balancedEntry(4, vorstel::testing::sampleDate(), "fresh");
    // The new entry stands twice in the list with the old one between: one entry is added, giving
    // 2 entries of 2 lines each.
    ASSERT_TRUE(books->persistState("with a new one", journal({fresh, stored, fresh})));
    EXPECT_EQ(books->entryCount().value(), 2);
    EXPECT_EQ(books->lineCount().value(), 4);
    EXPECT_EQ(books->fetchJournalEntry(fresh.id, "AUD").value()->memo, "fresh");
}

// Books in a file find a save's new entries through a connection of their own before the write;
// the journal that results is the same as in memory.
class NewEntriesOfASave : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<AccountingDatabase> open() {
        // The parameter is true for books in a file, false for books in memory.
        if (!GetParam()) return memoryBooks();
        auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
        books->setLedgerKey([] { return std::optional<LedgerKey>(); });
        return books;
    }
    // Belongs to the fixture, so the folder outlives the books a test body opens in it.
    testing::TempFolder folder;
};

TEST_P(NewEntriesOfASave, AreStoredOnceAndStoredOnesAreLeftAsTheyAre) {
    auto books = open();
    ASSERT_FALSE(books->startupProblem());
    const auto stored = balancedEntry(10, vorstel::testing::sampleDate(), "stored");
    ASSERT_TRUE(books->saveJournalEntry(stored));
    // A row an earlier version wrote with its id in small letters is the same entry.
    auto older = balancedEntry(3, vorstel::testing::sampleDate(), "older");
    std::string lower = older.id.text();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Written by plain SQL, since the id has to reach the table in small letters. The amount of 3
    // is 300 cents.
    ASSERT_EQ(runSql(*books,
                     "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, "
                     "isBalanced, createdAt) VALUES ('" +
                         lower + "', '2026-01-01 00:00:00.000', 'older', 300, 300, 1, '2026-01-01 00:00:00.000')"),
              "");

    auto changedCopy = stored;
    changedCopy.memo = "a different memo under the same id";
    const auto fresh = balancedEntry(4, vorstel::testing::sampleDate(), "fresh");
    const auto second = balancedEntry(5, vorstel::testing::sampleDate(), "second");
    // Five entries are listed: two are in the journal already, one of them under its id in small
    // letters, and one new entry comes twice. Only fresh and second are added, so 2 becomes 4.
    ASSERT_TRUE(books->persistState("with new ones", journal({fresh, changedCopy, older, second, fresh})));
    EXPECT_EQ(books->entryCount().value(), 4);
    EXPECT_EQ(books->fetchJournalEntry(stored.id, "AUD").value()->memo, "stored") << "stored entries are never changed";
    EXPECT_EQ(books->fetchJournalEntry(fresh.id, "AUD").value()->memo, "fresh");
    EXPECT_EQ(books->fetchJournalEntry(second.id, "AUD").value()->memo, "second");

    ASSERT_TRUE(books->persistState("again", journal({fresh, changedCopy, older, second})));
    EXPECT_EQ(books->entryCount().value(), 4) << "a second save of the same list stores nothing";
    EXPECT_EQ(books->loadStateSnapshot().value(), "again");
}

INSTANTIATE_TEST_SUITE_P(Books, NewEntriesOfASave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InAFile" : "InMemory"; });

TEST(StateSnapshotRow, BadNewEntryLeavesThePreviousSnapshotAndNoEntries) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState("previous", {}));
    auto good = balancedEntry(3);
    // Debits of 1000 cents against credits of 999. The good entry comes first in the list, so the
    // count of 0 below shows that it was not kept either.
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
    // Set before the quarantine, to show that damaged snapshots are still put aside in read-only
    // books.
    books->setReadOnlyReason("read only");
    books->quarantineCorruptSnapshot("{not json", "The data couldn't be read.");
    // Same text, same reason: still a second row, as nothing is merged.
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
    // The limit belongs to the connection, not to the file, so it has to be set, and lifted again
    // below, through the books themselves. runSql gives an empty text when the statement worked.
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

// A document of `bytes` that cuts into many pieces (SnapshotPieces).
std::string largeDocument(std::size_t bytes) {
    // The fixed seed makes two calls with one size give the same text; the random ids keep the
    // pieces from being alike.
    std::mt19937_64 random(11);
    std::string text = "{\"transactions\":[";
    while (text.size() < bytes) text += "{\"id\":\"" + std::to_string(random()) + "\",\"amount\":12.50},";
    return text + "]}";
}

// What the reading in windows hands over, put together.
std::string readInWindows(AccountingDatabase& books, std::size_t window) {
    std::string whole;
    std::vector<char> buffer;
    // The first callback gives the room, the second takes over what was written there; the buffer
    // is not touched between the two, so its address stays good.
    auto read = books.readStateSnapshotInPieces(
        window,
        [&](std::size_t length) {
            buffer.resize(length);
            return buffer.data();
        },
        [&](std::size_t length) {
            whole.append(buffer.data(), length);
            return true;
        });
    EXPECT_TRUE(read && *read);
    return whole;
}

TEST(StateSnapshotRow, ASaveStoresOnlyThePiecesThatChanged) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    std::string document = largeDocument(4 * 1024 * 1024);
    ASSERT_TRUE(books->persistState(document, {}));
    const auto firstPieces = scalar(*books, "SELECT count(*) FROM app_state_pieces");
    EXPECT_GT(firstPieces, 20);
    const auto highest = scalar(*books, "SELECT max(id) FROM app_state_pieces");

    document.insert(document.size() / 3, "{\"id\":\"new\",\"amount\":1.00},");
    ASSERT_TRUE(books->persistState(document, {}));
    EXPECT_LE(scalar(*books, "SELECT count(*) FROM app_state_pieces WHERE id > " + std::to_string(highest)), 2)
        << "one new record: one or two new pieces";
    // The pieces around the edit are replaced: two new for one old makes one more, one new for two
    // old makes one fewer.
    EXPECT_LE(std::abs(scalar(*books, "SELECT count(*) FROM app_state_pieces") - firstPieces), 1)
        << "the pieces no longer listed are gone";
    EXPECT_EQ(books->loadStateSnapshot().value(), document);
    EXPECT_EQ(readInWindows(*books, 1000), document);
    EXPECT_EQ(readInWindows(*books, 1 << 20), document);

    // The same document again stores nothing new.
    const auto before = scalar(*books, "SELECT max(id) FROM app_state_pieces");
    ASSERT_TRUE(books->persistState(document, {}));
    EXPECT_EQ(scalar(*books, "SELECT max(id) FROM app_state_pieces"), before);
}

// The pieces of `document` the file should hold once it is saved: one row per distinct piece.
std::int64_t distinctPieces(const std::string& document) {
    std::vector<std::string> digests;
    for (const auto& piece : SnapshotPieces::cut(document))
        digests.emplace_back(reinterpret_cast<const char*>(piece.digest.data()), piece.digest.size());
    // Digests stand for the pieces; unique only joins neighbours, so they are sorted first. A
    // piece found at two places in the document counts once, as it is stored once.
    std::sort(digests.begin(), digests.end());
    return std::unique(digests.begin(), digests.end()) - digests.begin();
}

// A save stores its new pieces before the row lists them, a few at a time: a process killed in
// between leaves pieces no row lists. They are never read back, and the next save drops them
// with those it no longer lists.
TEST(StateSnapshotRow, PiecesNoRowListsAreNeverReadAndTheNextSaveDropsThem) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    std::string document = largeDocument(3 * 1024 * 1024);
    ASSERT_TRUE(books->persistState(document, {}));
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state_pieces"), distinctPieces(document))
        << "a first save larger than one write's worth of pieces stores each piece once";

    // Stands in for a piece left by a killed save: its random digest is in no list.
    ASSERT_EQ(runSql(*books, "INSERT INTO app_state_pieces (digest, bytes) VALUES (randomblob(32), 'left over')"), "");
    EXPECT_EQ(books->loadStateSnapshot().value(), document);
    EXPECT_EQ(readInWindows(*books, 1 << 16), document);

    // Both edits change pieces, so the next save has new ones to store and old ones to drop
    // besides the planted row. The replacement keeps the length, the insertion moves all that
    // follows.
    document.replace(0, 40, std::string(40, 'z'));
    document.insert(document.size() / 2, "{\"id\":\"new\",\"amount\":2.00},");
    ASSERT_TRUE(books->persistState(document, {}));
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state_pieces WHERE bytes = 'left over'"), 0);
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state_pieces"), distinctPieces(document));
    EXPECT_EQ(books->loadStateSnapshot().value(), document);
}

// File books read a long transactions list in slices, on read connections of their own: what they
// give is what the whole document decodes to, and a damaged piece is still a damaged row.
TEST(StateSnapshotRow, FileBooksReadALongListInSlicesAsTheWholeDecodeReadsIt) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    LedgerSnapshot book;
    const Date when = Date::fromReferenceSeconds(788918400.0);
    for (int n = 0; book.transactions.size() < 60'000; ++n) {
        const std::string digits = std::to_string(n);
        // Number 42 becomes 00000000-0000-4000-8000-000000000042, so each id differs. The quotes
        // in the name must survive encoding and the reading in slices. Amounts end in .25, which a
        // double holds exactly, so the comparison below can ask for equality.
        book.transactions.emplace_back(
            Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits).value(),
            "Supplier " + std::to_string(n % 97) + " \"and sons\"", 10.25 + n % 1000, TransactionType::expense,
            "Supplies", when.addingSeconds(-n), n % 2 == 0, "note " + digits);
    }
    const std::string document = book.encode().value();
    ASSERT_GT(document.size(), 2 * LedgerSnapshotReader::Slicing{}.smallest) << "long enough to be read in slices";
    ASSERT_TRUE(books->persistState(document, {}));

    LedgerSnapshotReader reader(sampleDate());
    const auto whole = books->readStateSnapshotInto(reader, 1 << 20);
    ASSERT_TRUE(whole && *whole);
    auto read = reader.finish();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->takeTransactions(), book.transactions);
    EXPECT_EQ(reader.runsReadAgain(), 0u);

    // The piece with the highest id shrinks to two bytes: the row still lists it, but its length
    // no longer fits.
    ASSERT_EQ(
        runSql(*books, "UPDATE app_state_pieces SET bytes = x'7b7d' WHERE id = (SELECT max(id) FROM app_state_pieces)"),
        "");
    LedgerSnapshotReader damaged(sampleDate());
    const auto refused = books->readStateSnapshotInto(damaged, 1 << 20);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, LedgerStorageError::Kind::corruptRow);
}

// Books saved before pieces hold the document itself in the row: it reads back as it is, and the
// next save lists pieces in its place.
TEST(StateSnapshotRow, ASnapshotStoredWholeReadsBackAndTheNextSaveCutsIt) {
    auto books = memoryBooks();
    // persistState would store a list, so the row is written with SQL, holding the document
    // itself.
    ASSERT_EQ(runSql(*books,
                     "INSERT INTO app_state VALUES (1, CAST('{\"whole\":true}' AS BLOB), "
                     "'2026-01-01 00:00:00.000')"),
              "");
    EXPECT_EQ(books->loadStateSnapshot().value(), "{\"whole\":true}");
    EXPECT_EQ(readInWindows(*books, 4), "{\"whole\":true}");
    // Reading converts nothing; pieces appear only with the next save.
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state_pieces"), 0);

    const std::string document = largeDocument(600 * 1024);
    ASSERT_TRUE(books->persistState(document, {}));
    EXPECT_GT(scalar(*books, "SELECT count(*) FROM app_state_pieces"), 1);
    EXPECT_LT(scalar(*books, "SELECT length(payload) FROM app_state"), 1000) << "the row lists the pieces";
    EXPECT_EQ(books->loadStateSnapshot().value(), document);
}

// One way to damage saved books: the statement run on them and the name the test case gets.
struct PieceDamage {
    const char* name;
    const char* sql;
};

class DamagedPieces : public ::testing::TestWithParam<PieceDamage> {};

// A row that lists a piece the file no longer holds whole is damaged: it is reported, never read
// back short.
TEST_P(DamagedPieces, AreACorruptRowNotAShortSnapshot) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState(largeDocument(600 * 1024), {}));
    ASSERT_EQ(runSql(*books, GetParam().sql), "");
    const auto whole = books->loadStateSnapshot();
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().kind, LedgerStorageError::Kind::corruptRow);
    std::vector<char> buffer;
    // The second callback takes each window it is offered, so the failure comes from the read and
    // not from a refusal.
    const auto inWindows = books->readStateSnapshotInPieces(
        4096,
        [&](std::size_t length) {
            buffer.resize(length);
            return buffer.data();
        },
        [](std::size_t) { return true; });
    ASSERT_FALSE(inWindows);
    EXPECT_EQ(inWindows.error().kind, LedgerStorageError::Kind::corruptRow);
}

// Three kinds of damage: a listed row that is gone, one whose bytes are too few, and a list cut
// off at 40 bytes. They touch both the row with the highest id and the one with the lowest.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedPieces,
                         ::testing::Values(PieceDamage{"PieceMissing",
                                                       "DELETE FROM app_state_pieces WHERE id = (SELECT max(id) FROM "
                                                       "app_state_pieces)"},
                                           PieceDamage{"PieceShorter",
                                                       "UPDATE app_state_pieces SET bytes = x'7b7d' WHERE id = (SELECT "
                                                       "min(id) FROM app_state_pieces)"},
                                           PieceDamage{"ListCutShort",
                                                       "UPDATE app_state SET payload = substr(payload, 1, 40)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateSnapshotRow, TheResetDropsThePieces) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->persistState(largeDocument(300 * 1024), {}));
    ASSERT_TRUE(books->wipeAllDataForAccountReset());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state_pieces"), 0);
    EXPECT_FALSE(books->loadStateSnapshot().value());
    ASSERT_TRUE(books->persistState("after the reset", {}));
    EXPECT_EQ(books->loadStateSnapshot().value(), "after the reset");
}

// The store appends on its main thread while its save queue persists the snapshot with every
// entry it lists; both reach the file through the one writer, and nothing is stored twice.
TEST(StateSnapshotRow, SavesOnAnotherThreadSkipEntriesJustAppended) {
    testing::TempFolder folder;
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock());
    ASSERT_FALSE(books->startupProblem());
    constexpr int kCount = 150;
    // Filled before the thread starts and only read afterwards, so both threads use it without a
    // lock.
    std::vector<JournalEntry> entries;
    for (int i = 0; i < kCount; ++i) entries.push_back(balancedEntry(1 + i));
    // The save lists the entries appended so far plus the next one, which may or may not be in.
    std::atomic<int> appended{0};
    std::atomic<int> failures{0};

    std::thread saver([&] {
        // Runs until all entries are appended; a save begun before that is still finished, and the
        // join below waits for it.
        for (int round = 0; appended.load() < kCount; ++round) {
            // With 10 appended, 11 are listed: the eleventh is the one the main thread may be
            // storing at this moment, so either side can come first. At 150 the count is held to
            // the length of the list.
            int upTo = std::min(appended.load() + 1, kCount);
            const auto listed = journal(std::vector<JournalEntry>(entries.begin(), entries.begin() + upTo));
            if (!books->persistState("round " + std::to_string(round), listed)) ++failures;
        }
    });
    for (int i = 0; i < kCount; ++i) {
        auto saved = books->saveJournalEntry(entries[i]);
        // The saver may have stored this one first; then the append meets the key, as it should.
        if (!saved && saved.error().description().find("UNIQUE") == std::string::npos) ++failures;
        // Also moved on when the key was met, since the entry is in the journal then too.
        // Otherwise the saver's loop might never end.
        appended.store(i + 1);
    }
    saver.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(books->entryCount().value(), kCount);
    EXPECT_EQ(books->lineCount().value(), 2 * kCount);
    EXPECT_EQ(books->verifyLedgerBalance().value().isBalanced, true);
}

// A save's commits return without waiting for the disk; the save makes them durable itself, on its
// own thread and without the writer, before it reports them saved. A recording meanwhile commits,
// durable, without waiting for that sync.
TEST(StateSnapshotRow, ARecordingMadeWhileASaveSyncsItsWritesDoesNotWaitForThatSync) {
    testing::TempFolder folder;
    std::mutex mutex;
    std::condition_variable changed;
    // These flags order the two threads: the hook says that the save is in its sync, the test says
    // that the recording is in. Both are read and set under the mutex.
    bool saveSyncing = false;
    bool recorded = false;
    int saveSyncs = 0;
    LedgerFileOptions options;
    // Runs on the save's thread ahead of its sync. No text returned means go on; the next test
    // returns one to make the sync fail.
    options.beforeSaveSync = [&]() -> std::optional<std::string> {
        std::unique_lock lock(mutex);
        ++saveSyncs;
        saveSyncing = true;
        changed.notify_all();
        // The save stays in its sync until the recording is in, or long enough to show it waited.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return recorded; });
        return std::nullopt;
    };
    // The hook refers to the variables above, which are declared before the books and so outlive
    // them.
    auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock(), options);
    ASSERT_FALSE(books->startupProblem());
    const std::string document = largeDocument(3 * 1024 * 1024);
    std::optional<bool> saved;
    std::thread save([&] { saved = books->persistState(document, journal({balancedEntry(5)})).ok(); });
    bool reachedSync = false;
    {
        std::unique_lock lock(mutex);
        // The condition is checked before waiting, so a sync begun earlier is not missed; after 10
        // seconds the test goes on and fails below.
        reachedSync = changed.wait_for(lock, std::chrono::seconds(10), [&] { return saveSyncing; });
    }
    const auto started = std::chrono::steady_clock::now();
    // Without the save in its sync there is nothing to measure, so the recording is skipped and
    // the flow still gets to the join.
    const bool stored = reachedSync && books->saveJournalEntry(balancedEntry(7)).ok();
    const auto took = std::chrono::steady_clock::now() - started;
    {
        std::lock_guard lock(mutex);
        recorded = true;
    }
    changed.notify_all();
    // Joined before the first ASSERT that follows: one that fails leaves the function, and a
    // thread object destroyed unjoined ends the program. After the join, saved and saveSyncs can
    // be read without the mutex.
    save.join();

    ASSERT_TRUE(reachedSync);
    EXPECT_TRUE(stored);
    // A recording that had to wait would take about the 10 seconds the hook holds the save; 5 lies
    // well below that and leaves a normal commit ample time.
    EXPECT_LT(took, std::chrono::seconds(5)) << "the recording waited for the save's sync";
    EXPECT_EQ(saved, std::optional<bool>(true));
    EXPECT_GE(saveSyncs, 3) << "each run of new pieces is made durable before the next, then the listing";
    EXPECT_EQ(books->entryCount().value(), 2);
    EXPECT_EQ(books->loadStateSnapshot().value(), document);
    // SQLite's value 2 is FULL: it must be in force after the save, whose own commits did not wait
    // for the disk.
    EXPECT_EQ(scalar(*books, "PRAGMA synchronous"), 2) << "the writer's own commits sync every commit";
}

// A save whose writes cannot be made durable says so, at whichever of its syncs that happens, and
// leaves every commit after it durable; the next save that can stores the books.
TEST(StateSnapshotRow, ASaveWhoseWritesCannotBeMadeDurableFailsAndCommitsAfterItSyncAgain) {
    // Books this small take two syncs in a save: one for the pieces, one for the row that lists
    // them.
    for (const int failingSync : {1, 2}) {
        SCOPED_TRACE(failingSync == 1 ? "the run of pieces" : "the listing");
        testing::TempFolder folder;
        int syncs = 0;
        bool failing = false;
        LedgerFileOptions options;
        options.beforeSaveSync = [&]() -> std::optional<std::string> {
            // Counting starts once failing is set, as && skips the increment before that, so the
            // first save's syncs do not count. Only the one sync with the chosen number fails.
            if (failing && ++syncs == failingSync) return "cannot sync the log: Input/output error";
            return std::nullopt;
        };
        auto books = AccountingDatabase::openFile(folder.path() / "vorstel_ledger.sqlite", fakeClock(), options);
        ASSERT_FALSE(books->startupProblem());
        ASSERT_TRUE(books->persistState("first", {}));

        failing = true;
        auto saved = books->persistState("second", journal({balancedEntry(3)}));
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().isDiskError()) << saved.error().description();
        EXPECT_THAT(saved.error().description(), HasSubstr("Input/output error"));
        EXPECT_EQ(scalar(*books, "PRAGMA synchronous"), 2) << "commits after the failed save are durable";
        EXPECT_TRUE(books->saveJournalEntry(balancedEntry(4)));

        failing = false;
        ASSERT_TRUE(books->persistState("third", journal({balancedEntry(3)})));
        EXPECT_EQ(books->loadStateSnapshot().value(), "third");
    }
}

}  // namespace
}  // namespace vorstel
