#pragma once
// The export of all data: eight CSV files describing one business's books, always all eight and
// always in this order, a list with nothing in it giving its header line alone:
//
//   transactions.csv   every transaction, soft-deleted ones included (RecordsCsv.h)
//   invoices.csv       every invoice, archived ones included (RecordsCsv.h)
//   bills.csv          Number,Supplier,Issued,Due,Status,Total,Paid,Outstanding,Archived,Notes,Attachments
//   bill-payments.csv  Bill,Supplier,Date,Amount,Method,Reference,Reversed
//   people.csv         Name,Business,Email,Phone,Address,Roles,Archived,Notes
//   accounts.csv       Name,Institution,Type,Account,Balance,Currency,Archived
//   journal-ledger.csv the whole journal (JournalLedgerCsv.h)
//   workspace.csv      Business,Currency,Exported: one line, the moment in UTC ("2025-03-14T09:26:53Z")
//
// Bills, payments, contacts and accounts keep the books' stored order. Enumerations are written by
// their case names, not their stored texts: a bill's status "draft", "posted" or "void"; roles
// "customer", "supplier", "team", "other" joined by one space; account types "bankChecking",
// "bankSavings", "creditCard", "cashOnHand". Bill figures are whole cents at each bill's figure
// rate (its posting rate when it has one); Paid leaves out reversed payments, Outstanding is never
// below 0, and a reversed payment is still listed with its reversal day.
//
// Thread-safety: `DataFileSource::of` reads the store on the main thread; `allDataFiles` works on
// the copied values and may run on any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/Bill.h"
#include "model/FinancialAccount.h"
#include "model/Invoice.h"
#include "model/JournalEntry.h"
#include "model/Person.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace vorstel {

// A copy of what the data-file set reads.
struct DataFileSource {
    std::vector<Transaction> transactions;
    std::vector<Invoice> invoices;
    std::vector<Bill> bills;
    std::vector<Person> people;
    std::vector<FinancialAccount> financialAccounts;
    std::vector<JournalEntry> journalEntries;
    // Transaction id → its currency, for transactions not in the books' currency.
    std::unordered_map<Uuid, std::string> foreignCurrencies;
    double currentTaxRate = 0;  // the rate of bills without a posting rate
    std::string businessName;
    std::string currencyCode;
    Calendar calendar = Calendar::utc();
    Date exportedAt;

    // The open books' records, business name, currency, rate, calendar and the clock's now.
    static DataFileSource of(const AccountingStore& books);
};

struct DataFile {
    std::string name;  // "transactions.csv", ...
    std::string csv;

    bool operator==(const DataFile&) const = default;
};

std::vector<DataFile> allDataFiles(const DataFileSource& source);

}  // namespace vorstel
