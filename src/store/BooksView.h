#pragma once
// BooksView: the lists of the open books as the store publishes them, read-only. AccountingStore
// derives from it and is the only one to change them: operations read the books through it and
// hand the store a BookChange. A reference returned here is valid until the next change of that
// list.
//
// Thread-safety: as the store's, on the main thread only.

#include "kit/NewestFirst.h"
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

#include <memory>
#include <utility>
#include <vector>

namespace vorstel {

class BooksView {
public:
    // Newest first; kept oldest first underneath, so recording one adds at the end (NewestFirst).
    const NewestFirst<Transaction>& transactions() const { return *transactions_; }
    const std::vector<RecurringItem>& recurringItems() const { return *recurringItems_; }
    const BookExtras& extras() const { return *extras_; }
    const std::vector<Invoice>& invoices() const { return *invoices_; }
    const std::vector<Bill>& bills() const { return *bills_; }
    const std::vector<Person>& people() const { return *people_; }
    const NewestFirst<JournalEntry>& journalEntries() const { return *journalEntries_; }
    const std::vector<FinancialAccount>& financialAccounts() const { return *financialAccounts_; }
    const std::vector<ReconciliationItem>& reconciliationItems() const { return *reconciliationItems_; }
    const std::vector<StockItem>& stockItems() const { return *stockItems_; }
    const std::vector<StockMovement>& stockMovements() const { return *stockMovements_; }
    const std::vector<PurchaseOrder>& purchaseOrders() const { return *purchaseOrders_; }
    const std::vector<StocktakeRecord>& stocktakeRecords() const { return *stocktakeRecords_; }
    const Business& currentBusiness() const { return *currentBusiness_; }
    const std::vector<Appointment>& appointments() const { return *appointments_; }

protected:
    explicit BooksView(Business business) : currentBusiness_(std::make_shared<Business>(std::move(business))) {}
    ~BooksView() = default;

    // Shared with the save queue: a change edits a list in place only while no save holds it.
    std::shared_ptr<NewestFirst<Transaction>> transactions_ = std::make_shared<NewestFirst<Transaction>>();
    std::shared_ptr<std::vector<RecurringItem>> recurringItems_ = std::make_shared<std::vector<RecurringItem>>();
    std::shared_ptr<BookExtras> extras_ = std::make_shared<BookExtras>();
    std::shared_ptr<std::vector<Invoice>> invoices_ = std::make_shared<std::vector<Invoice>>();
    std::shared_ptr<std::vector<Bill>> bills_ = std::make_shared<std::vector<Bill>>();
    std::shared_ptr<std::vector<Person>> people_ = std::make_shared<std::vector<Person>>();
    std::shared_ptr<NewestFirst<JournalEntry>> journalEntries_ = std::make_shared<NewestFirst<JournalEntry>>();
    std::shared_ptr<std::vector<FinancialAccount>> financialAccounts_ =
        std::make_shared<std::vector<FinancialAccount>>();
    std::shared_ptr<std::vector<ReconciliationItem>> reconciliationItems_ =
        std::make_shared<std::vector<ReconciliationItem>>();
    std::shared_ptr<std::vector<StockItem>> stockItems_ = std::make_shared<std::vector<StockItem>>();
    std::shared_ptr<std::vector<StockMovement>> stockMovements_ = std::make_shared<std::vector<StockMovement>>();
    std::shared_ptr<std::vector<PurchaseOrder>> purchaseOrders_ = std::make_shared<std::vector<PurchaseOrder>>();
    std::shared_ptr<std::vector<StocktakeRecord>> stocktakeRecords_ = std::make_shared<std::vector<StocktakeRecord>>();
    std::shared_ptr<Business> currentBusiness_;  // given by the store when it is made
    std::shared_ptr<std::vector<Appointment>> appointments_ = std::make_shared<std::vector<Appointment>>();
};

}  // namespace vorstel
