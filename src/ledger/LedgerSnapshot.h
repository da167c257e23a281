#pragma once
// LedgerSnapshot: the whole book of the open business except its journal, saved as one JSON
// document through the single app_state row (in pieces: SnapshotPieces.h).
//
// Document (no version number; every key optional when read):
//   transactions, recurringItems, invoices, bills, people, financialAccounts,
//   reconciliationItems, stockItems, stockMovements, purchaseOrders, stocktakeRecords,
//   appointments   arrays of records; absent or null reads as empty; always written
//   currentBusiness  a Business; absent or null reads as none; written only when there is one
//   extras           a BookExtras; absent or null reads as BookExtras{}; always written. Present,
//                    it must be a whole BookExtras: `{}` lacks its three lists and fails.
// Records are objects keyed by their field names; times are seconds since 2001-01-01 UTC as
// numbers, ids upper-case UUID text, bytes base64. A key present with the wrong shape, or one
// unreadable record anywhere, fails the whole document: nothing of it is applied. Keys other
// than these fourteen are ignored and are gone after the next write. Numbers that are not finite
// cannot be written, so such a snapshot fails to encode and the previous row stays.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "model/Appointment.h"
#include "model/Bill.h"
#include "model/BookExtras.h"
#include "model/Business.h"
#include "model/FinancialAccount.h"
#include "model/Invoice.h"
#include "model/Person.h"
#include "model/PurchaseOrder.h"
#include "model/RecurringItem.h"
#include "model/StockItem.h"
#include "model/StockMovement.h"
#include "model/Stocktake.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct LedgerSnapshot {
    static constexpr std::string_view codingName = "LedgerSnapshot";

    std::vector<Transaction> transactions{};
    std::vector<RecurringItem> recurringItems{};
    std::vector<Invoice> invoices{};
    std::vector<Bill> bills{};
    std::vector<Person> people{};
    std::vector<FinancialAccount> financialAccounts{};
    std::vector<ReconciliationItem> reconciliationItems{};
    std::vector<StockItem> stockItems{};
    std::vector<StockMovement> stockMovements{};
    std::vector<PurchaseOrder> purchaseOrders{};
    std::vector<StocktakeRecord> stocktakeRecords{};
    std::vector<Appointment> appointments{};
    std::optional<Business> currentBusiness{};
    BookExtras extras{};

    template <class Fields>
    void coding(Fields& f) {
        fields(*this, f);
    }
    // The document's field list, for a snapshot and for anything that holds the same lists under
    // the same names, each as a value or a shared pointer to one (the store's shared book is
    // written through it without a copy of its lists).
    template <class Book, class Fields>
    static void fields(Book& book, Fields& f) {
        f.fallback("transactions", book.transactions, std::vector<Transaction>{});
        f.fallback("recurringItems", book.recurringItems, std::vector<RecurringItem>{});
        f.fallback("invoices", book.invoices, std::vector<Invoice>{});
        f.fallback("bills", book.bills, std::vector<Bill>{});
        f.fallback("people", book.people, std::vector<Person>{});
        f.fallback("financialAccounts", book.financialAccounts, std::vector<FinancialAccount>{});
        f.fallback("reconciliationItems", book.reconciliationItems, std::vector<ReconciliationItem>{});
        f.fallback("stockItems", book.stockItems, std::vector<StockItem>{});
        f.fallback("stockMovements", book.stockMovements, std::vector<StockMovement>{});
        f.fallback("purchaseOrders", book.purchaseOrders, std::vector<PurchaseOrder>{});
        f.fallback("stocktakeRecords", book.stocktakeRecords, std::vector<StocktakeRecord>{});
        f.fallback("appointments", book.appointments, std::vector<Appointment>{});
        f.optional("currentBusiness", book.currentBusiness);
        f.fallback("extras", book.extras, BookExtras{});
    }

    // The document's bytes (compact JSON), written record by record (json::TextFieldWriter).
    Result<std::string, json::CodingError> encode() const;
    // Reads a document. `now` fills the record defaults that take the current time (a business
    // without its creation time).
    static Result<LedgerSnapshot, json::CodingError> decode(std::string_view bytes, Date now);

    // When reading shares out the long lists (transactions, stock movements, invoices, bills) to
    // be decoded on several threads: a document of at least `minimumBytes` with a list of at least
    // `minimumRecords`, in runs of at least `recordsPerRun` on up to `threads` threads (0: one per
    // processor). The result and every error are the same whatever these are; decode(bytes, now)
    // uses the defaults, and tests lower them to reach the shared path with small documents.
    struct Sharing {
        std::size_t minimumBytes = 2048 * 64;
        std::size_t minimumRecords = 256;
        std::size_t recordsPerRun = 512;
        std::size_t threads = 0;
    };
    static Result<LedgerSnapshot, json::CodingError> decode(std::string_view bytes, Date now, const Sharing& sharing);
    // The snapshot of a document given as its top-level members (as json::objectMembers finds
    // them), the long lists decoded on several threads as `sharing` says; nothing at any doubt (a
    // member that does not parse or decode): decode the whole text then, to learn why.
    static std::optional<LedgerSnapshot> decodeMembers(const std::vector<json::MemberText>& members, Date now,
                                                       const Sharing& sharing);

    bool operator==(const LedgerSnapshot&) const = default;
};

}  // namespace vorstel
