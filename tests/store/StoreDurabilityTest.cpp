// The store over a real books file: damaged and newer files at opening, the copy of the chain's
// head through the store's own ways of replacing the books, and the journal and the transactions
// put back in agreement after a change was cut off between its journal append and its state write.

#include "FileBooksFixture.h"

#include "accounts/StoreWorkspaceBooks.h"
#include "kit/Money.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "model/ChartOfAccounts.h"
#include "platform/AtomicFile.h"
#include "platform/SecretStore.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/DamagedPage.h"
#include "support/LogCapture.h"
#include "support/SafetyBackupAnswer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// ---- Damaged files ------------------------------------------------------------------------------

struct DamagedPage {
    // Also becomes the suffix of the test's name, and GoogleTest accepts letters, digits and
    // underscores there, so a table name fits as it is.
    const char* table;
};

class DamagedFileTest : public FileBooksTest, public ::testing::WithParamInterface<DamagedPage> {};

// Builds good books, closes them, spoils one page of the named table, then opens the spoiled file
// and tries a recording, a safety copy and a save on it. The file's bytes are taken after the
// spoiling and again at the very end, so a write at any point in between shows up.
TEST_P(DamagedFileTest, OpensReadOnlyWithTheDamageSentenceAndWritesNothing) {
    auto store = openStore();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10 + i, day(-i))));
    store->saveDataNow();
    // The books have to be closed before the page is overwritten. While a write-ahead log stands
    // beside the file, SQLite may read a good copy of the page from it and the damage would go
    // unnoticed; the check for "-wal" below guards this.
    closeAll(store);
    overwriteFirstPageOf(file, GetParam().table);
    const std::string damaged = fileBytes(file);
    ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "the books were closed whole";

    LogCapture quiet;
    reopenBooks();
    store = openStore();
    EXPECT_TRUE(store->isDamaged());
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("More", 5, day(0))));
    // A safety copy before log-out is of the file: what memory holds of damaged books is partial.
    StoreWorkspaceBooks books(*store, &backups);
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    // The fixture's writer keeps two lists, one for copies of the file and one for the other kind
    // of backup. The reason has to land in the first while the second stays empty, which shows
    // which route the copy took.
    EXPECT_EQ(backups.fileCopyReasons, std::vector<std::string>{"before-logout"});
    EXPECT_TRUE(backups.reasons.empty());
    // A save is asked for on purpose and the queues are drained before closing, so a write that
    // had been let through would have reached the file by the time its bytes are compared.
    store->saveDataNow();
    finishSaves();
    closeAll(store);
    // The comparison sits inside EXPECT_TRUE, so a mismatch prints the message and not two whole
    // files of bytes.
    EXPECT_TRUE(fileBytes(file) == damaged) << "nothing was written into the damaged file";
}

INSTANTIATE_TEST_SUITE_P(Pages, DamagedFileTest,
                         ::testing::Values(DamagedPage{"journal_lines"}, DamagedPage{"journal_entries"},
                                           DamagedPage{"app_state"}, DamagedPage{"app_state_pieces"}),
                         [](const auto& info) { return std::string(info.param.table); });

// ---- A full disk --------------------------------------------------------------------------------

// The writer's file may grow by no page more than it has, as on a disk with no room left.
void allowNoMorePages(AccountingDatabase& books, bool full) {
    // A failed ASSERT leaves the function it stands in, here the lambda or this helper, and not
    // the test that called it.
    ASSERT_TRUE(books.withWriter([full](SqliteConnection& db) {
        auto pages = db.prepare("PRAGMA page_count");
        ASSERT_TRUE(pages.step());
        const std::int64_t count = pages.columnInt(0);
        // SQLite keeps max_page_count for the connection and not in the file, so it has to be set
        // on the writer's own connection. With a file of 30 pages the cap becomes 30: space inside
        // those pages can still be filled, but a write that needs page 31 fails as on a full disk.
        // Lifting it sets 1 << 30 pages, far beyond what these tests write.
        db.execute("PRAGMA max_page_count = " + std::to_string(full ? count : std::int64_t{1} << 30));
    }));
}

