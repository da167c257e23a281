// Opening books whose chain was verified before: the links after the last verified checkpoint are
// checked before the store is made, the rest on a worker, whose outcome arrives on the main queue.
#include "StoreFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "support/EditedMemo.h"
#include "support/LogCapture.h"

#include <chrono>
#include <thread>

namespace vorstel::testing {
namespace {

class StoreChainCheckTest : public StoreFixture {
protected:
    StoreChainCheckTest() {
        LedgerKey key;
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i + 40);
        database->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    }

    // The store over the books file's own chain, as the application opens it.
    std::unique_ptr<AccountingStore> openBooks() {
        auto withFileChain = services();
        withFileChain.chain = nullptr;
        return std::make_unique<AccountingStore>(withFileChain, true);
    }

    // Records `count` expenses and returns their journal entries' ids, oldest first.
    std::vector<Uuid> record(AccountingStore& store, int count) {
        std::vector<Uuid> ids;
        for (int i = 0; i < count; ++i) {
            const auto added = expense("Paper " + std::to_string(i), 10 + i, day(-i));
            EXPECT_TRUE(TransactionOperations(store).addTransaction(added));
            ids.push_back(*store.transactions().front().journalEntryId);
        }
        return ids;
    }

    void close(std::unique_ptr<AccountingStore>& store) {
        waitForChainCheck(*store);
        finishSaves();
        store.reset();
        saveQueue.waitUntilIdle();
    }

    // Runs the main queue until the worker's outcome has arrived.
    void waitForChainCheck(AccountingStore& store) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (store.isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
            mainQueue.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(store.isCheckingChain()) << "the chain check never reported";
    }

    // Edits a stored entry's memo behind the application's back (an edited amount would already
    // contradict the transaction's records at opening, before any link is checked).
    void tamperWith(const Uuid& entryId) { ASSERT_TRUE(editMemoBehindTheApplication(*database, entryId)); }

    // Books with four entries under a verified checkpoint and two after it.
    void writeBooks() {
        auto store = openBooks();
        before = record(*store, 4);
        close(store);
        store = openBooks();  // checks the whole chain and keeps it as the checkpoint
        EXPECT_FALSE(store->isCheckingChain()) << "without a checkpoint every link is checked at once";
        close(store);
        store = openBooks();
        waitForChainCheck(*store);  // the worker's whole check keeps the checkpoint at four links
        after = record(*store, 2);
        close(store);
    }

    std::vector<Uuid> before;
    std::vector<Uuid> after;
};

TEST_F(StoreChainCheckTest, SoundBooksOpenWritableAndTheWorkerFindsNothing) {
    writeBooks();
    auto store = openBooks();
    EXPECT_TRUE(store->isCheckingChain()) << "the links under the checkpoint are left to the worker";
    EXPECT_FALSE(store->readOnlyReason());
    waitForChainCheck(*store);
    EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
}

TEST_F(StoreChainCheckTest, DamageUnderTheCheckpointTurnsTheBooksReadOnlyWhenTheWorkerFindsIt) {
    LogCapture quiet;
    writeBooks();
    tamperWith(before[1]);
    auto store = openBooks();
    EXPECT_FALSE(store->readOnlyReason()) << "the window works before the whole chain is checked";
    waitForChainCheck(*store);
    EXPECT_EQ(store->integrityProblems(),
              std::vector<LedgerIntegrity::Problem>{LedgerIntegrity::Problem::modified(before[1])});
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
}

TEST_F(StoreChainCheckTest, DamageAfterTheCheckpointIsFoundAtOpening) {
    LogCapture quiet;
    writeBooks();
    tamperWith(after[0]);
    auto store = openBooks();
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(store->integrityProblems(),
              std::vector<LedgerIntegrity::Problem>{LedgerIntegrity::Problem::modified(after[0])});
    waitForChainCheck(*store);
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
}

}  // namespace
}  // namespace vorstel::testing
