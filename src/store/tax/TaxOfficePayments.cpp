/*
 * Turns a settlement with the tax office into one transaction and one balanced journal entry,
 * given to the store as a single change. Payments and refunds share one path and differ only in a
 * flag that picks the wording, the category, the tax account and the posting directions. The
 * checks on mode, amount and date run before anything is built, and the books stay untouched until
 * the final applyChange.
 */
#include "store/tax/TaxOfficePayments.h"

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"
#include "store/BookInvariants.h"
#include "store/transactions/TransactionOperations.h"

#include <cmath>
#include <string>
#include <vector>

namespace vorstel {

StoreResult TaxOfficePayments::recordPayment(double amount, Date date, std::optional<Uuid> account) {
    return record(false, amount, date, account);
}

StoreResult TaxOfficePayments::recordRefund(double amount, Date date, std::optional<Uuid> account) {
    return record(true, amount, date, account);
}

StoreResult TaxOfficePayments::record(bool refund, double amount, Date date, std::optional<Uuid> account) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    // Personal books file no return: there is no tax office to settle with.
    if (books.currentBusiness().usageMode == AppUsageMode::personal) return makeFailure(StoreRefusal::invalidEntry);
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    // The sign is tested on the rounded cents, so 0.004 rounds to 0 and is refused like a negative
    // amount. Callers pass a positive amount for refunds too, as the flag alone sets the
    // direction.
    if (*cents <= 0) return makeFailure(StoreRefusal::notPositive);
    if (auto refused = refuseRecordDate(books, date)) return makeFailure(*refused);
    if (books.isLocked(date)) return makeFailure(StoreRefusal::lockedPeriod);

    const CountryTaxSystem system = TaxEngine::currentSystem(books.currentBusiness().country);
    const std::string tax(taxName(system));
    const std::string office = taxOfficeInSentence(system);
    // The transaction and both postings use this rounded figure, not the raw amount: 10.004
    // becomes 10.00 in all three, so they cannot differ by a fraction of a cent.
    const double money = fromCents(*cents);

    Transaction t;
    t.id = Uuid::random();
    t.title = refund ? tax + " refund from " + office : tax + " paid to " + office;
    t.amount = money;
    t.type = refund ? TransactionType::income : TransactionType::expense;
    t.category = std::string(taxOfficeCategory(tax, refund));
    t.date = date;
    t.isTaxDeductible = false;
    t.source = TransactionSource::taxPayment;
    t.taxInclusive = true;
    t.paymentSource = PaymentSource::bank;
    // With no account named the field stays unset. The id is not checked here, so a refusal over
    // it can only come from the calls at the end.
    if (account) t.setFinancialAccountId(*account);

    const std::string code = books.currencyCode();
    const Account& cash = CanonicalCOA::cash();
    const Account& settled = refund ? CanonicalCOA::taxReceivable() : CanonicalCOA::taxPayable();
    // The two directions must stay opposite for the entry to balance: a refund of 80 debits cash
    // 80 and credits the tax account 80.
    const BalanceDirection toCash = refund ? BalanceDirection::debit : BalanceDirection::credit;
    const BalanceDirection toTax = refund ? BalanceDirection::credit : BalanceDirection::debit;
    std::vector<JournalPosting> postings{
        JournalPosting(Uuid::timeOrdered(), settled.id, settled.name, toTax, money, code),
        JournalPosting(Uuid::timeOrdered(), cash.id, cash.name, toCash, money, code)};
    // The entry carries the transaction's id, which ties the two together, so t.id and the title
    // must be set before this point.
    JournalEntry entry(Uuid::timeOrdered(), t.id, std::nullopt, date, t.title.str(), std::move(postings), std::nullopt,
                       false);
    if (!entry.validate()) return makeFailure(StoreRefusal::invalidEntry);
    auto change = transactionAddition(books, t, std::move(entry));
    if (!change) return makeFailure(change.error());
    return store_.applyChange(std::move(change).value());
}

}  // namespace vorstel