TEST_F(FileBooksTest, ARecordingTheDiskCannotHoldIsRefusedAndNeverShown) {
    LogCapture quiet;
    auto store = openStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(-1))));
    allowNoMorePages(*database, true);

    std::optional<StoreRefusal> refused;
    // The cap stops the file from growing, yet its pages may still have room, so several
    // recordings can succeed before one is refused. The loop ends at the first refusal or after
    // 400 tries.
    for (int i = 0; i < 400 && !refused; ++i) {
        // Both counts are taken anew in each round, because the recordings that still fitted have
        // raised them. The refused one is thus compared with the state just before it.
        const std::size_t shown = store->transactions().size();
        const std::size_t entries = store->journalEntries().size();
        auto added = TransactionOperations(*store).addTransaction(expense("Ink", 5 + i, day(0)));
        if (added) continue;
        refused = added.error();
        EXPECT_EQ(store->transactions().size(), shown) << "a refused recording is not shown";
        EXPECT_EQ(store->journalEntries().size(), entries);
    }
    // If nothing was refused the optional is empty and the test ends here, before the refusal is
    // dereferenced below.
    ASSERT_EQ(refused, std::optional(StoreRefusal::diskFull)) << "the file filled within 400 recordings";
    EXPECT_EQ(description(*refused),
              "The disk is full, so the entry was not recorded. Free some disk space, then try again.");

    // The same open store goes on after the cap is lifted: a refusal for lack of space must not
    // leave the books read-only.
    allowNoMorePages(*database, false);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 3, day(0))));
    // Counted after the last success, so it covers the first expense, the ones that fitted under
    // the cap and this one. The restarted store must show the same number, neither losing one nor
    // bringing back the refused one.
    const std::size_t shown = store->transactions().size();
    store->saveDataNow();
    store = restart(std::move(store));
    EXPECT_EQ(store->transactions().size(), shown) << "every recording shown is in the file";
    EXPECT_FALSE(store->readOnlyReason());
}

// The file keeps its journal entry but loses the row the transactions are loaded from. Taken for a
// first start, it would open as empty writable books, and their first save would put an empty
// state beside a journal that still holds an entry.
TEST_F(FileBooksTest, AJournalWithoutItsStateRowIsNotAFirstStart) {
    auto store = openStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(0))));
    store->saveDataNow();
    closeAll(store);
    {
        // A plain connection changes the file behind the store. It lives in its own block so that
        // it is closed again before the books are reopened.
        auto db = SqliteConnection::openFile(file);
        db->execute("DELETE FROM app_state");
    }
    LogCapture quiet;
    reopenBooks();
    store = openStore();
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_TRUE(store->transactions().empty());
    finishSaves();
    EXPECT_FALSE(database->loadStateSnapshot().value()) << "no empty book was saved over it";
}

// A read that fails for a moment (the file busy, an I/O error) is not a first start: nothing is
// shown as if it were the books, nothing is saved over them, and the next good read brings them back.
struct FailedRead {
    const char* name;
    bool journal;  // the journal's read failed, else the state row's
    // Has to be a code for which the resulting error's isDamage() is false; the test asserts this
    // before it uses the error.
    int sqliteCode;
};

class TransientReadTest : public FileBooksTest, public ::testing::WithParamInterface<FailedRead> {};

