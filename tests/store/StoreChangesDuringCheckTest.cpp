// The whole-chain check that runs on a worker after opening (or once the keys join) holds up no
// change: a change made meanwhile is written at once on the calling thread, and the verdict lands
// after it. Books found altered go read-only only once those changes are on disk, keep them, and
// the heads they made never reach the copy of the chain's head kept outside the file, so the next
// opening finds the old damage again. A save asked for before any change is made only into books
// that passed.
#include "StoreFixture.h"

#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"
#include "store/transactions/TransactionOperations.h"
#include "support/EditedMemo.h"
#include "support/HeldChainCheck.h"
#include "support/LogCapture.h"
#include "support/OwnChainVerifier.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

// Runs `call` on this thread while a watchdog would release the check should the call wait for it:
// true when `call` returned with the check still held, so a build that waits fails here instead
// of hanging.
template <class Call>
bool returnsWhileHeld(Call&& call, const std::function<void()>& release) {
    std::promise<void> returned;
    std::atomic<bool> releasedByWatchdog = false;
    std::thread watchdog([&, done = returned.get_future()] {
        if (done.wait_for(5s) == std::future_status::timeout) {
            releasedByWatchdog = true;
            release();
        }
    });
    call();
    returned.set_value();
    watchdog.join();
    return !releasedByWatchdog;
}

class StoreChangesDuringCheckTest : public StoreFixture {
protected:
    // Books with one recorded expense, written with the fixture's own chain.
    void writeBooks() {
        auto writer = makeStore();
        ASSERT_TRUE(TransactionOperations(*writer).addTransaction(expense("Paper", 12, day(0))));
        finishSaves();
        writer.reset();
        saveQueue.waitUntilIdle();
    }

    // The books opened again over the held check (as `store`); the worker is holding when this
    // returns.
    void openHeld() {
        auto withHeld = services();
        withHeld.chain = &held;
        store = std::make_unique<AccountingStore>(withHeld, true);
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!held.started() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(held.started());
    }

    // Runs saves and the main queue until the check's verdict is applied.
    void untilChecked() {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (store->isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
            finishSaves();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(store->isCheckingChain()) << "the verdict never landed";
    }

    // The worker has its outcome; the main queue has not run it yet.
    void untilOutcomeKnown() {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!store->chainCheckOutcomeKnown() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(store->chainCheckOutcomeKnown());
    }

    // Released before the store goes, which waits for its worker.
    ~StoreChangesDuringCheckTest() override { held.release(); }

    HeldChainCheck held;
    std::unique_ptr<AccountingStore> store;
};

struct VerdictCase {
    const char* name;
    bool booksFail;
};

class StoreChangesDuringCheckVerdictTest : public StoreChangesDuringCheckTest,
                                           public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(StoreChangesDuringCheckVerdictTest, AChangeIsWrittenAtOnceAndTheVerdictLandsAfterItsSave) {
    LogCapture quiet;
    writeBooks();
    if (GetParam().booksFail) held.problems = {LedgerIntegrity::Problem::modified(storedJournal().front().id)};
    openHeld();
    ASSERT_TRUE(store->isCheckingChain());

    StoreResult added = makeFailure(StoreRefusal::unknownId);
    EXPECT_TRUE(
        returnsWhileHeld([&] { added = TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))); },
                         [this] { held.release(); }))
        << "the change waited for the check";
    ASSERT_TRUE(added.ok());
    EXPECT_TRUE(store->isCheckingChain());
    EXPECT_EQ(storedJournal().size(), 2u) << "the change's entry is on disk before the verdict";

    // The verdict reaches the main queue before the change's debounced save has run: it waits for it.
    held.release();
    ASSERT_NO_FATAL_FAILURE(untilOutcomeKnown());
    mainQueue.runPending();
    EXPECT_TRUE(store->isCheckingChain()) << "applied before the change's save was on disk";
    EXPECT_FALSE(store->readOnlyReason());
    ASSERT_NO_FATAL_FAILURE(untilChecked());

    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 2u) << "the change is the person's and stays";
    EXPECT_EQ(storedJournal().size(), 2u);
    EXPECT_EQ(store->transactions().size(), 2u);
    if (GetParam().booksFail) {
        EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
        EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Tape", 3, day(0))).ok());
    } else {
        EXPECT_FALSE(store->readOnlyReason());
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Tape", 3, day(0))).ok());
    }
}

