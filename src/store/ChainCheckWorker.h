#pragma once
// ChainCheckWorker: the store's record of the whole-chain check it leaves to a pool worker after
// opening (AccountingStoreLoading.cpp). Touched on the main thread only, but for the outcome,
// which the worker hands over under its mutex.

#include "kit/WorkerPool.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace vorstel {

// The whole-chain check on a worker after opening; its outcome is applied only when no later
// read of the books (`generation`) came first. The store waits for the worker when it goes.
struct ChainCheckWorker {
    // The worker's outcome, handed over as soon as it is known: a change waiting for it takes
    // it here rather than from the main queue.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<LedgerIntegrity::Check> check;
        // The entries awaiting the person's confirmation, when the check read them as well (the
        // check made once the keys joined the books).
        std::optional<AccountingDatabase::WaitingEntries> waiting;
    };
    // The check's task on the program's worker pool; none before the first check.
    std::unique_ptr<WorkerPool::Group> task;
    std::uint64_t generation = 0;
    bool running = false;
    std::shared_ptr<Outcome> outcome;
    // The journal's agreement with the state, put right once the check has passed.
    bool repairWaiting = false;
    // A save asked for while the check ran (not by a change, which waits for the check, but
    // by the session adopting its business and the like): made once the check has passed.
    bool saveWaiting = false;
};

}  // namespace vorstel