// The failure is not provoked in SQLite. The books are read properly, one part of the result is
// replaced by an error, and the store is built from that. The file stays good throughout, which is
// why a later read can succeed.
TEST_P(TransientReadTest, IsNotAFirstStartAndTheNextReadBringsTheBooksBack) {
    auto store = openStore();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10 + i, day(-i))));
    store->saveDataNow();
    closeAll(store);

    LogCapture quiet;
    reopenBooks();
    auto books = AccountingStore::readStoredBooks(*database, settings, *clock, nullptr, "AUD");
    // Shows that the real read found all three entries, so what the store lacks afterwards comes
    // from the failure put in below.
    ASSERT_EQ(books.journal.size(), 3u);
    const auto failure = LedgerStorageError::database("disk I/O error", GetParam().sqliteCode);
    // Damaged and unreadable books carry different sentences. This makes sure the failure is of
    // the second kind, the one expected further down.
    ASSERT_FALSE(failure.isDamage());
    if (GetParam().journal) {
        // The entries go as well as the error being set. With the entries left in, the store would
        // be handed an error together with a complete journal, which is not what a failed read
        // yields.
        books.journal.clear();
        books.journalError = failure;
    } else {
        // The three fields have to tell one story: no row seen, no snapshot, and an error that
        // says why. Without the error, three journal entries and no state row would look like
        // books whose state row was lost, which open as damaged.
        books.hasSnapshotRow = false;
        books.snapshot.reset();
        books.snapshotError = failure;
    }
    store = std::make_unique<AccountingStore>(services(), std::move(books));
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kUnreadableFileMessage));
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kUnreadableFileMessage));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("More", 5, day(0))));
    // This save comes before the good read on purpose. Had it written what the store shows now,
    // the counts after loadData() would no longer be three.
    store->saveDataNow();
    finishSaves();

    // Reads the file again within the same store, so the read-only state has to lift without the
    // store being rebuilt.
    store->loadData();
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_EQ(store->activeTransactions().size(), 3u);
    EXPECT_EQ(store->journalEntries().size(), 3u);
    closeAll(store);
    reopenBooks();
    // A fresh store takes its count from the file. The count above could have been right in memory
    // while the file had been overwritten.
    store = openStore();
    EXPECT_EQ(store->activeTransactions().size(), 3u) << "nothing was saved over the books";
}

INSTANTIATE_TEST_SUITE_P(Reads, TransientReadTest,
                         ::testing::Values(FailedRead{"journalIoError", true, SQLITE_IOERR_READ},
                                           FailedRead{"journalBusy", true, SQLITE_BUSY},
                                           FailedRead{"stateIoError", false, SQLITE_IOERR_READ},
                                           FailedRead{"stateBusy", false, SQLITE_BUSY}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Newer files ----------------------------------------------------------------------------------

struct NewerMark {
    const char* name;
    // Run on the closed file through a plain connection. Either mark has to be enough alone: a
    // migration name this build does not know, or a user_version above its own.
    const char* sql;
};

class NewerFileTest : public FileBooksTest, public ::testing::WithParamInterface<NewerMark> {};

TEST_P(NewerFileTest, OpensReadOnlyAndLeavesTheFileByteForByte) {
    auto store = openStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(0))));
    store->saveDataNow();
    closeAll(store);
    {
        auto db = SqliteConnection::openFile(file);
        db->execute(GetParam().sql);
    }
    // Taken after the marking connection has closed, so the mark is part of the bytes the file
    // must still have at the end.
    const std::string before = fileBytes(file);

    LogCapture quiet;
    reopenBooks();
    // The database itself finds this problem at opening, and the store then passes on the same
    // sentence as its persistence error.
    EXPECT_EQ(database->startupProblem(), std::string(AccountingDatabase::kNewerVersionProblem));
    store = openStore();
    EXPECT_EQ(store->persistenceError(), std::string(AccountingDatabase::kNewerVersionProblem));
    EXPECT_EQ(store->transactions().size(), 1u) << "the books still read";
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("More", 5, day(0))));
    store->saveDataNow();
    closeAll(store);
    EXPECT_TRUE(fileBytes(file) == before);
}

