#pragma once
// BillStoreError: why the store refused a bill operation (saving a draft, posting, paying,
// reversing a payment, voiding). A refused operation changes nothing and saves nothing; the first
// failing check decides the error. BillMessages (store/BillMessages.h) gives the sentence shown.
//
// Thread-safe: plain values.

#include "model/BillLifecycle.h"
#include "store/StoreRefusal.h"

#include <string>
#include <string_view>

namespace vorstel {

enum class BillStoreErrorKind {
    bill,             // a rule of the bill itself refused the change; `billError` says which
    notFound,         // no stored bill has the given id (or a posted bill's entry cannot be read)
    notDraft,         // the stored bill is no longer a draft
    missingSupplier,  // the supplier is empty after trimming spaces and tabs
    missingNumber,    // the bill number is empty after trimming spaces and tabs
    zeroTotal,        // the bill's total is not above 0 cents
    duplicate,        // another posted bill looks like the same bill
    hasPayments,      // the bill cannot be voided: a payment still counts, or it is void already
    periodLocked,     // the date that governs the change is in the closed period
    readOnly,         // the books are read-only
    ledgerRefused,    // the books would not take the payment's transaction or its reversal
    stillOwed,        // only a draft, paid or cancelled bill may be archived
};

struct BillStoreError {
    BillStoreErrorKind kind = BillStoreErrorKind::notFound;
    BillError billError{};  // for `bill`; the default value otherwise

    static BillStoreError bill(BillError error) { return {BillStoreErrorKind::bill, error}; }
    static BillStoreError of(BillStoreErrorKind kind) { return {kind, BillError{}}; }

    bool operator==(const BillStoreError&) const = default;
};

// The case name ("periodLocked", "bill(overpayment)", ...), for logs and test output.
std::string caseName(const BillStoreError& error);

// The refusal a caller that speaks of entries reports for it: the read-only books, the lock date
// and an unknown bill as themselves, every other error as an entry the books could not store.
StoreRefusal storeRefusal(const BillStoreError& error);

}  // namespace vorstel
