#pragma once
// TaxOfficePayments: GST/VAT settled with the tax office. A payment to it posts Tax Payable
// (debit) against Cash & Bank (credit); a refund received from it, Cash & Bank (debit) against Tax
// Receivable (credit). Each comes with a transaction of its own (source taxPayment, category
// "GST payment" or "GST refund" in the book's tax words), so it shows in the transaction list,
// moves the account the money went through and can be deleted like any entry (which reverses its
// journal entry). It is money settled with the tax office, never a cost or income: no profit
// figure and no income-tax reserve counts it (CategoryKind::taxOffice), while the GST/VAT owed
// (BookFigures::salesTaxOwed, read from those two accounts) falls by a payment and rises by a
// refund received, and the cash moves by it.
//
// Thread-safety: GUI thread, as the store's operations.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "store/AccountingStore.h"

#include <optional>

namespace vorstel {

class TaxOfficePayments {
public:
    explicit TaxOfficePayments(AccountingStore& store) : store_(store) {}

    // `amount` paid to the tax office on `date`, from `account` (the books' default account when
    // none is named). Refused: readOnly, notFinite, outOfRange, notPositive, lockedPeriod,
    // unknownAccount (an account the books do not have, or an archived one), invalidEntry (the
    // books file no return: personal use).
    StoreResult recordPayment(double amount, Date date, std::optional<Uuid> account = std::nullopt);
    // `amount` received back from the tax office on `date`, into `account`; refused as a payment.
    StoreResult recordRefund(double amount, Date date, std::optional<Uuid> account = std::nullopt);

private:
    StoreResult record(bool refund, double amount, Date date, std::optional<Uuid> account);

    AccountingStore& store_;
};

}  // namespace vorstel
