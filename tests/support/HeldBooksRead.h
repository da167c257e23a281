#pragma once
// The books file's own journal chain, whose check made while the books are read can be held: once
// armed, the next read of the books waits in that check until the test lets it go, so a test sees
// what the window does while books are being read off its thread.

#include "support/OwnChainVerifier.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vorstel::testing {

class HeldBooksRead final : public OwnChainVerifier {
public:
    ~HeldBooksRead() override { letGo(); }

    // The next read waits until letGo().
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        held_ = false;
    }
    void letGo() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        changed_.notify_all();
    }
    // True once a read waits.
    bool holding() const { return held_; }

    AccountingDatabase::OpeningCheck verifyChainAtOpening(AccountingDatabase& database,
                                                          const NewestFirst<JournalEntry>* storedJournal) override {
        {
            std::unique_lock lock(mutex_);
            if (armed_) held_ = true;
            changed_.wait(lock, [this] { return !armed_; });
        }
        return OwnChainVerifier::verifyChainAtOpening(database, storedJournal);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    std::atomic<bool> held_ = false;
};

}  // namespace vorstel::testing
