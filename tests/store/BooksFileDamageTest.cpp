// Books files that are damaged or not this build's to write, met at opening: a damaged page of the
// chain's tables, an empty file where books were kept, and a file of a newer version whose
// write-ahead log still holds changes. Each opens read-only and leaves the file as it found it.

#include "FileBooksFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "support/DamagedPage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class BooksFileDamageTest : public FileBooksTest {
public:
    // The secret store no longer names the file: only the data folder tells of earlier books.
    void forgetHeadCopy() {
        ChainHeadCopy copy(keys, file);
        copy.forget();
        copy.flush();
    }

protected:
    // Three recordings, saved, and the books closed whole (no log beside the file).
    void keepThreeRecordings() {
        auto store = openStore();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10 + i, day(-i))));
        store->saveDataNow();
        closeAll(store);
        ASSERT_FALSE(fs::exists(file.string() + "-wal"));
    }

    // The next start: the store refuses every change with `sentence`.
    std::unique_ptr<AccountingStore> openRefusing(const std::string& sentence) {
        reopenBooks();
        auto store = openStore();
        EXPECT_EQ(store->readOnlyReason(), sentence);
        EXPECT_EQ(store->persistenceError(), sentence);
        EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
        return store;
    }
    // What the store does before it is closed writes nothing into the file: its bytes are still
    // `before`, as the start found them.
    void closeUntouched(std::unique_ptr<AccountingStore> store, const std::string& before) {
        store->saveDataNow();
        closeAll(store);
        EXPECT_TRUE(fileBytes(file) == before) << "nothing was written into the file";
    }
};

// ---- A damaged page of the chain's tables ---------------------------------------------------------

struct ChainTable {
    const char* table;
};

class DamagedChainPageTest : public BooksFileDamageTest, public ::testing::WithParamInterface<ChainTable> {};

TEST_P(DamagedChainPageTest, IsDamageNotAChainThatCouldNotBeChecked) {
    keepThreeRecordings();
    overwriteFirstPageOf(file, GetParam().table);
    const std::string damaged = fileBytes(file);
    LogCapture quiet;
    auto store = openRefusing(std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_TRUE(store->isDamaged());
    EXPECT_EQ(store->transactions().size(), 3u) << "what still reads is shown";
    closeUntouched(std::move(store), damaged);
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedChainPageTest,
                         ::testing::Values(ChainTable{"journal_chain"}, ChainTable{"journal_chain_head"},
                                           ChainTable{"journal_chain_key"}),
                         [](const auto& info) { return std::string(info.param.table); });

// ---- Every page of a small book, damaged in turn ---------------------------------------------------

// A failing disk may spoil any page: an index's, the audit log's, the schema's, a leaf of the chain's
// head. Whichever it is, the books open read-only as damaged and the file keeps its bytes.
TEST_F(BooksFileDamageTest, ADamagedPageAnywhereOpensReadOnlyAndIsNotWrittenInto) {
    keepThreeRecordings();
    std::int64_t pageSize = 0;
    {
        auto db = SqliteConnection::openFile(file);
        auto size = db->prepare("PRAGMA page_size");
        ASSERT_TRUE(size.step());
        pageSize = size.columnInt(0);
    }
    database.reset();
    const std::string whole = fileBytes(file);
    const auto pages = static_cast<std::int64_t>(whole.size()) / pageSize;
    ASSERT_GT(pages, 10);
    LogCapture quiet;
    std::vector<std::int64_t> writable;
    std::vector<std::int64_t> otherSentence;
    std::vector<std::int64_t> written;
    for (std::int64_t page = 1; page <= pages; ++page) {
        std::string damaged = whole;
        std::fill_n(damaged.begin() + (page - 1) * pageSize, pageSize, '\x5A');
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        }
        fs::remove(file.string() + "-wal");
        fs::remove(file.string() + "-shm");
        reopenBooks();
        auto store = openStore();
        if (!store->readOnlyReason() || TransactionOperations(*store).addTransaction(expense("After", 5, day(0))))
            writable.push_back(page);
        else if (store->readOnlyReason() != std::string(AccountingStore::kDamagedFileMessage))
            otherSentence.push_back(page);
        store->saveDataNow();
        closeAll(store);
        if (fileBytes(file) != damaged) written.push_back(page);
    }
    EXPECT_EQ(writable, std::vector<std::int64_t>{}) << "pages whose damage left the books writable";
    EXPECT_EQ(otherSentence, std::vector<std::int64_t>{}) << "pages whose damage was told otherwise";
    EXPECT_EQ(written, std::vector<std::int64_t>{}) << "pages whose damage was written over";
}