TEST_P(StoreChangesDuringCheckVerdictTest, ASaveAskedForBeforeAnyChangeIsMadeOnlyIntoBooksThatPassed) {
    LogCapture quiet;
    writeBooks();
    if (GetParam().booksFail) held.problems = {LedgerIntegrity::Problem::modified(storedJournal().front().id)};
    openHeld();
    const auto stateBefore = database->loadStateSnapshot().value();

    Business renamed = store->currentBusiness();
    renamed.name = "Renamed while checking";
    store->adoptOpenedBusiness(renamed);
    finishSaves();
    EXPECT_EQ(database->loadStateSnapshot().value(), stateBefore) << "not written while the check runs";

    held.release();
    ASSERT_NO_FATAL_FAILURE(untilChecked());
    EXPECT_EQ(held.stateWhenReported, stateBefore);
    finishSaves();
    if (GetParam().booksFail) {
        EXPECT_EQ(database->loadStateSnapshot().value(), stateBefore) << "failed books take nothing that waited";
    } else {
        ASSERT_TRUE(storedSnapshot());
        ASSERT_TRUE(storedSnapshot()->currentBusiness);
        EXPECT_EQ(storedSnapshot()->currentBusiness->name, "Renamed while checking");
    }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, StoreChangesDuringCheckVerdictTest,
                         ::testing::Values(VerdictCase{"BooksPass", false}, VerdictCase{"BooksFail", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreChangesDuringCheckTest, TheCheckWithTheKeysAskedDuringAnotherFollowsItWithoutWaiting) {
    LogCapture quiet;
    writeBooks();
    openHeld();
    EXPECT_TRUE(returnsWhileHeld([&] { store->verifyLedgerIntegrityOnWorker(); }, [this] { held.release(); }))
        << "the keys' check waited for the one running";
    EXPECT_EQ(held.checksWithKeys, 0);

    held.release();
    ASSERT_NO_FATAL_FAILURE(untilChecked());
    EXPECT_EQ(held.checksWithKeys, 1) << "the keys' check ran once the first had reported";
    EXPECT_FALSE(store->readOnlyReason());
}

TEST_F(StoreChangesDuringCheckTest, BooksReadAgainDuringACheckDoNotWaitForIt) {
    LogCapture quiet;
    writeBooks();
    openHeld();
    EXPECT_TRUE(returnsWhileHeld([&] { store->loadData(); }, [this] { held.release(); }))
        << "reading the books again waited for the check of the books read before";
    EXPECT_TRUE(store->isCheckingChain()) << "the books read again are checked anew";

    held.release();
    ASSERT_NO_FATAL_FAILURE(untilChecked());
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_EQ(store->transactions().size(), 1u);
}

TEST_F(StoreChangesDuringCheckTest, BooksResetDuringACheckOfAlteredBooksAreNotJudgedByIt) {
    LogCapture quiet;
    writeBooks();
    held.problems = {LedgerIntegrity::Problem::modified(storedJournal().front().id)};
    openHeld();
    ASSERT_TRUE(resetBooks(*store));
    EXPECT_FALSE(store->isCheckingChain()) << "the check was of the books before";

    finishSaves();
    ASSERT_EQ(mainQueue.pendingCount(), 0);
    held.release();
    EXPECT_TRUE(mainQueue.waitForPosts(10s)) << "the worker never posted its outcome";
    finishSaves();
    EXPECT_FALSE(store->readOnlyReason()) << "the old books' verdict reached the new ones";
    EXPECT_TRUE(store->integrityProblems().empty());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))).ok());
}

// The chain as the books keep it, its whole check held until the test lets it go.
class GatedChain final : public OwnChainVerifier {
public:
    LedgerIntegrity::Check verifyChainInFull(AccountingDatabase& database) override {
        released_.wait();
        return OwnChainVerifier::verifyChainInFull(database);
    }
    LedgerIntegrity::Check verifyOpenedChainInFull(AccountingDatabase& database, const OpenedJournal& opened) override {
        released_.wait();
        return OwnChainVerifier::verifyOpenedChainInFull(database, opened);
    }
    void release() {
        if (!releasedOnce_.exchange(true)) release_.set_value();
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> releasedOnce_ = false;
};

// Books on the file's own keyed chain, with the copy of its head kept in a secret store of the
// test's own: four entries under a verified checkpoint, so the opening leaves them to the worker.
class ChangesDuringRealCheckTest : public StoreFixture {
protected:
    ChangesDuringRealCheckTest() {
        LedgerKey key;
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i + 40);
        database->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
        database->setChainHeadCopy(copy);
    }
    ~ChangesDuringRealCheckTest() override { gate.release(); }

    std::unique_ptr<AccountingStore> openBooks(LedgerChainVerifier* chain) {
        auto withChain = services();
        withChain.chain = chain;
        return std::make_unique<AccountingStore>(withChain, true);
    }
    void untilChecked(AccountingStore& store) {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (store.isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
            finishSaves();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(store.isCheckingChain()) << "the chain check never reported";
    }
    void close(std::unique_ptr<AccountingStore>& store) {
        untilChecked(*store);
        finishSaves();
        store.reset();
        saveQueue.waitUntilIdle();
    }
    std::int64_t copiedHead() {
        copy->flush();
        auto head = copy->load();
        return head && *head ? (*head)->count : 0;
    }
    void writeBooks() {
        auto store = openBooks(nullptr);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(
                TransactionOperations(*store).addTransaction(expense("Paper " + std::to_string(i), 10 + i, day(-i))));
            entries.push_back(*store->transactions().front().journalEntryId);
        }
        close(store);
        store = openBooks(nullptr);  // the whole chain checked at once and kept as the checkpoint
        close(store);
    }
    // A stored entry's memo edited behind the application's back, its triggers dropped.
    void tamperWith(const Uuid& entryId) { ASSERT_TRUE(editMemoBehindTheApplication(*database, entryId)); }

