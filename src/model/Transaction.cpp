/*
 * Builds rounded transaction records, classes entries by their type and category text, and makes
 * fresh copies for recording again. The classification methods store nothing: they test `type`
 * first and then the wording of `category`, so renaming a category can change how an entry is
 * classed. Operating revenue and operating expense are simply what the two owner tests leave over.
 */
#include "model/Transaction.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/TransactionDuplicate.h"

#include <initializer_list>
#include <utility>

namespace vorstel {

std::string_view displayName(TransactionType type) {
    switch (type) {
        case TransactionType::income: return "Money In";
        case TransactionType::expense: return "Money Out";
    }
    // Reached only by a value outside the enumerators, which gets empty text. Having no `default`
    // lets the compiler warn when a new type lacks a case.
    return {};
}

TransactionEditRecord::TransactionEditRecord(Uuid id, Date timestamp, double previousAmount, double newAmount,
                                             std::optional<std::string> reason)
    : id(id),
      timestamp(timestamp),
      previousAmount(roundMoney(previousAmount)),
      newAmount(roundMoney(newAmount)),
      reason(std::move(reason)) {}

BillSplitMember::BillSplitMember(Uuid id, std::string name, double shareAmount, bool isSettled,
                                 std::optional<Date> settledAt)
    : id(id), name(std::move(name)), shareAmount(roundMoney(shareAmount)), isSettled(isSettled), settledAt(settledAt) {}

// The initialisers follow the order in which the fields are declared, since members are
// initialised in that order whatever the parameter order. `taxAmount` and `taxRate` are taken as
// passed.
Transaction::Transaction(Uuid id, std::string title, double amount, TransactionType type, std::string category,
                         Date date, bool isTaxDeductible, std::optional<std::string> notes, TransactionSource source,
                         std::optional<Uuid> journalEntryId, std::optional<double> taxAmount,
                         std::optional<double> taxRate, bool taxInclusive, bool isCorrected,
                         std::optional<Uuid> correctedFromTransactionId,
                         std::optional<std::string> documentAttachmentUrl, std::optional<double> previousAmount,
                         std::optional<double> originalAmount,
                         std::optional<std::vector<TransactionEditRecord>> editHistory, bool isDeleted,
                         std::optional<Uuid> reversalJournalEntryId,
                         std::optional<std::vector<BillSplitMember>> splitMembers,
                         std::optional<std::string> currencyCode, std::optional<AppUsageMode> usageMode,
                         std::optional<PaymentSource> paymentSource)
    : id(id),
      title(std::move(title)),
      amount(roundMoney(amount)),
      category(std::move(category)),
      currencyCode(std::move(currencyCode).value_or(std::string())),
      date(date),
      notes(std::move(notes)),
      documentAttachmentUrl(std::move(documentAttachmentUrl)),
      taxAmount(taxAmount),
      taxRate(taxRate),
      type(type),
      source(source),
      paymentSource(paymentSource),
      usageMode(usageMode),
      journalEntryId(journalEntryId),
      isTaxDeductible(isTaxDeductible),
      taxInclusive(taxInclusive),
      isCorrected(isCorrected),
      isDeleted(isDeleted) {
    // These members live inside `rare`, so they are set one by one in the body, not in the
    // initialiser list.
    setEditHistory(std::move(editHistory));
    setSplitMembers(std::move(splitMembers));
    setPreviousAmount(previousAmount);
    setOriginalAmount(originalAmount);
    setCorrectedFromTransactionId(correctedFromTransactionId);
    setReversalJournalEntryId(reversalJournalEntryId);
}

namespace {

// Matches anywhere in the text, not by whole word: "capital" also matches "Capital gains". Needles
// must be lower case, and an empty category matches none of them.
bool lowercasedContainsAny(std::string_view category, std::initializer_list<std::string_view> needles) {
    const std::string lowered = text::lowercased(category);
    for (auto needle : needles)
        if (lowered.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace

bool Transaction::refundsExpense() const {
    // Money out under an expense category is ordinary spending, so only income can be a refund.
    if (type != TransactionType::income) return false;
    const std::string_view text(category);
    return text.starts_with(CanonicalCOA::refundPrefix) || CanonicalCOA::isExpenseCategory(text);
}

bool Transaction::isOwnerContribution() const {
    return type == TransactionType::income &&
           lowercasedContainsAny(category, {"owner contribution", "capital", "owner deposit", "equity"});
}

bool Transaction::isOwnerDraw() const {
    return type == TransactionType::expense &&
           lowercasedContainsAny(category, {"owner draw", "withdrawal", "drawings", "personal draw"});
}

// Only owner contributions are taken out, so an income that `refundsExpense` accepts can count as
// operating revenue too; a caller that wants refunds apart has to ask both.
bool Transaction::isOperatingRevenue() const { return type == TransactionType::income && !isOwnerContribution(); }

bool Transaction::isOperatingExpense() const { return type == TransactionType::expense && !isOwnerDraw(); }

Transaction duplicateOf(const Transaction& original, Date now) {
    // Copying everything first means a field added to Transaction carries over unless it is reset
    // below. One added to TransactionRareFields is dropped, as the financial account id is.
    Transaction copy = original;
    copy.id = Uuid::random();
    copy.date = now;
    // Keeping the link would leave two transactions pointing at one journal entry.
    copy.journalEntryId.reset();
    copy.isDeleted = false;
    copy.documentAttachmentUrl.reset();
    copy.isCorrected = false;
    // None of the rarely set members carries over: the reversal, review, edits, corrected entry and
    // split shares all belong to the original.
    copy.rare = {};
    return copy;
}

}  // namespace vorstel
