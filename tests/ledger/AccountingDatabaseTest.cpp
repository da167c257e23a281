/*
 * Follows the ledger database through its life: opening on disk or in memory, refusing writes,
 * being wiped, and being replaced by restored books. When the default books can't be opened the
 * caller still gets an object, namely empty in-memory books that carry a startup problem and
 * refuse entries and snapshots. That problem outranks the read-only reason, which can be set and
 * lifted at run time. The reset and replacement tests mostly start from filled books, make one
 * call, and then look through the tables for what changed, what stayed and what a failure left
 * alone.
 */
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerSchema.h"

#include "LedgerFixture.h"
#include "kit/Money.h"
#include "ledger/LedgerRecords.h"
#include "platform/AtomicFile.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>

namespace vorstel {
namespace {

using ::testing::HasSubstr;
using vorstel::testing::balancedEntry;
using vorstel::testing::fakeClock;
using vorstel::testing::journal;
using vorstel::testing::memoryBooks;
using vorstel::testing::runSql;
using vorstel::testing::scalar;

// An owned string, because the code below joins it with + and binds it to a const std::string&
// default argument.
const std::string kOpenProblem(AccountingDatabase::kOpenProblem);

// Gives the permission bits alone: st_mode also holds the file type, which the mask strips, so an
// owner-only file compares equal to 0600. The struct starts zeroed, so a failed stat fails the
// test and returns 0 rather than a leftover value.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Only computes paths and creates nothing. Several tests lean on the layout: application support
// lies under `data`, so a plain file named `data` blocks it, and a missing `data` shows that
// nothing was made there.
AppPaths pathsUnder(const std::filesystem::path& root) {
    AppPaths paths;
    paths.applicationSupport = root / "data" / "Vorstel";
    paths.models = root / "data" / "VorstelModels";
    paths.receipts = root / "Documents" / "Receipts";
    paths.config = root / "config" / "vorstel";
    paths.secrets = paths.applicationSupport / "Secrets";
    return paths;
}

// The refusal every write gets from books that could not be opened.
void expectOpenFailureBooks(AccountingDatabase& books, const std::string& problem = kOpenProblem) {
    EXPECT_TRUE(books.isInMemory());
    EXPECT_EQ(books.startupProblem(), problem);
    auto refused = books.saveJournalEntry(balancedEntry(5));
    // Keeps error() from being read on a success. ASSERT returns from this helper only, so the
    // calling test still runs on.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Immutable ledger violation: " + problem +
                                                 ". Direct updates/deletions are prohibited; use reversing entries.");
    EXPECT_EQ(books.persistState("{}", {}).error(), LedgerStorageError::immutableLedger(problem));
    EXPECT_TRUE(books.fetchAllJournalEntries("AUD").value().empty()) << "reads give an empty book";
    // The read itself succeeds: value() is an empty optional, meaning no snapshot, and not an
    // error.
    EXPECT_FALSE(books.loadStateSnapshot().value());
}

TEST(AccountingDatabaseLifecycle, FirstStartCreatesPrivateFolderAndFile) {
    testing::TempFolder root;
    auto paths = pathsUnder(root.path());
    auto books = AccountingDatabase::openDefault(paths, fakeClock());
    // Has to come first, since books with a startup problem live in memory and would leave no
    // files to check.
    ASSERT_FALSE(books->startupProblem());
    EXPECT_FALSE(books->isInMemory());
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(12.5)));

    EXPECT_EQ(modeOf(paths.applicationSupport), 0700u);
    const auto file = paths.applicationSupport / "vorstel_ledger.sqlite";
    EXPECT_EQ(modeOf(file), 0600u);
    // In WAL mode committed rows can sit in this side file until a checkpoint moves them, so it
    // needs the same owner-only mode as the main file. It is looked at while `books` is still
    // open, because SQLite normally removes it when the last connection closes.
    ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
    EXPECT_EQ(vorstel::testing::texts(*books, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(books->entryCount().value(), 1) << "the reader connection sees the committed write";
}

TEST(AccountingDatabaseLifecycle, FileThatIsNotSqliteIsLeftAloneAndBooksAreReadOnly) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    // Plain x's have no SQLite header, so the file is refused as not being a database. That gives
    // the damaged-file problem instead of the helper's default one.
    const std::string garbage(4096, 'x');
    ASSERT_TRUE(writeFileAtomically(file, garbage));
    testing::LogCapture log;

    auto books = AccountingDatabase::openFile(file, fakeClock());
    // Where the books file was, a file that is not one is what a spoilt first page leaves.
    expectOpenFailureBooks(*books, std::string(AccountingDatabase::kDamagedFileProblem));
    EXPECT_TRUE(log.contains("[AccountingDatabase] Could not open the ledger: "));
    // The content must be the same byte for byte, with no -wal beside it: opening may not write to
    // a file that someone might still want to recover.
    EXPECT_EQ(readFile(file).value(), garbage);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

// Each failure to open says what went wrong and what to do, not "restore a backup" over every one.
TEST(AccountingDatabaseLifecycle, AFailureToOpenIsToldForWhatItIs) {
    using E = LedgerStorageError;
    const struct {
        E error;
        // An errno value handed in beside the SQLite error, 0 for none. It decides the two
        // SQLITE_CANTOPEN cases: with EACCES the problem is permission, with 0 it is the general
        // one.
        int createError;
        std::string_view problem;
    } cases[] = {
        {E::database("database or disk is full", SQLITE_FULL), 0, AccountingDatabase::kNoSpaceProblem},
        {E::database("disk I/O error", SQLITE_IOERR_READ), 0, AccountingDatabase::kDiskErrorProblem},
        {E::database("attempt to write a readonly database", SQLITE_READONLY), 0,
         AccountingDatabase::kNoPermissionProblem},
        {E::database("unable to open database file", SQLITE_CANTOPEN), EACCES,
         AccountingDatabase::kNoPermissionProblem},
        {E::database("unable to open database file", SQLITE_CANTOPEN), 0, AccountingDatabase::kOpenProblem},
        {E::database("file is not a database", SQLITE_NOTADB), 0, AccountingDatabase::kDamagedFileProblem},
        {E::database("database disk image is malformed", SQLITE_CORRUPT), 0, AccountingDatabase::kDamagedFileProblem},
        {E::database("database is locked", SQLITE_BUSY), 0, AccountingDatabase::kOpenProblem},
    };
    // SQLITE_IOERR_READ is an extended code, 266, whose low byte is the primary SQLITE_IOERR, 10.
    // Comparing the full code with the primary one alone would miss it. SQLITE_BUSY has no text of
    // its own and gets the general problem.
    for (const auto& c : cases)
        EXPECT_EQ(AccountingDatabase::openProblemFor(c.error, c.createError), c.problem) << c.error.description();
}

TEST(AccountingDatabaseLifecycle, FolderThatCannotBeMadeGivesInMemoryBooks) {
    testing::TempFolder root;
    // A plain file can't hold a subfolder, so creating data/Vorstel fails whatever rights the test
    // runs with, even as root.
    ASSERT_TRUE(writeFileAtomically(root.path() / "data", "a file where the folder should be"));
    testing::LogCapture log;
    auto books = AccountingDatabase::openDefault(pathsUnder(root.path()), fakeClock());
    expectOpenFailureBooks(*books);
    EXPECT_TRUE(log.contains("[AccountingDatabase] Could not open the ledger: "));
}

TEST(AccountingDatabaseLifecycle, NoApplicationSupportFolderGivesInMemoryBooks) {
    testing::LogCapture log;
    // With no folder to use at all, the books carry the same general problem as after a failed
    // creation; only the log line tells the two causes apart.
    auto books = AccountingDatabase::openDefault(std::nullopt, fakeClock());
    expectOpenFailureBooks(*books);
    EXPECT_TRUE(log.contains(
        "[AccountingDatabase] Could not open the ledger: Ledger migration aborted: Application Support directory "
        "unavailable"));
}

TEST(AccountingDatabaseLifecycle, HarnessGetsFreshInMemoryBooksAndNeverTheRealFile) {
    testing::TempFolder root;
    LedgerEnvironment environment;
    environment.runningUnderTest = true;
    // Usable paths are given on purpose. If the flag were ignored, the books would be made under
    // `data`, and the check for that folder further down would fail.
    environment.paths = pathsUnder(root.path());

    auto first = AccountingDatabase::openForEnvironment(environment, fakeClock());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.value()->isInMemory());
    // Leaves a mark in the first books: if the second call handed out the same ones, its count
    // would be 1 and not 0.
    ASSERT_TRUE(first.value()->saveJournalEntry(balancedEntry(3)));
    auto second = AccountingDatabase::openForEnvironment(environment, fakeClock());
    EXPECT_EQ(second.value()->entryCount().value(), 0) << "every start is a fresh book";

    testing::LogCapture log;
    // The third argument takes the place of the step that makes in-memory books, so that this step
    // can be made to fail. Unlike a ledger file that won't open, this failure comes back as an
    // error, with no books to fall back on.
    auto failing = AccountingDatabase::openForEnvironment(
        environment, fakeClock(),
        [](std::shared_ptr<const Clock>) -> Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError> {
            return makeFailure(LedgerStorageError::database("out of memory", 7));
        });
    ASSERT_FALSE(failing);
    EXPECT_EQ(failing.error().description(), "out of memory");
    EXPECT_TRUE(log.contains("[AccountingDatabase] Failed to initialize AccountingDatabase: out of memory"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "data")) << "the person's folder was not touched";

    // The evaluation flag has to lead to in-memory books by itself, with runningUnderTest left at
    // its default.
    LedgerEnvironment eval;
    eval.evalHarness = true;
    eval.paths = pathsUnder(root.path());
    EXPECT_TRUE(AccountingDatabase::openForEnvironment(eval, fakeClock()).value()->isInMemory());
}

