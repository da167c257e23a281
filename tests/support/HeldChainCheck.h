#pragma once
// A journal chain whose opening check passes and leaves the rest to the whole check, which the
// store runs on a worker: that check holds until the test releases it, then reports `problems`.
// The state row the books file held when the check reported is noted, so a test can tell whether a
// save waited for the check.

#include "ledger/AccountingDatabase.h"
#include "store/StoreServices.h"

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace vorstel::testing {

class HeldChainCheck final : public LedgerChainVerifier {
public:
    std::vector<LedgerIntegrity::Problem> problems;  // what the whole check finds

    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase&) override { return {}; }
    LedgerIntegrity::Check verifyChain(AccountingDatabase&, const NewestFirst<JournalEntry>*) override {
        ++checksWithKeys;
        return LedgerIntegrity::Check::clean();
    }
    AccountingDatabase::OpeningCheck verifyChainAtOpening(AccountingDatabase&,
                                                          const NewestFirst<JournalEntry>*) override {
        return {LedgerIntegrity::Check::clean(), 1, std::nullopt};
    }
    LedgerIntegrity::Check verifyChainInFull(AccountingDatabase& database) override {
        started_ = true;
        released_.wait();
        std::lock_guard lock(reporting_);  // books read again run a second check beside the first
        auto state = database.loadStateSnapshot();
        stateWhenReported = state && state->has_value() ? std::optional<std::string>(**state) : std::nullopt;
        return LedgerIntegrity::Check::found(problems);
    }

    bool started() const { return started_; }
    void release() {
        if (!releasedOnce_.exchange(true)) release_.set_value();
    }

    // How many checks made once the keys joined (verifyChain) have run.
    std::atomic<int> checksWithKeys = 0;
    // The state row in the books file as the check reported.
    std::optional<std::string> stateWhenReported;

private:
    std::mutex reporting_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> started_ = false;
    std::atomic<bool> releasedOnce_ = false;
};

}  // namespace vorstel::testing
