#pragma once
// ChainCheckWorker: the store's record of the whole-chain check it leaves to a pool worker after
// opening, or once the keys joined books already open (AccountingStoreLoading.cpp). Touched on the
// main thread only, but for the outcome, which the worker hands over under its mutex.

#include "kit/WorkerPool.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vorstel {

// The whole-chain check on a worker; its outcome is applied only when no later read of the books
// (`generation`) came first. The store waits for the worker when it goes.
struct ChainCheckWorker {
    // What the worker found: the check, and the entries awaiting the person's confirmation when
    // it read them as well (the check made once the keys joined the books).
    struct Found {
        LedgerIntegrity::Check check;
        std::optional<AccountingDatabase::WaitingEntries> waiting;
    };
    // The worker's outcome, handed over as soon as it is known.
    struct Outcome {
        std::mutex mutex;
        std::optional<Found> found;
    };
    // The check's task on the program's worker pool; none before the first check.
    std::unique_ptr<WorkerPool::Group> task;
    // Checks of books read again since, left to finish on their own: the main thread waits for
    // them only when the store goes.
    std::vector<std::unique_ptr<WorkerPool::Group>> retired;
    std::uint64_t generation = 0;
    bool running = false;
    std::shared_ptr<Outcome> outcome;
    // The journal's agreement with the state, put right once the check has passed.
    bool repairWaiting = false;
    // A save asked for while the check ran, before any change was made (the session adopting its
    // business and the like): made once the check has passed.
    bool saveWaiting = false;
    // A change was made while the check ran: it was written at once, and so is every save after it.
    bool changedMeanwhile = false;
    // The outcome is known but waits for the save of the changes made meanwhile, so that books
    // found altered go read-only only once those changes are on disk.
    bool finishAfterSave = false;
    // The keys joined the books while this check ran: the check with them follows it.
    bool keysWaiting = false;
};

}  // namespace vorstel