TEST(AccountingDatabaseLifecycle, StorageDirectoryFollowsTheEnvironment) {
    testing::TempFolder root;
    LedgerEnvironment normal;
    normal.paths = pathsUnder(root.path());
    EXPECT_EQ(normal.storageDirectory(), root.path() / "data" / "Vorstel");
    LedgerEnvironment none;
    EXPECT_FALSE(none.storageDirectory());

    LedgerEnvironment harness = normal;
    harness.runningUnderTest = true;
    // The harness copy still holds the normal paths, but under test they are passed over for a
    // folder below the system's temporary one.
    EXPECT_EQ(harness.storageDirectory(), std::filesystem::temp_directory_path() / "vorstel-eval" / "Vorstel");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "data")) << "computing the folder creates nothing";
}

TEST(AccountingDatabaseLifecycle, SharedInstanceCanBeInstalled) {
    auto books = memoryBooks();
    AccountingDatabase::installShared(books);
    EXPECT_EQ(AccountingDatabase::shared(), books);
    // The shared instance belongs to the whole process. Putting null back keeps these books from
    // reaching later tests, and because the check above is an EXPECT, this line runs even when it
    // fails.
    AccountingDatabase::installShared(nullptr);
}

TEST(AccountingDatabaseWriteGate, ReadOnlyReasonRefusesWritesButNotReadsQuarantineOrClearing) {
    auto books = memoryBooks();
    auto stored = balancedEntry(20);
    // Entry and snapshot are stored before the gate closes, so the reads below have something to
    // return and a write that slipped through would show.
    ASSERT_TRUE(books->saveJournalEntry(stored));
    ASSERT_TRUE(books->persistState("first", {}));

    books->setReadOnlyReason("The journal failed its integrity check");
    const auto refusal = LedgerStorageError::immutableLedger("The journal failed its integrity check");
    EXPECT_EQ(books->saveJournalEntry(balancedEntry(1)).error(), refusal);
    EXPECT_EQ(books->saveJournalEntries({balancedEntry(1)}).error(), refusal);
    // This call carries a snapshot and a journal together. One entry and the snapshot "first"
    // afterwards show that neither half got in.
    EXPECT_EQ(books->persistState("second", journal({balancedEntry(2)})).error(), refusal);
    EXPECT_EQ(books->entryCount().value(), 1);
    EXPECT_EQ(books->loadStateSnapshot().value(), "first");
    EXPECT_EQ(books->fetchJournalEntry(stored.id, "AUD").value()->memo, "Rent");
    // Quarantining is a write that the reason doesn't stop. Books made read-only because of damage
    // could otherwise not keep a copy of the unreadable snapshot.
    books->quarantineCorruptSnapshot("bad bytes", "unreadable");
    EXPECT_EQ(books->quarantineCount().value(), 1);

    // The reason must not block its own removal, or the books could not be opened for writing
    // again while they are in use.
    books->setReadOnlyReason(std::nullopt);
    EXPECT_TRUE(books->saveJournalEntry(balancedEntry(1)));
    EXPECT_EQ(books->entryCount().value(), 2);
}

