#pragma once
// BookLedger: the ledger the report screens export: every active transaction of the open books,
// whatever its date, as CSV (transactionsCsv: a header line, every typed text guarded, ISO days, a
// currency column, the deductible flag), in the books' currency and calendar. The reports screen,
// the tax summary and the country & tax screen's tax records all write this one text.
//
// Thread-safety: as the store's accessors, on the main thread only.

#ifndef Q_MOC_RUN
#include "store/AccountingStore.h"
#endif

#include <string>

namespace vorstel {

std::string bookLedgerCsv(const AccountingStore& store);

}  // namespace vorstel
