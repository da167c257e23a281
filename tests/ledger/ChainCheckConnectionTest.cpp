// The whole check of the journal chain reads file books on a connection of its own: what other
// callers read through the books while it runs answers at once, what they write meanwhile is
// stored, and the check judges the books as they stood when it began.

#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace vorstel {
namespace {

using LedgerIntegrity::Check;
using testing::balancedEntry;

constexpr int kHeldEntries = 64;
// Only a failing run waits this long: a passing one never waits at all.
constexpr auto kFailureWait = std::chrono::seconds(20);

LedgerKey heldCheckKey() {
    LedgerKey key;
    key.fill(11);
    return key;
}

// The check, stopped inside its read until the test lets it go on.
class CheckHold {
public:
    void hold() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    bool waitUntilEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kFailureWait, [&] { return entered_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

struct HeldBooks {
    testing::TempFolder folder{"vorstel-check-connection"};
    CheckHold checkHold;
    std::shared_ptr<AccountingDatabase> books = open();
    Uuid firstId;

    HeldBooks() {
        books->setLedgerKey([] { return std::optional<LedgerKey>(heldCheckKey()); });
        books->setChainHeadCopy(nullptr);
        std::vector<JournalEntry> journal;
        for (int i = 0; i < kHeldEntries; ++i) journal.push_back(balancedEntry(1 + i, testing::sampleDate(), "Bulk"));
        firstId = journal.front().id;
        if (!books->saveJournalEntries(journal).ok()) throw std::runtime_error("the journal was not stored");
    }

    std::shared_ptr<AccountingDatabase> open() {
        LedgerFileOptions options;
        options.duringChainCheck = [this] { checkHold.hold(); };
        return AccountingDatabase::openFile(folder.path() / "books.sqlite", testing::fakeClock(), std::move(options));
    }

    std::int64_t checkpoint() {
        return testing::scalar(*books, "SELECT count(*) FROM sqlite_master WHERE name = 'journal_chain_verified'") == 0
                   ? 0
                   : testing::scalar(*books, "SELECT max(count) FROM journal_chain_verified");
    }
};

struct WholeCheck {
    std::string name;
    std::function<Check(AccountingDatabase&)> run;
};

class ChainCheckConnection : public ::testing::TestWithParam<WholeCheck> {};

TEST_P(ChainCheckConnection, ReadsAndWritesMeanwhileDoNotWaitAndTheCheckSeesTheBooksAsItBegan) {
    HeldBooks held;
    AccountingDatabase& books = *held.books;
    std::future<Check> check = std::async(std::launch::async, [&] { return GetParam().run(books); });
    ASSERT_TRUE(held.checkHold.waitUntilEntered()) << "the check never reached its read";

    // What the window does while the check runs: its reads and a new entry.
    const JournalEntry later = balancedEntry(500, testing::sampleDate(), "Written during the check");
    std::future<std::string> meanwhile = std::async(std::launch::async, [&]() -> std::string {
        if (!books.fetchProposalAudits()) return "the proposal audit log did not read";
        if (!books.entriesAwaitingConfirmation()) return "the waiting entries did not read";
        auto entry = books.fetchJournalEntry(held.firstId, "AUD");
        if (!entry || !entry->has_value()) return "a stored entry did not read";
        if (!books.saveJournalEntry(later)) return "the new entry was not stored";
        auto head = books.chainHead();
        if (!head || !*head || (*head)->count != kHeldEntries + 1) return "the head read is not the new entry's";
        return "";
    });
    const bool answered = meanwhile.wait_for(kFailureWait) == std::future_status::ready;
    held.checkHold.release();
    ASSERT_TRUE(answered) << "the reads waited for the check";
    EXPECT_EQ(meanwhile.get(), "");

    const Check outcome = check.get();
    EXPECT_EQ(outcome.outcome, Check::Outcome::clean) << LedgerIntegrity::description(outcome);
    // The links the check vouched for are the ones there when it began, not the one added since.
    EXPECT_EQ(held.checkpoint(), kHeldEntries);
    EXPECT_EQ(books.verifyChain().outcome, Check::Outcome::clean);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ChainCheckConnection,
    ::testing::Values(WholeCheck{"OverTheFile", [](AccountingDatabase& books) { return books.verifyChainInFull(); }},
                      WholeCheck{"OverTheJournalOpeningRead",
                                 [](AccountingDatabase& books) {
                                     JournalOrder order;
                                     auto journal = books.fetchJournal("AUD", order);
                                     if (!journal || order.places.empty())
                                         ADD_FAILURE() << "the journal was not read in storing order";
                                     return books.verifyChainInFull(OpenedJournal{
                                         journal ? std::move(journal).value() : NewestFirst<JournalEntry>(), order});
                                 }}),
    [](const ::testing::TestParamInfo<WholeCheck>& info) { return info.param.name; });

}  // namespace
}  // namespace vorstel