TEST(AccountingDatabaseWriteGate, StartupProblemWinsOverReadOnlyReason) {
    testing::LogCapture quiet;
    auto books = AccountingDatabase::openDefault(std::nullopt, fakeClock());
    books->setReadOnlyReason("chain broken");
    EXPECT_EQ(books->saveJournalEntry(balancedEntry(1)).error(), LedgerStorageError::immutableLedger(kOpenProblem));
    // Lifting the read-only reason leaves the startup problem in force, so the next write is
    // refused with the same text as before.
    books->setReadOnlyReason(std::nullopt);
    EXPECT_EQ(books->saveJournalEntry(balancedEntry(1)).error(), LedgerStorageError::immutableLedger(kOpenProblem));
}

// Old books with a journal, a chain link, an audit row, a snapshot and a quarantined copy.
std::shared_ptr<AccountingDatabase> oldBooks(std::shared_ptr<FakeClock> clock) {
    auto books = memoryBooks(clock);
    // Two entries of two postings each make two journal rows and four lines, the counts that the
    // replacement tests expect to find again after a failure.
    EXPECT_TRUE(books->saveJournalEntries({balancedEntry(1), balancedEntry(2)}));
    EXPECT_TRUE(books->persistState("old", {}));
    books->quarantineCorruptSnapshot("x", "y");
    // Chain link and audit row go in by raw SQL with made-up ids and contents. They are there to
    // be counted, not to pass a chain check. runSql returns the error text of a statement that
    // fails, which the append-only checks further on rely on.
    EXPECT_EQ(runSql(*books, "INSERT INTO journal_chain VALUES ('E', 1, x'00', x'01')"), "");
    EXPECT_EQ(runSql(*books,
                     "INSERT INTO proposal_audit_log VALUES ('P', '2026-01-01 00:00:00.000', NULL, 'voice', "
                     "NULL, 'add_transaction', '{}', 'proposed', 0)"),
              "");
    return books;
}