    GatedChain gate;
    std::vector<Uuid> entries;
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    std::shared_ptr<ChainHeadCopy> copy = std::make_shared<ChainHeadCopy>(keys, "/books/vorstel_ledger.sqlite");
};

TEST_F(ChangesDuringRealCheckTest, AlteredBooksKeepTheChangeButItsHeadNeverVouchesForThem) {
    LogCapture quiet;
    ASSERT_NO_FATAL_FAILURE(writeBooks());
    ASSERT_NO_FATAL_FAILURE(tamperWith(entries[1]));
    auto store = openBooks(&gate);
    ASSERT_TRUE(store->isCheckingChain());
    ASSERT_FALSE(store->readOnlyReason()) << "the damage lies under the checkpoint, left to the worker";
    EXPECT_EQ(copiedHead(), 4);

    StoreResult added = makeFailure(StoreRefusal::unknownId);
    EXPECT_TRUE(
        returnsWhileHeld([&] { added = TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))); },
                         [this] { gate.release(); }));
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(database->chainHead().value()->count, 5) << "chained on at once";
    EXPECT_EQ(copiedHead(), 4) << "not copied while the chain is unproven";

    gate.release();
    ASSERT_NO_FATAL_FAILURE(untilChecked(*store));
    EXPECT_EQ(store->integrityProblems(),
              std::vector<LedgerIntegrity::Problem>{LedgerIntegrity::Problem::modified(entries[1])});
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(copiedHead(), 4) << "books found altered never move the copy on";
    EXPECT_EQ(storedJournal().size(), 5u);
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 5u);

    // Opened again, the old damage is found again, and the change is still there.
    finishSaves();
    store.reset();
    saveQueue.waitUntilIdle();
    store = openBooks(nullptr);
    ASSERT_NO_FATAL_FAILURE(untilChecked(*store));
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(store->integrityProblems(),
              std::vector<LedgerIntegrity::Problem>{LedgerIntegrity::Problem::modified(entries[1])});
    EXPECT_EQ(store->transactions().size(), 5u);
}

TEST_F(ChangesDuringRealCheckTest, SoundBooksCopyTheHeadOfTheChangeOnceTheCheckPassed) {
    ASSERT_NO_FATAL_FAILURE(writeBooks());
    auto store = openBooks(&gate);
    ASSERT_TRUE(store->isCheckingChain());
    EXPECT_TRUE(
        returnsWhileHeld([&] { ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0)))); },
                         [this] { gate.release(); }));
    EXPECT_EQ(copiedHead(), 4);

    gate.release();
    ASSERT_NO_FATAL_FAILURE(untilChecked(*store));
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_EQ(copiedHead(), 5);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Tape", 3, day(0))));
    EXPECT_EQ(copiedHead(), 6) << "heads are copied as they are made again";

    close(store);
    store = openBooks(nullptr);
    ASSERT_NO_FATAL_FAILURE(untilChecked(*store));
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_EQ(store->transactions().size(), 6u);
}

// Books closed a moment after they opened, while their whole check still runs: the check ends as
// the store goes and its verdict never reaches the window's thread. A chain it found sound still
// moves the copy of its head on to the change made meanwhile (else the copy trails the file, or an
// emptied file of new books passes for a first start); altered books never do.
TEST_F(ChangesDuringRealCheckTest, BooksClosedBeforeTheVerdictLandedCopyTheHeadOnlyWhenSound) {
    LogCapture quiet;
    for (const bool altered : {false, true}) {
        SCOPED_TRACE(altered ? "altered" : "sound");
        if (altered) ASSERT_NO_FATAL_FAILURE(tamperWith(entries[1]));
        else ASSERT_NO_FATAL_FAILURE(writeBooks());
        GatedChain held;
        auto store = openBooks(&held);
        ASSERT_TRUE(store->isCheckingChain());
        const std::int64_t before = copiedHead();
        EXPECT_TRUE(returnsWhileHeld(
            [&] { ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0)))); },
            [&] { held.release(); }));
        held.release();
        store.reset();  // before the main queue could apply the verdict
        saveQueue.waitUntilIdle();
        EXPECT_EQ(copiedHead(), altered ? before : before + 1);
    }
}

}  // namespace
}  // namespace vorstel::testing
