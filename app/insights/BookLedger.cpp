#include "insights/BookLedger.h"

#include "reports/RecordsCsv.h"

#include <vector>

namespace vorstel {

std::string bookLedgerCsv(const AccountingStore& store) {
    const NewestFirstView<Transaction> active = store.activeTransactions();
    return transactionsCsv(std::vector<Transaction>(active.begin(), active.end()), store.currencyCode(),
                           store.calendar());
}

}  // namespace vorstel
