#pragma once
// SharedBook: the lists of the open books at one moment (AccountingStore::sharedBook).

#include "kit/NewestFirst.h"
#include "kit/Result.h"
#include "ledger/LedgerSnapshot.h"
#include "model/Appointment.h"
#include "model/Bill.h"
#include "model/BookExtras.h"
#include "model/Business.h"
#include "model/FinancialAccount.h"
#include "model/Invoice.h"
#include "model/JournalEntry.h"
#include "model/Person.h"
#include "model/PurchaseOrder.h"
#include "model/RecurringItem.h"
#include "model/StockItem.h"
#include "model/StockMovement.h"
#include "model/Stocktake.h"
#include "model/Transaction.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorstel {

// The book at this moment, shared in constant time. The store never changes a list in place
// while it is shared (a change copies it first), so what is shared stays as it was and may be
// read on any thread; snapshot() copies it into a LedgerSnapshot there.
struct SharedBook {
    std::shared_ptr<const NewestFirst<Transaction>> transactions;
    std::shared_ptr<const std::vector<RecurringItem>> recurringItems;
    std::shared_ptr<const std::vector<Invoice>> invoices;
    std::shared_ptr<const std::vector<Bill>> bills;
    std::shared_ptr<const std::vector<Person>> people;
    std::shared_ptr<const std::vector<FinancialAccount>> financialAccounts;
    std::shared_ptr<const std::vector<ReconciliationItem>> reconciliationItems;
    std::shared_ptr<const std::vector<StockItem>> stockItems;
    std::shared_ptr<const std::vector<StockMovement>> stockMovements;
    std::shared_ptr<const std::vector<PurchaseOrder>> purchaseOrders;
    std::shared_ptr<const std::vector<StocktakeRecord>> stocktakeRecords;
    std::shared_ptr<const std::vector<Appointment>> appointments;
    std::shared_ptr<const Business> currentBusiness;
    std::shared_ptr<const BookExtras> extras;
    std::shared_ptr<const NewestFirst<JournalEntry>> journalEntries;

    LedgerSnapshot snapshot() const;
    // The snapshot's document, written from the shared lists without copying them. Room for
    // about `expectedBytes` is taken at once (a book grows little between saves), so a large
    // document is not moved while it grows.
    Result<std::string, json::CodingError> encode(std::size_t expectedBytes = 0) const;
    // The same lists: nothing changed in the books between the two shares.
    friend bool operator==(const SharedBook&, const SharedBook&) = default;
};

}  // namespace vorstel
