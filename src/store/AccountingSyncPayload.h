#pragma once
// The whole book of one business as a backup file or the cloud carries it, and a cloud restore
// reply, with the two ways of laying one over the open book:
//
//   merge    keeps every local record and appends incoming records whose id is not there yet;
//            the extras' three lists likewise (the local lock date and close log stay); the
//            business only when the book has none.
//   overlay  replaces transactions, recurring items, invoices and contacts outright; every other
//            list, the extras and the business only where the payload has them.
//
// Thread-safety: plain values.

#include "ledger/LedgerSnapshot.h"
#include "model/JournalEntry.h"

#include <optional>
#include <vector>

namespace vorstel {

struct AccountingSyncPayload {
    std::vector<Transaction> transactions{};
    std::vector<RecurringItem> recurringItems{};
    std::vector<Invoice> invoices{};
    std::vector<Person> people{};
    // Absent: the payload was written before it carried these, so the book keeps its own.
    std::optional<std::vector<FinancialAccount>> financialAccounts{};
    std::optional<std::vector<ReconciliationItem>> reconciliationItems{};
    std::optional<std::vector<StockItem>> stockItems{};
    std::optional<std::vector<StockMovement>> stockMovements{};
    std::optional<std::vector<PurchaseOrder>> purchaseOrders{};
    std::optional<std::vector<StocktakeRecord>> stocktakeRecords{};
    std::optional<std::vector<Appointment>> appointments{};
    std::optional<std::vector<Bill>> bills{};
    std::optional<BookExtras> extras{};
    std::optional<Business> business{};
    std::vector<JournalEntry> journalEntries{};

    void merge(LedgerSnapshot& onto) const;
    void overlay(LedgerSnapshot& onto) const;
};

struct AccountingRestoreResponse {
    std::optional<AccountingSyncPayload> ledger{};  // the decrypted ledger, when the reply had one
    std::optional<std::vector<Transaction>> transactions{};
    std::optional<std::vector<RecurringItem>> recurringItems{};
    std::optional<std::vector<Invoice>> invoices{};
    std::optional<std::vector<Person>> people{};
    std::optional<std::vector<JournalEntry>> journalEntries{};
    std::optional<Business> business{};

    // The ledger's overlay when there is a ledger; otherwise the plain lists and the business,
    // each only when present.
    void overlay(LedgerSnapshot& onto) const;
};

}  // namespace vorstel