INSTANTIATE_TEST_SUITE_P(Marks, NewerFileTest,
                         ::testing::Values(NewerMark{"UnknownMigration",
                                                     "INSERT INTO ledger_migrations VALUES ('v6_something_newer')"},
                                           NewerMark{"HigherUserVersion", "PRAGMA user_version = 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A newer version may store its snapshot in a form this build cannot read: that is no damage to
// keep aside in the file, which stays as the newer version left it.
TEST_F(FileBooksTest, ANewerVersionsSnapshotThisBuildCannotReadIsNotCopiedIntoTheFile) {
    // The payload is well-formed JSON whose "transactions" is a string and not a list, so it
    // parses as text but cannot be turned into books. The raised user_version marks the file as
    // newer at the same time.
    oneTransactionThenSql(
        "PRAGMA user_version = 3; UPDATE app_state SET payload = '{\"transactions\":\"kept otherwise\"}'");
    const std::string before = fileBytes(file);

    LogCapture quiet;
    reopenBooks();
    auto store = openStore();
    EXPECT_EQ(store->persistenceError(), std::string(AccountingDatabase::kNewerVersionProblem));
    // A count that cannot be read becomes -1 and fails the test, so it cannot pass for an empty
    // quarantine.
    EXPECT_EQ(database->quarantineCount().valueOr(-1), 0);
    closeAll(store);
    EXPECT_TRUE(fileBytes(file) == before);
}

TEST_F(FileBooksTest, AnotherProgramsDatabaseIsLeftAsItIs) {
    // The fixture already has books open at this path. They are closed before the file is removed,
    // so that the new database starts from nothing and no open handle points at the old one.
    database.reset();
    fs::remove(file);
    {
        auto db = SqliteConnection::openFile(file);
        // A healthy SQLite file with none of the ledger's tables, so it has to be told apart both
        // from damaged books and from an empty file that may be set up as new ones.
        db->execute("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ada')");
    }
    const std::string before = fileBytes(file);
    LogCapture quiet;
    reopenBooks();
    EXPECT_EQ(database->startupProblem(), std::string(AccountingDatabase::kForeignFileProblem));
    auto store = openStore();
    closeAll(store);
    EXPECT_TRUE(fileBytes(file) == before);
}

// ---- The copy of the head through the store's own replacements -------------------------------------

struct Replacement {
    const char* name;
    // Replacements finish partly on the queues, so each one drains them through finishSaves before
    // it returns; the test records into the store straight afterwards. It is passed in because
    // these functions stand outside the fixture and cannot call its member.
    std::function<void(AccountingStore&, SafetyBackupWriter&, const std::function<void()>& finishSaves)> run;
};

class HeadCopyTest : public FileBooksTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(HeadCopyTest, NeverReadsAsTampering) {
    auto store = openStore();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10 + i, day(-i))));
    store->saveDataNow();
    GetParam().run(*store, backups, [this] { finishSaves(); });
    ASSERT_FALSE(store->readOnlyReason());
    // One more recording extends the chain after the replacement, so the copy of the head has to
    // follow both the replacement and an ordinary append.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 3, day(0))));
    store->saveDataNow();

    store = restart(std::move(store));
    // The check made at this opening compares what the file holds now. A copy still belonging to
    // the replaced journal would not match it and the result would not be clean.
    EXPECT_EQ(store->lastIntegrityCheck(), LedgerIntegrity::Check::clean());
    EXPECT_FALSE(store->readOnlyReason());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HeadCopyTest,
    ::testing::Values(
        Replacement{"RestoredBackup",
                    [](AccountingStore& store, SafetyBackupWriter&, const std::function<void()>& finishSaves) {
                        AccountingSyncPayload payload;
                        // The backup holds one transaction and one entry against four of each in
                        // the books, so the restored journal is shorter than the one the head was
                        // last copied from.
                        payload.transactions = {store.transactions().back()};
                        payload.journalEntries = {store.journalEntries().back()};
                        std::optional<StoreResult> applied;
                        store.applyBackup(payload, false, false, [&](StoreResult result) { applied = result; });
                        finishSaves();
                        // Two conditions in one: the callback has run at all, and it reported
                        // success. It writes to a local by reference, so the queues must be
                        // drained before this function ends.
                        ASSERT_TRUE(applied.has_value() && *applied);
                    }},
        Replacement{"StartFresh",
                    [](AccountingStore& store, SafetyBackupWriter&, const std::function<void()>& finishSaves) {
                        std::optional<StoreResult> reset;
                        store.resetAllData([&](StoreResult result) { reset = result; });
                        finishSaves();
                        ASSERT_TRUE(reset.has_value() && *reset);
                    }},
        Replacement{"LogOut",
                    [](AccountingStore& store, SafetyBackupWriter& backups, const std::function<void()>& finishSaves) {
                        StoreWorkspaceBooks books(store, &backups);
                        // Follows the order of a log-out: the copy has to be answered with true
                        // before the books are emptied.
                        ASSERT_EQ(safetyBackupAnswer(books, "before-logout"), true);
                        std::optional<bool> emptied;
                        books.resetAllData([&](bool result) { emptied = result; });
                        finishSaves();
                        ASSERT_EQ(emptied, true);
                    }},
        Replacement{"AnotherBusinesssBooks",
                    [](AccountingStore& store, SafetyBackupWriter& backups, const std::function<void()>& finishSaves) {
                        StoreWorkspaceBooks books(store, &backups);
                        Business other = AccountingStore::placeholderBusiness(Date::fromReferenceSeconds(1));
                        other.name = "Second Shop";
                        books.openBusiness(other, {});
                        finishSaves();  // the books are read on the save queue
                        // Finishing the first round may queue more work, such as a save of the
                        // books just opened. The second round runs that out too before the test
                        // goes on.
                        finishSaves();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Agreement after a change was cut off ----------------------------------------------------------

class CutOffChangeTest : public StoreFixture {
protected:
    // A store whose main queue goes with it: killing it loses its waiting state write, as a
    // process killed between its journal append and its state write would.
    std::unique_ptr<AccountingStore> openDoomed() {
        // Made before the store, which is given a reference to it. A new queue for each opening
        // means nothing left waiting by the previous store can run in the next one.
        doomedQueue = std::make_unique<ManualMainQueue>();
        auto s = services();
        // Copies the fixture's services field by field and swaps in the doomed queue. A field
        // added to Services has to be added here as well, at its place in the declaration order,
        // or the store gets its default.
        AccountingStore::Services own{.database = s.database,
                                      .settings = s.settings,
                                      .clock = s.clock,
                                      .calendar = s.calendar,
                                      .mainQueue = *doomedQueue,
                                      .saveQueue = s.saveQueue,
                                      .localeId = s.localeId,
                                      .accounts = s.accounts,
                                      .cloud = s.cloud,
                                      .backups = s.backups,
                                      .learning = s.learning,
                                      .receipts = s.receipts,
                                      .chain = s.chain,
                                      .widgets = s.widgets,
                                      .widgetFigures = s.widgetFigures};
        return std::make_unique<AccountingStore>(own, true);
    }
    void saveDoomed() {
        // The order matters: advancing the clock makes the delayed save due and hands it to the
        // save queue, the wait lets the write finish, and the last step runs what the write
        // reports back to the main queue. Without that step the store could still count the save
        // as pending.
        doomedQueue->advance(std::chrono::milliseconds(1000));
        saveQueue.waitUntilIdle();
        doomedQueue->runPending();
    }
    std::unique_ptr<AccountingStore> killAndReopen(std::unique_ptr<AccountingStore> store) {
        // The store goes first because it refers to the queue. The queue is then dropped without
        // being run, and the waiting state write with it, while the journal entry is already in
        // the database. Both openings share the fixture's database, so the next store finds the
        // entry beside the older state.
        store.reset();
        doomedQueue.reset();
        return openDoomed();
    }

    // Held by the fixture so that it outlives the store, which each test keeps as a local
    // variable.
    std::unique_ptr<ManualMainQueue> doomedQueue;

    void expectAgreement(const AccountingStore& store) {
        // A repair may reach agreement from either side, by changing the transactions or by adding
        // a reversal to the journal, so the two figures are compared with each other and not with
        // a fixed amount.
        const auto agreement = journalAgreement(store);
        EXPECT_EQ(agreement.live, agreement.posted);
    }
};

TEST_F(CutOffChangeTest, AnAddIsRestoredFromItsEntry) {
    auto store = openDoomed();
    // Saves the empty books first, so the file has a state row without the transaction. The add
    // below is then the one thing the state is behind on.
    saveDoomed();
    Transaction added = expense("Printer ink", 42.5, day(-1));
    added.taxAmount = 3.86;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(added));
    LogCapture log;
    store = killAndReopen(std::move(store));
    ASSERT_EQ(store->transactions().size(), 1u);
    const Transaction& back = store->transactions()[0];
    // The id has to survive as well as the figures; a new one would make the restored transaction
    // a stranger to its own journal entry.
    EXPECT_EQ(back.id, added.id);
    EXPECT_EQ(back.title, "Printer ink");
    EXPECT_EQ(back.category, "Supplies");
    EXPECT_DOUBLE_EQ(back.amount, 42.5);
    EXPECT_EQ(back.taxAmount, std::optional<double>(3.86));
    expectAgreement(*store);
    EXPECT_TRUE(log.contains("Restored transaction"));
    EXPECT_TRUE(store->hasPendingSave()) << "the opening does not wait for the repair's save";

    // Cut off again before that save: the next opening puts the same right, once.
    const auto journalSize = storedJournal().size();
    store = killAndReopen(std::move(store));
    // The size was taken after the first repair, so equality shows that repeating the repair adds
    // no entry.
    EXPECT_EQ(storedJournal().size(), journalSize);
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions()[0].id, added.id);
    expectAgreement(*store);

    // Once saved, nothing is left to do.
    saveDoomed();
    // A separate capture begun after the save, so the lines logged by the two earlier repairs do
    // not count.
    LogCapture after;
    store = killAndReopen(std::move(store));
    EXPECT_FALSE(after.contains("Restored transaction"));
    EXPECT_FALSE(store->hasPendingSave());
    EXPECT_EQ(storedJournal().size(), journalSize);
    EXPECT_EQ(store->transactions().size(), 1u);
}

// Reset books hold no state row until their first save. A recording made before it, cut off with
// the process, is still a recording of writable books at the next start, not a journal whose state
// was lost.
TEST_F(CutOffChangeTest, AnAddRightAfterAResetIsRestoredFromItsEntry) {
    auto store = openDoomed();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(-2))));
    saveDoomed();
    std::optional<StoreResult> reset;
    store->resetAllData([&](StoreResult result) { reset = result; });
    saveQueue.waitUntilIdle();
    doomedQueue->runPending();
    ASSERT_TRUE(reset && reset->ok());
    ASSERT_FALSE(store->hasPendingSave()) << "nothing wrote the reset books before the recording";

    const Transaction added = expense("Printer ink", 42.5, day(-1));
    // At this point the file has a journal entry and no state row, the same outward shape as the
    // lost state tested above, where the books open as damaged. Here they must open writable and
    // get the transaction back.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(added));
    LogCapture log;
    store = killAndReopen(std::move(store));
    // The reason is dereferenced only when the check fails, since GoogleTest evaluates the
    // streamed message on failure alone; with no reason present it is not touched.
    EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions()[0].id, added.id);
    expectAgreement(*store);
}