// ---- Large books, shown before the check of their file's structure ends ----------------------------

struct Verdict {
    const char* name;
    bool damaged;
};

// Books large enough to be shown before the check of the file's structure ends. While the check
// runs, a recording and its save go through at once, into the write-ahead log only: the file the
// check reads keeps its bytes. A whole verdict lets the log into the file; a damaged one turns the
// books read-only with the damage sentence, and the file keeps its bytes even once closed.
class StructureCheckAsideTest : public BooksFileDamageTest, public ::testing::WithParamInterface<Verdict> {
protected:
    ~StructureCheckAsideTest() override { release(); }

    void keepLargeBooks() {
        keepThreeRecordings();
        reopenBooks();
        std::vector<JournalEntry> rent;
        for (int i = 0; i < 4'300; ++i) {
            const double amount = 10 + i % 300;
            rent.emplace_back(Uuid::random(), std::nullopt, std::nullopt, day(-1 - i % 400),
                              "Rent " + std::to_string(i),
                              std::vector<JournalPosting>{
                                  {Uuid::random(), "6010", "Rent", BalanceDirection::debit, amount, "AUD"},
                                  {Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, amount, "AUD"}},
                              std::nullopt, false);
        }
        ASSERT_TRUE(database->saveJournalEntries(rent));
        auto store = openStore();
        ASSERT_FALSE(store->readOnlyReason());
        store->saveDataNow();
        closeAll(store);
    }

    // The check holds with what it found until release(); `answered` once it let go.
    void holdTheCheck() {
        structureCheckFound = [this](std::optional<std::string> found) {
            // Bounded, so a recording that waited for the verdict fails the test instead of hanging it.
            (void)released_.wait_for(std::chrono::seconds(30));
            answered = true;
            return found;
        };
    }
    void release() {
        if (!std::exchange(releasedOnce_, true)) release_.set_value();
    }

    std::atomic<bool> answered = false;

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    bool releasedOnce_ = false;
};

TEST_P(StructureCheckAsideTest, ARecordingDuringTheCheckGoesOnAndStaysInTheLogUntilTheVerdict) {
    keepLargeBooks();
    // A table nothing reads at opening and nothing writes but a quarantine: only the check finds it.
    if (GetParam().damaged) overwriteFirstPageOf(file, "app_state_corrupt");
    const std::string before = fileBytes(file);
    LogCapture quiet;
    holdTheCheck();
    reopenBooks();
    auto store = openStore();
    EXPECT_FALSE(database->structureJudged()) << "the books were shown before the verdict";
    EXPECT_FALSE(store->readOnlyReason());
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("During", 7, day(0))));
    store->saveDataNow();
    finishSaves();
    EXPECT_FALSE(answered) << "the recording or its save waited for the verdict";
    EXPECT_TRUE(fileBytes(file) == before) << "the log was moved into the file while it was checked";
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);

    release();
    database->awaitStructureJudgment();
    mainQueue.runPending();
    ASSERT_TRUE(answered);
    if (!GetParam().damaged) {
        EXPECT_FALSE(store->readOnlyReason());
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
        store->saveDataNow();
        finishSaves();
        EXPECT_FALSE(fileBytes(file) == before) << "the log stayed out of a file found whole";
        store = restart(std::move(store));
        EXPECT_EQ(store->transactions().size(), 5u);
        EXPECT_FALSE(store->readOnlyReason());
        return;
    }
    EXPECT_TRUE(store->isDamaged());
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
    EXPECT_EQ(store->transactions().size(), 4u) << "the recording made during the check is kept";
    closeAll(store);
    EXPECT_TRUE(fileBytes(file) == before) << "the log was moved into the damaged file";
    EXPECT_TRUE(fs::exists(file.string() + "-wal")) << "what was committed during the check is gone";
}

