/*
 * Takes what the export needs from the open books in one step and turns it into CSV text, returned
 * or written to a file; the store is not read again after that step.
 */
#include "insights/BookLedger.h"

#include "reports/RecordsCsv.h"

#include <vector>

namespace vorstel {

BookLedgerSource BookLedgerSource::of(const AccountingStore& store) {
    return BookLedgerSource{store.activeTransactions(), store.currencyCode(), store.calendar()};
}

std::string BookLedgerSource::csv() const {
    return transactionsCsv(std::vector<Transaction>(transactions.begin(), transactions.end()), currencyCode, calendar);
}

std::string bookLedgerCsv(const AccountingStore& store) { return BookLedgerSource::of(store).csv(); }

std::optional<FileError> saveBookLedger(const BookLedgerSource& source, const std::filesystem::path& file,
                                        mode_t mode) {
    auto written = writeFileAtomically(file, source.csv(), mode);
    if (written) return std::nullopt;
    return written.error();
}

SerialQueue& bookLedgerWork() {
    // Created on first use and never deleted, so no destructor stops it at program exit.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.ledger-export");
    return *queue;
}

}  // namespace vorstel