TEST_F(CutOffChangeTest, AnEditTakesItsNewerEntry) {
    auto store = openDoomed();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(-2))));
    saveDoomed();
    // A copy, so the store's own transaction stays at 10 until updateTransaction() is called.
    // After the kill the saved state still says 10 and "Paper" while the journal holds the entry
    // for 25, and the opening has to side with the journal.
    Transaction edited = store->transactions()[0];
    edited.amount = 25;
    edited.title = "Paper (A4)";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited));
    store = killAndReopen(std::move(store));
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_DOUBLE_EQ(store->transactions()[0].amount, 25);
    EXPECT_EQ(store->transactions()[0].title, "Paper (A4)");
    expectAgreement(*store);
}

TEST_F(CutOffChangeTest, ADeleteIsMarked) {
    auto store = openDoomed();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(-2))));
    saveDoomed();
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(store->transactions()[0].id));
    store = killAndReopen(std::move(store));
    ASSERT_EQ(store->transactions().size(), 1u);
    // A deleted transaction stays in the list with its flag set, which is why the count above is
    // still one.
    EXPECT_TRUE(store->transactions()[0].isDeleted);
    expectAgreement(*store);
}

TEST_F(CutOffChangeTest, AnEditThenADeleteAreMarkedDeleted) {
    auto store = openDoomed();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(-2))));
    saveDoomed();
    Transaction edited = store->transactions()[0];
    edited.amount = 25;
    edited.title = "Paper (edited)";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited));
    // Two changes are lost in one cut. The saved state still shows the first version, undeleted,
    // so the repair has to follow the journal to its last word and not stop at the edit to 25.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(edited.id));
    store = killAndReopen(std::move(store));
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_TRUE(store->transactions()[0].isDeleted);
    expectAgreement(*store);
    const auto journalSize = storedJournal().size();
    store = killAndReopen(std::move(store));  // before the repair's save: done again, the same
    EXPECT_EQ(storedJournal().size(), journalSize);
    EXPECT_TRUE(store->transactions()[0].isDeleted);
    saveDoomed();
    store = killAndReopen(std::move(store));
    EXPECT_EQ(storedJournal().size(), journalSize) << "the repair was saved; nothing is left to do";
    EXPECT_TRUE(store->transactions()[0].isDeleted);
    EXPECT_FALSE(store->hasPendingSave());
}