INSTANTIATE_TEST_SUITE_P(Verdicts, StructureCheckAsideTest,
                         ::testing::Values(Verdict{"Whole", false}, Verdict{"DamagedPage", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check gives way to opening's reads: held, it waits between its steps until the hold goes or
// someone waits for the verdict, and opening lets go of its hold once the books are read.
class StructureCheckHoldTest : public StructureCheckAsideTest {};

TEST_F(StructureCheckHoldTest, AHeldCheckWaitsUntilItsVerdictIsAwaited) {
    keepLargeBooks();
    reopenBooks();
    std::atomic<bool> judged = false;
    database->holdStructureCheck();
    database->checkStructureAside();
    database->whenStructureJudged([&judged](bool) { judged = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(judged) << "the check went on while held";
    database->awaitStructureJudgment();
    EXPECT_TRUE(judged);
    EXPECT_FALSE(database->structureDamaged());
    database->releaseStructureCheck();
}

TEST_F(StructureCheckHoldTest, OpeningLetsTheCheckGoOnOnceTheBooksAreRead) {
    keepLargeBooks();
    reopenBooks();
    auto store = openStore();
    std::promise<void> judged;
    auto verdict = judged.get_future();
    database->whenStructureJudged([&judged](bool) { judged.set_value(); });
    EXPECT_EQ(verdict.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "no verdict came: opening kept the check held";
    EXPECT_FALSE(store->readOnlyReason());
}

// ---- An empty file where books were kept ----------------------------------------------------------

struct EarlierBooks {
    const char* name;
    // Leaves what the books left besides the file (the file itself is emptied afterwards).
    std::function<void(BooksFileDamageTest&, const fs::path& folder)> trace;
};

class EmptiedFileTest : public BooksFileDamageTest, public ::testing::WithParamInterface<EarlierBooks> {};

TEST_P(EmptiedFileTest, OpensReadOnlyAsDamagedAndStaysEmpty) {
    keepThreeRecordings();
    GetParam().trace(*this, folder.path());
    fs::resize_file(file, 0);
    fs::remove(file.string() + "-shm");

    LogCapture quiet;
    auto store = openRefusing(std::string(AccountingStore::kDamagedFileMessage));
    EXPECT_EQ(database->startupProblem(), std::string(AccountingStore::kDamagedFileMessage));
    closeUntouched(std::move(store), "");
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "nor was a log begun beside it";
}

INSTANTIATE_TEST_SUITE_P(Traces, EmptiedFileTest,
                         ::testing::Values(
                             // The copy of the chain's head in the secret store names this file.
                             EarlierBooks{"HeadCopyInTheSecretStore", [](BooksFileDamageTest&, const fs::path&) {}},
                             // Without the copy: what an earlier version left in the data folder.
                             EarlierBooks{
                                 "PreUpgradeCopyBesideIt",
                                 [](BooksFileDamageTest& test, const fs::path& folder) {
                                     test.forgetHeadCopy();
                                     std::ofstream(folder / "vorstel_ledger.pre-upgrade-2026-05-01T10-00-00Z.sqlite")
                                         << "copy";
                                 }},
                             EarlierBooks{"AssistantFilesBesideIt",
                                          [](BooksFileDamageTest& test, const fs::path& folder) {
                                              test.forgetHeadCopy();
                                              std::ofstream(folder / "conversations.json") << "{}";
                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BooksFileDamageTest, AFirstStartCutShortBeforeTheFileWasWrittenIsStillAFirstStart) {
    // Nothing but the empty file: no copy of a head, nothing else in the folder.
    database.reset();
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    { std::ofstream(file.string()); }
    reopenBooks();
    EXPECT_FALSE(database->startupProblem());
    auto store = openStore();
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("First", 5, day(0))));
    store = restart(std::move(store));
    EXPECT_EQ(store->transactions().size(), 1u);
}

// ---- A newer version's file with changes still in its log ------------------------------------------

struct NewerLog {
    const char* name;
    const char* sql;
};

class NewerFileWithLogTest : public BooksFileDamageTest, public ::testing::WithParamInterface<NewerLog> {};

TEST_P(NewerFileWithLogTest, OpensReadOnlyWithoutFoldingTheLogIntoTheFile) {
    keepThreeRecordings();
    {
        // A newer version, ended with its last changes still in the log.
        auto db = SqliteConnection::openFile(file);
        ASSERT_EQ(sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        db->execute("PRAGMA wal_autocheckpoint = 0");
        db->execute(GetParam().sql);
    }
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    const std::string before = fileBytes(file);

    LogCapture quiet;
    auto store = openRefusing(std::string(AccountingDatabase::kNewerVersionProblem));
    EXPECT_EQ(store->transactions().size(), 3u) << "the books still read";
    closeUntouched(std::move(store), before);
    EXPECT_TRUE(fs::exists(file.string() + "-wal")) << "the newer version's log is still there for it";
}

INSTANTIATE_TEST_SUITE_P(Marks, NewerFileWithLogTest,
                         ::testing::Values(NewerLog{"UnknownMigration",
                                                    "INSERT INTO ledger_migrations VALUES ('v7_something_newer')"},
                                           NewerLog{"HigherUserVersion", "PRAGMA user_version = 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorstel::testing
