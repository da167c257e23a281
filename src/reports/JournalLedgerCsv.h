#pragma once
// The journal ledger as CSV: one line per posting, entries newest first (a stable sort, so entries
// of one day keep their order), postings in their stored order; an entry without postings gives
// no line. The Currency column is the books' currency, except for the entries of a transaction
// in another currency, which carry that transaction's currency so a reader can leave them out.
//
// Header: Entry ID,Date,Memo,Account ID,Account Name,Debit,Credit,Currency,Is Reversal,Reverses
// Entry ID. Days are Gregorian in the calendar's zone; amounts "%.2f"; typed texts guarded.
//
// Thread-safety: plain functions; the store overload on the main thread, as the store.

#include "kit/Calendar.h"
#include "kit/Uuid.h"
#include "model/JournalEntry.h"
#include "store/AccountingStore.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

inline constexpr std::string_view kJournalLedgerHeader =
    "Entry ID,Date,Memo,Account ID,Account Name,Debit,Credit,Currency,Is Reversal,Reverses Entry ID";

// `foreignCurrencies`: transaction id → its currency, for transactions not in `currencyCode`.
std::string journalLedgerCsv(const std::vector<JournalEntry>& entries, std::string_view currencyCode,
                             const Calendar& calendar,
                             const std::unordered_map<Uuid, std::string>& foreignCurrencies = {});

// The whole journal of the open books, in the books' currency and calendar.
std::string journalLedgerCsv(const AccountingStore& books);

}  // namespace vorstel