// A payment cut off after its settlement entry and before the state write: whatever the repair
// does, the invoice and the receivable the journal carries for it must agree again, so the money
// is neither counted twice nor owed twice.
TEST_F(CutOffChangeTest, AnInterruptedInvoicePaymentLeavesTheInvoiceAndItsReceivableAgreeing) {
    auto store = openDoomed();
    const Invoice invoice = sentInvoice("INV-0001", 100);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
    saveDoomed();
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 40, day(0), std::nullopt));
    LogCapture log;
    store = killAndReopen(std::move(store));
    // Debits less credits on receivables, in whole cents so that no rounding creeps into the sum.
    // The invoice debits 100 and the payment credits 40; with the payment undone the sum returns
    // to 10000 cents, the full balance of the invoice.
    std::int64_t receivableCents = 0;
    for (const auto& entry : store->journalEntries())
        for (const auto& posting : entry.postings)
            if (posting.accountId() == CanonicalCOA::accountsReceivable().id)
                receivableCents +=
                    (posting.direction == BalanceDirection::debit ? 1 : -1) * toCents(posting.amount).valueOr(0);
    ASSERT_EQ(store->invoices().size(), 1u);
    // The two fallbacks differ on purpose in effect: an invoice balance that cannot be converted
    // gives -1, which cannot match a sum that came out as zero.
    EXPECT_EQ(receivableCents, toCents(store->invoices()[0].balanceRemaining()).valueOr(-1));
    EXPECT_TRUE(store->activeTransactions().empty()) << "no income without its invoice payment";
    EXPECT_TRUE(log.contains("it settles was recorded but not saved"));
    EXPECT_TRUE(database->verifyLedgerBalance().value().isBalanced);

    // Paid again, it is all there, and a second opening finds nothing more to put right.
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 40, day(0), std::nullopt));
    saveDoomed();
    const auto journalSize = storedJournal().size();
    store = killAndReopen(std::move(store));
    EXPECT_EQ(storedJournal().size(), journalSize);
    // 100 less one payment of 40. A balance of 20, or two transactions below, would mean the
    // interrupted payment had come back beside the repeated one.
    EXPECT_EQ(store->invoices()[0].balanceRemaining(), 60);
    EXPECT_EQ(store->activeTransactions().size(), 1u);
}

