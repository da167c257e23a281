/*
 * Turns a refused bill operation into three forms: a name for logs, the broader refusal that entry
 * callers understand, and a sentence for the person. Each form is a switch over the error's kind,
 * and a refusal by the bill's own rules goes one level deeper, into the bill error it carries. The
 * store-aware sentence handles read-only books itself and hands everything else to the plain one
 * with the book's money sign.
 */
#include "store/BillMessages.h"

#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "store/AccountingStore.h"

#include <optional>

namespace vorstel {

std::string caseName(const BillStoreError& error) {
    switch (error.kind) {
        // The inner name comes from the overload for the bill error's own kind, so an overpayment
        // reads "bill(overpayment)".
        case BillStoreErrorKind::bill: return "bill(" + std::string(caseName(error.billError.kind)) + ")";
        case BillStoreErrorKind::notFound: return "notFound";
        case BillStoreErrorKind::notDraft: return "notDraft";
        case BillStoreErrorKind::missingSupplier: return "missingSupplier";
        case BillStoreErrorKind::missingNumber: return "missingNumber";
        case BillStoreErrorKind::zeroTotal: return "zeroTotal";
        case BillStoreErrorKind::duplicate: return "duplicate";
        case BillStoreErrorKind::hasPayments: return "hasPayments";
        case BillStoreErrorKind::periodLocked: return "periodLocked";
        case BillStoreErrorKind::readOnly: return "readOnly";
        case BillStoreErrorKind::ledgerRefused: return "ledgerRefused";
        case BillStoreErrorKind::stillOwed: return "stillOwed";
    }
    // Reached only by a value outside the enumerators, since every one of them returns above.
    return "unknown";
}

StoreRefusal storeRefusal(const BillStoreError& error) {
    switch (error.kind) {
        case BillStoreErrorKind::readOnly: return StoreRefusal::readOnly;
        case BillStoreErrorKind::periodLocked: return StoreRefusal::lockedPeriod;
        case BillStoreErrorKind::notFound: return StoreRefusal::unknownId;
        // A kind added to the enum lands here without notice unless it gets a case of its own.
        default: return StoreRefusal::journalWriteFailed;
    }
}

namespace BillMessages {

namespace {

// Every case without a sentence of its own.
constexpr std::string_view kCouldNotSave = "Couldn\u2019t save this bill.";

std::string billErrorText(const BillError& error, const std::string& localeId, std::string_view sign) {
    switch (error.kind) {
        case BillErrorKind::overpayment:
            // The limit is kept in whole cents and converted only for display: 123456 cents
            // becomes 1234.56 before grouping.
            return "That's more than is owed. The most you can record is " +
                   moneytext::grouped(fromCents(error.maxCents), localeId, sign) + ".";
        case BillErrorKind::invalidAmount: return "Enter an amount above $0.";
        case BillErrorKind::noLines: return "Add at least one item.";
        default: return std::string(kCouldNotSave);
    }
}

}  // namespace

std::string text(const BillStoreError& error, const std::string& localeId, std::string_view sign) {
    switch (error.kind) {
        case BillStoreErrorKind::bill: return billErrorText(error.billError, localeId, sign);
        case BillStoreErrorKind::missingSupplier: return "Add who the bill is from.";
        case BillStoreErrorKind::missingNumber: return "Add the supplier\u2019s bill number.";
        case BillStoreErrorKind::zeroTotal: return "The total must be more than $0.";
        case BillStoreErrorKind::duplicate:
            return "Possible duplicate bill: this supplier already has a matching bill.";
        case BillStoreErrorKind::hasPayments: return "Reverse the payments first.";
        case BillStoreErrorKind::stillOwed: return "Only draft, paid or cancelled bills can be archived.";
        // Takes notFound, notDraft, periodLocked, readOnly and ledgerRefused.
        default: return std::string(kCouldNotSave);
    }
}

std::string text(const BillStoreError& error, const AccountingStore& store, const std::string& localeId) {
    // Only a readOnly error asks for the reason; when the store gives none, the general sentence
    // below is used.
    if (error.kind == BillStoreErrorKind::readOnly)
        if (std::optional<std::string> reason = store.readOnlyReason()) return std::move(*reason);
    return text(error, localeId, store.moneySign());
}

}  // namespace BillMessages

}  // namespace vorstel
