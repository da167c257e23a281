#pragma once
// BookChange: one change of the books, as an operation decided it over the store's read-only view,
// for AccountingStore::applyChange to check and make whole. It names every record it adds,
// replaces or removes, the journal entries it posts and the book extras (quotes, recurring
// invoices, the closed period and its log, credit records) as they become; what it changes in the
// published state follows from that (properties()).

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

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

enum class StoreProperty;

// The changes of one list. Records are matched by id.
template <class Record>
struct RecordEdits {
    std::vector<Record> putFirst;  // each put first in turn, so the last one given ends up first
    std::vector<Record> putLast;   // appended in the order given
    std::vector<Record> replaced;  // each in place of the stored record with its id, which must exist
    std::vector<Uuid> removed;     // every stored record with one of these ids goes

    bool empty() const { return putFirst.empty() && putLast.empty() && replaced.empty() && removed.empty(); }
    // The record with that id as the change leaves it: the last added or replaced one; none when
    // the change does not touch it (or removes it).
    const Record* find(const Uuid& id) const {
        for (auto record = replaced.rbegin(); record != replaced.rend(); ++record)
            if (record->id == id) return &*record;
        for (auto record = putLast.rbegin(); record != putLast.rend(); ++record)
            if (record->id == id) return &*record;
        for (auto record = putFirst.rbegin(); record != putFirst.rend(); ++record)
            if (record->id == id) return &*record;
        return nullptr;
    }
};

// How the journal entries of a change reach the books file.
enum class JournalWrite {
    withNextSave,  // kept in memory; the next snapshot write stores every entry the file lacks
    nowOrKeep,     // written at once; a failed write is logged and the next snapshot write stores them
    nowOrRefuse,   // written at once; a failed write refuses the whole change
};

struct BookChange {
    // Transactions are never removed (a delete marks them deleted and posts a reversal); the ones
    // put first are learnt from, as a recorded transaction is.
    RecordEdits<Transaction> transactions;
    // The transactions replaced are learnt from too, as the person's edit of them.
    bool learnReplaced = false;
    RecordEdits<Invoice> invoices;
    RecordEdits<Bill> bills;
    RecordEdits<Person> people;
    RecordEdits<FinancialAccount> financialAccounts;
    RecordEdits<ReconciliationItem> reconciliationItems;
    RecordEdits<StockItem> stockItems;
    RecordEdits<StockMovement> stockMovements;
    RecordEdits<PurchaseOrder> purchaseOrders;
    RecordEdits<StocktakeRecord> stocktakeRecords;
    RecordEdits<Appointment> appointments;
    RecordEdits<RecurringItem> recurringItems;
    std::optional<BookExtras> extras;  // the extras as the change leaves them
    // The business profile (the book's settings) as the change leaves it.
    std::optional<Business> business;
    // The account service's copy of the saved report definitions is refreshed from the profile.
    bool mirrorSavedReports = false;
    std::vector<JournalEntry> journal;  // in posting order: the newest last
    JournalWrite journalWrite = JournalWrite::withNextSave;
    // The entry the journal entries reverse, when it may still be only in memory (an invoice
    // issued since the last save): written at once ahead of them when the books file lacks it.
    std::optional<JournalEntry> storedAfter;
    // What a failed write of the entries is logged as ("invoice reversal"); the store's own words
    // when empty.
    std::string journalFailureLog;
    // Receipt files a record stopped naming: each is deleted once no transaction or bill names it.
    std::vector<std::string> releasedReceipts;
    bool save = true;  // false: the change reaches the books file with the next save

    // The published properties the change touches, in the order observers are told.
    std::vector<StoreProperty> properties() const;
    bool empty() const;
};

}  // namespace vorstel