TEST(AccountingDatabaseReset, EmptiesTheBooksButKeepsSchemaVersionAndTheCopiesKeptForRecovery) {
    auto clock = fakeClock();
    auto books = oldBooks(clock);
    ASSERT_TRUE(books->withWriter([&](SqliteConnection& db) { LedgerRecords::insert(db, {1, clock->now()}); }));

    // The append-only trigger refuses to delete journal rows, so the wipe drops the tables and
    // creates them again. The later checks on triggers and migrations make sure that the new
    // tables are complete.
    ASSERT_TRUE(books->wipeAllDataForAccountReset());
    EXPECT_EQ(books->entryCount().value(), 0);
    EXPECT_EQ(books->lineCount().value(), 0);
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 0);
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM proposal_audit_log"), 0);
    EXPECT_FALSE(books->loadStateSnapshot().value());
    EXPECT_EQ(books->quarantineCount().value(), 1) << "the copy kept for recovery stays";
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM schema_version"), 1);
    EXPECT_EQ(books->appliedMigrations().value().size(), LedgerMigrations::all().size());
    // The DELETE below needs a row to meet: SQLite triggers fire once per row, so on an empty
    // table it would succeed and prove nothing about the trigger.
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(4)));
    EXPECT_EQ(runSql(*books, "DELETE FROM journal_entries"),
              "Journal entries are strictly append-only. DELETE is prohibited.")
        << "the re-created tables have their triggers again";
}

