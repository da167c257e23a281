#pragma once
// makeOwnerEquityEntry: the two-posting journal entry that moves one account against Owner's Equity
// (3010) by a number of cents: what the books held before they began (the cash they started with,
// tax owed from before them) or what the accounts' own balances say the journal lacks. `debitCents`
// above 0 debits the account and credits equity; below 0 the other way round. The account's posting
// comes first.
//
// Thread-safe: a plain function.

#include "kit/Date.h"
#include "model/ChartOfAccounts.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel {

JournalEntry makeOwnerEquityEntry(const Account& account, std::int64_t debitCents, Date date, std::string_view memo,
                                  const std::string& currencyCode);

}  // namespace vorstel
