// Nothing reaches the books file before the whole-chain check that runs after opening has
// reported: a change waits for its outcome and is then made, or refused when the books failed,
// and a save asked for meanwhile is made only into books that passed.
#include "StoreFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "support/HeldChainCheck.h"
#include "support/LogCapture.h"

#include <chrono>
#include <thread>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

// Tests run in a fixed order: writeBooks fills the file, openHeld sets a second store over it with
// the check stopped midway, and the test then decides when the check may report. The file has one
// journal entry before the held store opens, so the counts below start from 1.
class StoreWaitsForCheckTest : public StoreFixture {
protected:
    // Books with one recorded expense, written with the fixture's own chain.
    void writeBooks() {
        auto writer = makeStore();
        ASSERT_TRUE(TransactionOperations(*writer).addTransaction(expense("Paper", 12, day(0))));
        finishSaves();
        // The first store is gone and the save queue idle before another store opens the same
        // file; otherwise a late write could be counted as one made during the check.
        writer.reset();
        saveQueue.waitUntilIdle();
    }

    // The books opened again over the held check (as `store`); the worker is holding when this
    // returns.
    void openHeld(std::chrono::milliseconds wait = 20s) {
        // The services are a local copy, so swapping in the held check and the wait leaves the
        // fixture's own set unchanged for later calls.
        auto withHeld = services();
        withHeld.chain = &held;
        withHeld.chainCheckWait = wait;
        store = std::make_unique<AccountingStore>(withHeld, true);
        // A deadline of ten seconds turns a check that never starts into a failed expectation
        // instead of a test that hangs.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!held.started() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(held.started());
    }

    // Releases the check from another thread a little later, while the test's thread is waiting.
    std::thread releaseSoon() {
        // The release has to come from a second thread because addTransaction blocks the test's
        // thread. The caller must join the returned thread before it goes out of scope, since
        // destroying a joinable std::thread ends the process.
        return std::thread([this] {
            std::this_thread::sleep_for(100ms);
            held.release();
        });
    }

    // Released before the store goes, which waits for its worker.
    ~StoreWaitsForCheckTest() override { held.release(); }

    // Declared before the store, so it is destroyed after it: the store keeps a raw pointer to
    // this check.
    HeldChainCheck held;
    std::unique_ptr<AccountingStore> store;
};

struct WaitCase {
    const char* name;
    // True makes the held check report a modified entry, false lets it report no problem.
    bool booksFail;
};

class StoreWaitsForCheckOutcomeTest : public StoreWaitsForCheckTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(StoreWaitsForCheckOutcomeTest, AChangeMadeDuringTheCheckWaitsForItsOutcome) {
    LogCapture quiet;
    writeBooks();
    // Set before openHeld, because the worker is already running once that returns. The entry
    // named is the one Paper entry in the file.
    if (GetParam().booksFail) held.problems = {LedgerIntegrity::Problem::modified(storedJournal().front().id)};
    openHeld();
    ASSERT_TRUE(store->isCheckingChain());
    EXPECT_FALSE(store->readOnlyReason()) << "the window works while the check runs";

    std::thread releaser = releaseSoon();
    const Transaction typed = expense("Ink", 4, day(0));
    const StoreResult added = TransactionOperations(*store).addTransaction(typed);
    // Joined before the assertions that can leave the test early, which would otherwise destroy a
    // thread still joinable.
    releaser.join();

    EXPECT_FALSE(store->isCheckingChain()) << "the change waited for the outcome and applied it";
    // The journal's size at the moment the check reported: 1 is Paper alone, while 2 would mean
    // Ink had been written ahead of the outcome.
    EXPECT_EQ(held.entriesWhenReported, std::optional<std::size_t>(1)) << "nothing was written before the check ended";
    finishSaves();
    if (GetParam().booksFail) {
        ASSERT_FALSE(added.ok());
        EXPECT_EQ(added.error(), StoreRefusal::readOnly) << "refused, so the form keeps what was typed";
        EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
        EXPECT_EQ(storedJournal().size(), 1u);
        EXPECT_EQ(store->transactions().size(), 1u) << "not shown as if it were in the books";
    } else {
        ASSERT_TRUE(added.ok());
        EXPECT_EQ(storedJournal().size(), 2u);
        ASSERT_TRUE(storedSnapshot());
        EXPECT_EQ(storedSnapshot()->transactions.size(), 2u);
    }
}

TEST_P(StoreWaitsForCheckOutcomeTest, ASaveAskedForDuringTheCheckIsMadeOnlyIntoBooksThatPassed) {
    LogCapture quiet;
    writeBooks();
    if (GetParam().booksFail) held.problems = {LedgerIntegrity::Problem::modified(storedJournal().front().id)};
    openHeld();
    // Taken after opening, so whatever opening itself wrote is not mistaken for the save under
    // test.
    const auto stateBefore = database->loadStateSnapshot().value();

    Business renamed = store->currentBusiness();
    renamed.name = "Renamed while checking";
    // Adopting a business asks for a save without waiting as addTransaction does, which is why no
    // releasing thread is needed here.
    store->adoptOpenedBusiness(renamed);
    finishSaves();
    EXPECT_EQ(database->loadStateSnapshot().value(), stateBefore) << "not written while the check runs";

    held.release();
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    // No change is waiting to take up the outcome in this test, so the loop runs the main queue's
    // pending work until the store stops checking.
    while (store->isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
        mainQueue.runPending();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(store->isCheckingChain());
    // Read by the held check as it reported, which covers the gap between the comparison above and
    // the end of the check.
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

INSTANTIATE_TEST_SUITE_P(Outcomes, StoreWaitsForCheckOutcomeTest,
                         ::testing::Values(WaitCase{"BooksPass", false}, WaitCase{"BooksFail", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreWaitsForCheckTest, ACheckLongerThanTheWaitRefusesTheChangeUntilItEnds) {
    LogCapture quiet;
    writeBooks();
    // With 50 ms to wait and nothing releasing the check, the change is bound to run out of time.
    openHeld(50ms);
    const StoreResult early = TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0)));
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error(), StoreRefusal::stillChecking);
    EXPECT_NE(description(StoreRefusal::stillChecking), description(StoreRefusal::readOnly));
    finishSaves();
    EXPECT_EQ(storedJournal().size(), 1u);
    // Giving up on the wait does not end the check; the store goes on checking until the release
    // below.
    EXPECT_TRUE(store->isCheckingChain());

    held.release();
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (store->isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
        mainQueue.runPending();
        std::this_thread::sleep_for(1ms);
    }
    // The same expense is entered again. Two stored entries afterwards, not three, show that the
    // refused attempt was dropped and not kept for later.
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    finishSaves();
    EXPECT_EQ(storedJournal().size(), 2u);
}

}  // namespace
}  // namespace vorstel::testing