TEST(AccountingDatabaseReset, FailedRebuildLeavesTheBooksAsTheyWere) {
    auto books = memoryBooks();
    auto entry = balancedEntry(7);
    ASSERT_TRUE(books->saveJournalEntry(entry));
    ASSERT_TRUE(books->persistState("kept", {}));
    // A stray table holding an index's name makes the re-creation fail after the drops.
    ASSERT_EQ(runSql(*books, "DROP INDEX idx_journal_entries_reverses"), "");
    // SQLite keeps tables and indexes in one namespace, so the real index had to go before a table
    // could take its name. The reset doesn't know this table, so it is still in the way when the
    // index is created again.
    ASSERT_EQ(runSql(*books, "CREATE TABLE idx_journal_entries_reverses (x)"), "");

    auto reset = books->wipeAllDataForAccountReset();
    ASSERT_FALSE(reset);
    EXPECT_THAT(reset.error().description(), HasSubstr("idx_journal_entries_reverses"));
    // The drops and the re-creation have to share one transaction. Without it, the failure would
    // come after the old tables were gone, and the entry with them.
    EXPECT_EQ(books->fetchJournalEntry(entry.id, "AUD").value()->id, entry.id);
    EXPECT_EQ(books->loadStateSnapshot().value(), "kept");
    EXPECT_EQ(books->appliedMigrations().value().size(), LedgerMigrations::all().size());
}

// ---- Replacing the books with restored ones ------------------------------------------------------

using vorstel::testing::makeEntry;
using vorstel::testing::posting;
using vorstel::testing::texts;

