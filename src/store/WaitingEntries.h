#pragma once
// WaitingEntries: the entries recorded in an earlier run while this computer's ledger key was
// unavailable. The file marks them so, but a mark made without a key proves nothing (anyone can
// write one), so they join the chain only once the person confirms they recorded them, with their
// number and total in front of them. Entries the person did not record are reported as entries
// without a link, which makes the books read-only as any integrity problem does, at this start and
// every later one: their ids are kept in the settings under kDisownedEntriesKey until a reset or a
// replacing restore.
//
// The store holds one beside its integrity check (AccountingStore::waitingEntries()) and takes the
// person's answer through AccountingStore::confirmWaitingEntries and disownWaitingEntries, which
// tell its observers and apply the check again. Thread-safety: as the store's, on the main thread.

#include "kit/Result.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "platform/Settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AccountingStore;

class WaitingEntries {
public:
    static constexpr std::string_view kDisownedEntriesKey = "vorstel_disowned_journal_entries";

    explicit WaitingEntries(Settings& settings) : settings_(settings) {}

    // What waits for the person's confirmation, as shown to them; empty when none wait.
    const AccountingDatabase::WaitingEntries& shown() const { return shown_; }
    // The entries the person said they did not record, as the problems every check reports.
    const std::vector<LedgerIntegrity::Problem>& disowned() const { return disowned_; }
    // "2 entries totalling $1,234.50 were recorded while ..." while entries wait and the books are
    // not read-only for integrity; nothing otherwise.
    std::optional<std::string> notice(const AccountingStore& books) const;

    // Takes what waits for confirmation, less what the person already disowned (into disowned()).
    void take(AccountingDatabase::WaitingEntries waiting);
    // take for books just read: what they disowned is found afresh in the settings.
    void takeRead(AccountingDatabase::WaitingEntries waiting);
    // Forgets waiting and disowned entries: the books they were in are gone.
    void forget();

    // Links the shown entries in the books file. When that is refused (read-only books, or the
    // file's waiting entries are no longer the ones shown), what waits now is shown instead.
    Result<void, LedgerStorageError> confirm(AccountingDatabase& database);
    // The shown entries become disowned, kept in the settings for later starts. False when none
    // were shown.
    bool disown();

private:
    Settings& settings_;
    AccountingDatabase::WaitingEntries shown_;
    std::vector<LedgerIntegrity::Problem> disowned_;
};

}  // namespace vorstel
