#pragma once
// WaitingEntries: the entries recorded in an earlier run while this computer's ledger key was
// unavailable. The file marks them so, but a mark made without a key proves nothing (anyone can
// write one), so they join the chain only once the person confirms they recorded them, with their
// number and total in front of them; until then no figure counts them and nothing repairs by them
// (the store leaves them out of the journal it reads). A marked entry the ledger could not have
// written (unbalanced, or a line on an account outside the chart) is never asked about: it is
// reported as an entry without a link, which makes the books read-only as any integrity problem
// does. So are the entries the person did not record, at this start and every later one: the
// answer is kept in the books file under the ledger key (AccountingDatabase::disownWaitingEntries)
// until a reset or a replacing restore. Earlier versions kept it in the settings under
// kDisownedEntriesKey: it is still read there, and moved into the file at the next opening that
// can write.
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
    // The entries never to be linked (disowned, or not as the ledger writes entries), as the
    // problems every check reports.
    const std::vector<LedgerIntegrity::Problem>& disowned() const { return disowned_; }
    // Whether the journal entry `id` waits or is never to be linked: nothing counts or repairs by it.
    bool holdsBack(std::string_view id) const;
    bool holdsAnyBack() const { return !heldBack_.empty(); }
    // "2 entries totalling $1,234.50 were recorded while ..." while entries wait and the books are
    // not read-only for integrity; nothing otherwise.
    std::optional<std::string> notice(const AccountingStore& books) const;

    // Takes what waits for confirmation, less what the person already disowned (into disowned()).
    void take(AccountingDatabase::WaitingEntries waiting);
    // take for books just read: an answer an earlier version kept in the settings is moved into
    // the file when it can be written.
    void takeRead(AccountingDatabase::WaitingEntries waiting, AccountingDatabase& database);
    // Forgets waiting and disowned entries: the books they were in are gone.
    void forget();

    // Links the shown entries in the books file. When that is refused (read-only books, or the
    // file's waiting entries are no longer the ones shown), what waits now is shown instead.
    Result<void, LedgerStorageError> confirm(AccountingDatabase& database);
    // The shown entries become disowned, kept in the books file for later starts (and reported
    // as disowned for this run even when the file cannot keep the answer). False when none were
    // shown.
    bool disown(AccountingDatabase& database);

private:
    Settings& settings_;
    AccountingDatabase::WaitingEntries shown_;
    std::vector<LedgerIntegrity::Problem> disowned_;
    std::vector<std::string> disownedHere_;  // answered in this run, whether or not the file kept it
    std::vector<std::string> heldBack_;      // the ids of shown_ and of disowned_, sorted
};

}  // namespace vorstel