TEST(AccountingDatabaseReplacement, PutsTheRestoredJournalAndSnapshotInPlaceOfTheOldBooks) {
    auto clock = fakeClock();
    auto books = oldBooks(clock);
    books->setReadOnlyReason("chain broken");
    // Moves on a minute after the old books were filled, so times written by the replacement
    // differ from those already stored.
    clock->advance(60);
    const auto first = balancedEntry(3, clock->now().addingSeconds(-86'400));
    const auto second = balancedEntry(4);

    // Goes through although a read-only reason is set, unlike saveJournalEntry, so restored books
    // can take the place of broken ones.
    ASSERT_TRUE(books->replaceBooks("restored", {first, second, first}));
    EXPECT_EQ(texts(*books, "SELECT id FROM journal_entries ORDER BY rowid"),
              (std::vector<std::string>{first.id.text(), second.id.text()}))
        << "list order, an id named twice stored once";
    // Three items were passed, but the repeated one is skipped without an error: two entries with
    // two lines each.
    EXPECT_EQ(books->lineCount().value(), 4);
    EXPECT_EQ(books->fetchJournalEntry(first.id, "AUD").value(), first);
    // DISTINCT leaves a single row because both entries carry the moment of the replacement, even
    // the one dated 86,400 seconds, a day, earlier.
    EXPECT_EQ(texts(*books, "SELECT DISTINCT createdAt FROM journal_entries"),
              std::vector<std::string>{databaseText(clock->now())});
    EXPECT_EQ(texts(*books, "SELECT updatedAt FROM app_state"), std::vector<std::string>{databaseText(clock->now())});
    EXPECT_EQ(books->loadStateSnapshot().value(), "restored");
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 0) << "the restored journal waits for a new chain";
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM proposal_audit_log"), 0);
    EXPECT_EQ(books->quarantineCount().value(), 1) << "the copy kept for recovery stays";
    EXPECT_EQ(books->appliedMigrations().value().size(), LedgerMigrations::all().size());
    EXPECT_EQ(books->readOnlyReason(), "chain broken") << "lifting it is the caller's";
    EXPECT_EQ(runSql(*books, "DELETE FROM journal_entries"),
              "Journal entries are strictly append-only. DELETE is prohibited.")
        << "the re-created tables have their triggers again";
}

TEST(AccountingDatabaseReplacement, AnEntryTheJournalRefusesLeavesTheOldBooksWhole) {
    constexpr auto debit = BalanceDirection::debit;
    constexpr auto credit = BalanceDirection::credit;
    // Each line the largest exact cent count: 1025 of them overflow a 64-bit total.
    const double largestLine = fromCents(kLargestExactCents);
    std::vector<JournalPosting> overflowing;
    // A double holds whole numbers exactly up to 2^53, and 2^63 is 1024 times that, so 1025 such
    // lines go past the signed 64-bit limit. Each line is usable by itself; only the sum is not.
    for (int i = 0; i < 1025; ++i) overflowing.push_back(posting(debit, largestLine));
    // One credit can't balance 1025 debits, yet the expected error is the unusable amount. The
    // overflow has to be noticed while adding up, before the totals are compared.
    overflowing.push_back(posting(credit, largestLine));

    struct Case {
        const char* name;
        JournalEntry entry;
        // A function rather than a fixed error, because some errors name the entry's id, which
        // isn't known until the entry has been made.
        std::function<LedgerStorageError(const JournalEntry&)> expected;
    };
    // Amounts are judged in whole cents: 0.004 rounds to 0 and -5 becomes -500. Both of those
    // entries balance, so the amount check must refuse them and not the balance check. The last
    // case differs by one cent, 1000 against 999.
    const std::vector<Case> cases = {
        {"a posting under a cent", makeEntry({posting(debit, 0.004), posting(credit, 0.004)}),
         [](const JournalEntry&) { return LedgerStorageError::invalidAmount(0); }},
        {"a negative posting", makeEntry({posting(debit, -5), posting(credit, -5)}),
         [](const JournalEntry&) { return LedgerStorageError::invalidAmount(-500); }},
        {"totals that overflow", makeEntry(overflowing),
         [](const JournalEntry& e) { return LedgerStorageError::unusableAmount(e.id.text()); }},
        {"not a number", makeEntry({posting(debit, std::nan("")), posting(credit, 1)}),
         [](const JournalEntry& e) { return LedgerStorageError::unusableAmount(e.id.text()); }},
        {"unbalanced", makeEntry({posting(debit, 10), posting(credit, 9.99)}),
         [](const JournalEntry& e) { return LedgerStorageError::unbalancedEntry(e.id.text(), 1000, 999); }},
    };
    for (const auto& c : cases) {
        // New books for each case, so nothing left behind by one refusal can hide or cause a
        // failure in the next.
        auto books = oldBooks(fakeClock());
        const auto journalBefore = texts(*books, "SELECT id FROM journal_entries ORDER BY rowid");

        // The good entry stands first, so the bad one may be met after rows were already written.
        // The refusal has to take back the good entry and the emptying of the old books as well.
        auto replaced = books->replaceBooks("restored", {balancedEntry(5), c.entry});
        ASSERT_FALSE(replaced) << c.name;
        EXPECT_EQ(replaced.error(), c.expected(c.entry)) << c.name;
        // Both ways into the journal must apply the same rules and give the same error, or a
        // restore could bring in entries that could not be saved one by one.
        EXPECT_EQ(replaced.error(), memoryBooks()->saveJournalEntry(c.entry).error())
            << c.name << ": the append refuses it alike";
        EXPECT_EQ(texts(*books, "SELECT id FROM journal_entries ORDER BY rowid"), journalBefore) << c.name;
        EXPECT_EQ(books->lineCount().value(), 4) << c.name;
        EXPECT_EQ(books->loadStateSnapshot().value(), "old") << c.name;
        // The single link and the single audit row from oldBooks are still there. A successful
        // replacement would have left both tables empty.
        EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 1) << c.name;
        EXPECT_EQ(scalar(*books, "SELECT count(*) FROM proposal_audit_log"), 1) << c.name;
    }
}

TEST(AccountingDatabaseReplacement, BooksWithAStartUpProblemAreNotReplaced) {
    testing::LogCapture quiet;
    auto books = AccountingDatabase::openDefault(std::nullopt, fakeClock());
    // A startup problem stops even a replacement, which a read-only reason does not. These books
    // are in memory, so anything restored into them would be gone when the program ends.
    EXPECT_EQ(books->replaceBooks("restored", journal({balancedEntry(2)})).error(),
              LedgerStorageError::immutableLedger(kOpenProblem));
    EXPECT_EQ(books->entryCount().value(), 0);
    EXPECT_FALSE(books->loadStateSnapshot().value());
}

}  // namespace
}  // namespace vorstel
