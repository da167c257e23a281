/*
 * Writes the journal as CSV text, one row per posting, with the fields of its entry repeated on
 * each row. The store overload collects the entries, currency, calendar and foreign transactions
 * of the open books and hands them to the other overload, which works on its arguments alone.
 */
#include "reports/JournalLedgerCsv.h"

#include "reports/CsvWriter.h"
#include "reports/ReportEngine.h"

#include <algorithm>

namespace vorstel {

std::string journalLedgerCsv(const std::vector<JournalEntry>& entries, std::string_view currencyCode,
                             const Calendar& calendar, const std::unordered_map<Uuid, std::string>& foreignCurrencies) {
    // Sorting pointers leaves the caller's vector as it is and copies no entry; they point into
    // `entries` and live only for this call.
    std::vector<const JournalEntry*> ordered;
    ordered.reserve(entries.size());
    for (const auto& entry : entries) ordered.push_back(&entry);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const JournalEntry* a, const JournalEntry* b) { return a->date > b->date; });

    // Appended to one text as it goes: the journal of a large book is hundreds of thousands of lines.
    std::string out(kJournalLedgerHeader);
    out += '\n';
    for (const JournalEntry* entry : ordered) {
        std::string currency(currencyCode);
        // An entry without a transaction, or whose transaction is not in the map, keeps the books'
        // currency.
        if (entry->transactionId) {
            const auto foreign = foreignCurrencies.find(*entry->transactionId);
            if (foreign != foreignCurrencies.end()) currency = foreign->second;
        }
        // These texts are the same for the whole entry, so they are made once here and not again
        // for each posting.
        const std::string id = entry->id.text();
        const std::string date = csv::day(entry->date, calendar);
        const std::string memo = csv::sanitizeField(entry->memo);
        const std::string reverses = entry->reversesEntryId ? entry->reversesEntryId->text() : std::string();
        for (const auto& posting : entry->postings) {
            // A posting fills one side and the other reads "0.00": a credit of 12.5 gives "0.00"
            // under Debit and "12.50" under Credit.
            const bool debit = posting.direction == BalanceDirection::debit;
            out += csv::line({id, date, memo, csv::sanitizeField(posting.accountId()),
                              csv::sanitizeField(posting.accountName()), debit ? csv::amount(posting.amount) : "0.00",
                              debit ? "0.00" : csv::amount(posting.amount), currency,
                              std::string(csv::flag(entry->isReversal)), reverses});
            out += '\n';
        }
    }
    return out;
}

std::string journalLedgerCsv(const AccountingStore& books) {
    return journalLedgerCsv(books.journalEntries(), books.currencyCode(), books.calendar(),
                            ReportEngine(books, {}).foreignCurrencyTransactions());
}

}  // namespace vorstel
