#pragma once
// Deterministic synthetic books for measuring the program on large data: a busy shop's years of
// money in and out across about forty categories, with tax, recurring items, invoices with their
// payments, supplier bills with their payments, stock sales and receipts, and transfers between two
// bank accounts. Every record carries the journal entry the store would have posted for it, so the
// books open, verify and report exactly as books recorded by hand.
//
// The same seed and size always give the same books (identifiers included).

#include "kit/Date.h"
#include "ledger/LedgerSnapshot.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::bench {

struct SyntheticBooksOptions {
    int transactions = 10000;  // ordinary money in and out, before invoices, bills, stock and transfers
    int years = 5;
    int recurringItems = 200;
    int invoices = 0;  // 0: one for every 50 transactions
    int bills = 0;     // 0: one for every 50 transactions
    std::uint64_t seed = 20261214;
    std::string currencyCode = "AUD";
    // Awkward books, for showing that no step grows faster than the book. Each leaves the draws of
    // the generator alone, so the books differ from the plain ones only in what they name.
    std::size_t memoLength = 0;   // above 0: every ordinary transaction's title and note this long
    bool oneDay = false;          // every record dated on the last day of the generated years
    bool largestAmounts = false;  // every ordinary transaction of the largest amount recordable
    // Above 0: every so many ordinary transactions (the first, then every this many after) is in
    // kForeignCurrencyCode, its journal entry's lines too.
    int foreignEvery = 0;
};

// The currency of the books' foreign transactions (SyntheticBooksOptions::foreignEvery).
inline constexpr std::string_view kForeignCurrencyCode = "NZD";

// The largest amount one transaction may be recorded with (the recording tools refuse more).
inline constexpr double kLargestRecordableAmount = 10'000'000;

struct SyntheticBooks {
    LedgerSnapshot snapshot;            // every list of the book and its business
    std::vector<JournalEntry> journal;  // newest first, as the store holds it
};

// The books, dated up to `end` (the last day of the generated years).
SyntheticBooks generateSyntheticBooks(const SyntheticBooksOptions& options, Date end);

// Writes the books into a new books file `folder`/books.sqlite through the store's own writer (one
// snapshot and the journal in one database transaction). The folder is created; an existing books
// file there is replaced. Nothing when it worked, else why not.
std::optional<std::string> writeSyntheticBooks(const SyntheticBooks& books, const std::filesystem::path& folder);

}  // namespace vorstel::bench
