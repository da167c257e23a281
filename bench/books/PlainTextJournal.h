#pragma once
// The books' journal as a plain-text double-entry journal, for a count that shares no code with
// the store (scripts/bench.sh): one dated transaction per journal entry, oldest first, one posting
// per line with the account's top-level type, code and chart name ("assets:1010 Cash & Bank") and
// a signed amount (debits positive). Accounts are named by the chart, not by the posting's decorated name, so two
// bank accounts' transfers both land on 1010 as they do in the trial balance.

#include "model/JournalEntry.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vorstel::bench {

// `journal` newest first, as the store holds it.
void writePlainTextJournal(const std::vector<JournalEntry>& journal, std::ostream& out);

// The name an account carries in the plain-text journal.
std::string plainTextAccountName(const std::string& accountId);

// Debits less credits per account id, in cents, over every entry (reversals included).
std::map<std::string, long long> netCentsByAccount(const std::vector<JournalEntry>& journal);

}  // namespace vorstel::bench