// A payment's transaction deleted, and a bill's payment reversed, cut off after their reversals
// and before the state write: each payment goes with its transaction, so the invoice and the bill
// show what the journal holds and take the money again.
TEST_F(CutOffChangeTest, AnInterruptedDeleteOfAPaymentTakesThePaymentWithIt) {
    auto store = openDoomed();
    const Invoice invoice = sentInvoice("INV-0001", 100);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 40, day(0), std::nullopt));
    // Taken while the invoice payment's transaction is the only one in the store; the bill payment
    // further down adds another.
    const Uuid invoicePayment = store->transactions().front().id;
    const Bill draft("B-1", "Paper Co", day(-20), day(10),
                     {BillLine("Item", 1, 100, 0, "Supplies", BillTax::gstExclusive)});
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(draft).ok());
    ASSERT_TRUE(BillOperations(*store).postBill(draft.id).ok());
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(draft.id, 60, day(-1), "EFT", "", "pay-1").ok());
    ASSERT_EQ(store->bills().size(), 1u);
    const Uuid billPayment = store->bills().front().payments.front().id;
    // Saves both payments as standing. The delete and the reversal that follow reach the journal
    // alone, so the state is behind on two documents at once.
    saveDoomed();
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(invoicePayment));
    ASSERT_TRUE(BillOperations(*store).reverseBillPayment(draft.id, billPayment).ok());

    store = killAndReopen(std::move(store));
    ASSERT_EQ(store->invoices().size(), 1u);
    EXPECT_TRUE(store->invoices()[0].payments.empty());
    EXPECT_EQ(store->invoices()[0].balanceRemaining(), 100);
    ASSERT_EQ(store->bills().size(), 1u);
    // The two documents record it differently: the invoice drops the payment from its list, while
    // the bill keeps it with a reversal date and no longer counts it as paid.
    EXPECT_TRUE(store->bills()[0].payments.front().reversedAt);
    EXPECT_EQ(store->bills()[0].paidCents(), 0);
    EXPECT_TRUE(store->activeTransactions().empty());
    // What the journal says is owed each way: debits less credits on the account, in cents.
    const auto owedOn = [&](const Account& account) {
        std::int64_t cents = 0;
        for (const auto& entry : store->journalEntries())
            for (const auto& posting : entry.postings)
                if (posting.accountId() == account.id)
                    cents +=
                        (posting.direction == BalanceDirection::debit ? 1 : -1) * toCents(posting.amount).valueOr(0);
        return cents;
    };
    EXPECT_EQ(owedOn(CanonicalCOA::accountsReceivable()), toCents(store->invoices()[0].balanceRemaining()).valueOr(-1));
    // Payables grow on the credit side, so debits less credits comes out negative for money owed;
    // the minus sign makes it comparable with the bill's outstanding amount.
    EXPECT_EQ(-owedOn(CanonicalCOA::accountsPayable()), store->bills()[0].outstandingCents(0.1));

    saveDoomed();
    store = killAndReopen(std::move(store));
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_TRUE(store->invoices()[0].payments.empty()) << "put right once";
    // The whole 100 is accepted again, and so is the bill in full, which shows that no trace of
    // the undone payments still reduces what is owed.
    EXPECT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 100, day(0), std::nullopt));
    EXPECT_TRUE(BillOperations(*store).payBillInFull(draft.id).ok());
}

TEST_F(CutOffChangeTest, AnEntryThatCannotBeReadBackIsReversed) {
    auto store = openDoomed();
    saveDoomed();
    // A balanced entry, 12 on each side, written straight to the database and with no transaction
    // in the store. Being balanced it passes as a journal entry, yet it lacks what a transaction
    // is rebuilt from.
    JournalEntry foreign(Uuid::random(), Uuid::random(), std::nullopt, day(-1), "Imported adjustment",
                         {JournalPosting(Uuid::random(), "6010", "Supplies", BalanceDirection::debit, 12, "AUD"),
                          JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, 12, "AUD")},
                         std::nullopt, false);
    ASSERT_TRUE(database->saveJournalEntry(foreign));
    LogCapture log;
    store = killAndReopen(std::move(store));
    EXPECT_TRUE(store->transactions().empty());
    // With no transaction to restore, agreement has to come from the journal: the reversal cancels
    // the 12 on both accounts, and the ledger stays balanced with both entries in it.
    expectAgreement(*store);
    EXPECT_TRUE(log.contains("does not hold enough to restore it"));
    const auto balance = database->verifyLedgerBalance().value();
    EXPECT_TRUE(balance.isBalanced);
}

}  // namespace
}  // namespace vorstel::testing
