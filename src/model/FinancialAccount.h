#pragma once
// The places the user's money sits (bank accounts, credit cards, cash on hand) and the lines read
// from their statements, each with its reconciliation state and, once matched, the transaction or
// invoice of the books it stands for. Plain values: matching, balances on screen, transfers and
// archiving belong to their owners, which read and write the fields directly.
//
// Only the constructors round money to cents; a value assigned later or read from JSON is kept as
// it comes. Every key is required on reading except the optional fields.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/Transaction.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// The raw value is both the stored text and the text shown; screens offer the kinds in this order.
enum class FinancialAccountType { bankChecking, bankSavings, creditCard, cashOnHand };

template <>
struct EnumRaw<FinancialAccountType> {
    static constexpr std::array<EnumCase<FinancialAccountType>, 4> cases{{
        {FinancialAccountType::bankChecking, "Checking Account"},
        {FinancialAccountType::bankSavings, "Savings Account"},
        {FinancialAccountType::creditCard, "Credit Card"},
        {FinancialAccountType::cashOnHand, "Cash on Hand"},
    }};
};

// Where a statement line stands. No state counts as settled by itself: which ones do is decided by
// the reconciliation code. Note `transfer` is stored as "Internal Transfer".
enum class ReconciliationState { unmatched, suggestedMatch, matched, manuallyConfirmed, transfer, excluded };

template <>
struct EnumRaw<ReconciliationState> {
    static constexpr std::array<EnumCase<ReconciliationState>, 6> cases{{
        {ReconciliationState::unmatched, "Unmatched"},
        {ReconciliationState::suggestedMatch, "Suggested Match"},
        {ReconciliationState::matched, "Matched"},
        {ReconciliationState::manuallyConfirmed, "Manually Confirmed"},
        {ReconciliationState::transfer, "Internal Transfer"},
        {ReconciliationState::excluded, "Excluded"},
    }};
};

enum class FinancialAccountError {
    balanceNotFinite,
    amountNotFinite,
    matchConfidenceNotFinite,
};

std::string description(FinancialAccountError error);

struct FinancialAccount {
    static constexpr std::string_view codingName = "FinancialAccount";

    Uuid id;
    std::string name;
    std::string institutionName;
    FinancialAccountType accountType = FinancialAccountType::bankChecking;
    std::string accountNumberMask;  // free text, such as the last four digits; never checked
    double balance = 0;
    std::string currency;  // "AUD"
    bool isPrimary = false;
    std::optional<Date> lastSyncedAt;
    std::optional<Date> archivedAt;  // absent while the account is in use

    FinancialAccount() = default;
    // Rounds the balance to cents; the account starts unarchived.
    FinancialAccount(Uuid id, std::string name, std::string institutionName, FinancialAccountType accountType,
                     std::string accountNumberMask, double balance, std::string currency, bool isPrimary,
                     std::optional<Date> lastSyncedAt = std::nullopt);

    // The constructor, refusing a balance that is not a finite number. For callers holding outside
    // input (a typed figure, an assistant's proposal).
    static Result<FinancialAccount, FinancialAccountError> make(Uuid id, std::string name, std::string institutionName,
                                                                FinancialAccountType accountType,
                                                                std::string accountNumberMask, double balance,
                                                                std::string currency, bool isPrimary,
                                                                std::optional<Date> lastSyncedAt = std::nullopt);

    bool operator==(const FinancialAccount&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.required("institutionName", institutionName);
        f.required("accountType", accountType);
        f.required("accountNumberMask", accountNumberMask);
        f.required("balance", balance);
        f.required("currency", currency);
        f.required("isPrimary", isPrimary);
        f.optional("lastSyncedAt", lastSyncedAt);
        f.optional("archivedAt", archivedAt);
    }
};

// One bank-statement line on one of the user's accounts.
struct ReconciliationItem {
    static constexpr std::string_view codingName = "ReconciliationItem";

    Uuid id;
    Uuid financialAccountId;
    std::string externalTransactionId;  // the line's identifier at its source
    Date date;
    std::string descriptionText;
    double amount = 0;  // the size of the movement; `direction` tells in or out
    TransactionType direction = TransactionType::expense;
    ReconciliationState state = ReconciliationState::unmatched;
    std::optional<Uuid> matchedTransactionId;
    std::optional<Uuid> matchedInvoiceId;
    double matchConfidence = 0;  // 1 is certain; kept as given, never clamped
    std::optional<std::string> matchExplanation;

    ReconciliationItem() = default;
    // Rounds the amount to cents; every other value is kept as given.
    ReconciliationItem(Uuid id, Uuid financialAccountId, std::string externalTransactionId, Date date,
                       std::string descriptionText, double amount, TransactionType direction, ReconciliationState state,
                       std::optional<Uuid> matchedTransactionId, std::optional<Uuid> matchedInvoiceId,
                       double matchConfidence, std::optional<std::string> matchExplanation);

    // The constructor, refusing an amount or a match confidence that is not a finite number.
    static Result<ReconciliationItem, FinancialAccountError> make(
        Uuid id, Uuid financialAccountId, std::string externalTransactionId, Date date, std::string descriptionText,
        double amount, TransactionType direction, ReconciliationState state, std::optional<Uuid> matchedTransactionId,
        std::optional<Uuid> matchedInvoiceId, double matchConfidence, std::optional<std::string> matchExplanation);

    bool operator==(const ReconciliationItem&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("financialAccountId", financialAccountId);
        f.required("externalTransactionId", externalTransactionId);
        f.required("date", date);
        f.required("descriptionText", descriptionText);
        f.required("amount", amount);
        f.required("direction", direction);
        f.required("state", state);
        f.optional("matchedTransactionId", matchedTransactionId);
        f.optional("matchedInvoiceId", matchedInvoiceId);
        f.required("matchConfidence", matchConfidence);
        f.optional("matchExplanation", matchExplanation);
    }
};

}  // namespace vorstel
