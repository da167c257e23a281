// The person's answer about the entries recorded without this computer's ledger key
// (WaitingEntries.h): the observers are told, and a disowned entry makes the check fail.
#include "store/AccountingStore.h"

namespace vorstel {

Result<void, LedgerStorageError> AccountingStore::confirmWaitingEntries() {
    if (waiting_.shown().ids.empty()) return {};
    auto linked = waiting_.confirm(*services_.database);
    // Confirmed, the entries count: the books are read again with them, off the main thread (a
    // read that fails says why in persistenceError and keeps the books shown).
    if (linked) loadDataOnWorker([](const std::optional<std::string>&) {});
    notify(StoreProperty::integrityProblems);
    return linked;
}

void AccountingStore::disownWaitingEntries() {
    if (!waiting_.disown(*services_.database)) return;
    const LedgerIntegrity::Check last = lastCheck_;
    applyCheck(last.outcome == LedgerIntegrity::Check::Outcome::notChecked ? LedgerIntegrity::Check::clean() : last);
}

}  // namespace vorstel
