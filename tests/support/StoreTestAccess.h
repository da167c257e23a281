#pragma once
// StoreTestAccess: lays out books for a test (or a benchmark) straight through the store's private
// setters, without the operations' checks, journal entries or saves. Each setter replaces the list
// and tells the observers, as inside the store. Application code changes the books only through
// the store's operations; this header is for tests/ and bench/ alone.
//
// Thread-safety: as the store, on the main thread only.

#include "store/AccountingStore.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class StoreTestAccess {
public:
    explicit StoreTestAccess(AccountingStore& store) : store_(store) {}

    void setTransactions(std::vector<Transaction> value) { store_.setTransactions(std::move(value)); }
    void setRecurringItems(std::vector<RecurringItem> value) { store_.setRecurringItems(std::move(value)); }
    void setExtras(BookExtras value) { store_.setExtras(std::move(value)); }
    void setInvoices(std::vector<Invoice> value) { store_.setInvoices(std::move(value)); }
    void setBills(std::vector<Bill> value) { store_.setBills(std::move(value)); }
    void setPeople(std::vector<Person> value) { store_.setPeople(std::move(value)); }
    void setJournalEntries(std::vector<JournalEntry> value) {
        store_.setJournalEntries(NewestFirst<JournalEntry>(std::move(value)));
    }
    void setFinancialAccounts(std::vector<FinancialAccount> value) { store_.setFinancialAccounts(std::move(value)); }
    void setReconciliationItems(std::vector<ReconciliationItem> value) {
        store_.setReconciliationItems(std::move(value));
    }
    void setStockItems(std::vector<StockItem> value) { store_.setStockItems(std::move(value)); }
    void setStockMovements(std::vector<StockMovement> value) { store_.setStockMovements(std::move(value)); }
    void setPurchaseOrders(std::vector<PurchaseOrder> value) { store_.setPurchaseOrders(std::move(value)); }
    void setStocktakeRecords(std::vector<StocktakeRecord> value) { store_.setStocktakeRecords(std::move(value)); }
    void setCurrentBusiness(Business value) { store_.setCurrentBusiness(std::move(value)); }
    void setIsSyncing(bool value) { store_.setIsSyncing(value); }
    // The queue the store writes the books file on (a test holds it to show what waits behind it).
    SerialQueue& saveQueue() { return store_.services_.saveQueue; }
    void setLastSyncedAt(std::optional<Date> value) { store_.setLastSyncedAt(value); }
    void setAppointments(std::vector<Appointment> value) { store_.setAppointments(std::move(value)); }
    void setPersistenceError(std::optional<std::string> value) { store_.setPersistenceError(std::move(value)); }
    // The opening's walk of the transactions against the journal, on books already in the store.
    void repairJournalAgreement() { store_.repairJournalAgreement(); }

private:
    AccountingStore& store_;
};

}  // namespace vorstel
