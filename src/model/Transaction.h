#pragma once
// Transaction: one money-in or money-out entry of the books, with the small types that travel
// inside it (its type, source and payment source, amount edits and bill-split shares).
//
// Every entry typed by hand, spoken, scanned, settled from an invoice, raised by a recurring item,
// imported from a statement or paid against a bill is one Transaction. The books keep deleted ones
// too (`isDeleted` is a soft delete). Plain values: copy, edit, hand back to the store.
//
// JSON form: one object keyed by field name. A stored transaction may lack every key but the six
// required ones (id, title, amount, type, category, date); the missing ones take the fallbacks in
// `coding` below. Note the two meanings of currency: a transaction made in code without a code
// holds empty text (the book's own currency), while a stored one without the key reads as "AUD".
// Decoding never rounds; the constructors round amounts to cents.

#include "kit/CompactText.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/InternedText.h"
#include "kit/JsonCoding.h"
#include "kit/OptionalBox.h"
#include "kit/OptionalNumber.h"
#include "kit/SparseRecord.h"
#include "kit/Uuid.h"
#include "model/AppUsageMode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

enum class TransactionType : std::uint8_t { income, expense };

template <>
struct EnumRaw<TransactionType> {
    static constexpr std::array<EnumCase<TransactionType>, 2> cases{{
        {TransactionType::income, "income"},
        {TransactionType::expense, "expense"},
    }};
};

// "Money In" / "Money Out". The raw value doubles as the type's identifier.
std::string_view displayName(TransactionType type);

// How an entry came into the books.
enum class TransactionSource : std::uint8_t {
    manual,
    voice,
    scan,
    invoiceSettlement,
    recurringOccurrence,
    importCsv,
    billPayment,
    taxPayment,  // GST/VAT paid to the tax office or received back from it (TaxOfficePayments)
};

template <>
struct EnumRaw<TransactionSource> {
    static constexpr std::array<EnumCase<TransactionSource>, 8> cases{{
        {TransactionSource::manual, "Manual"},
        {TransactionSource::voice, "Voice"},
        {TransactionSource::scan, "Receipt Scan"},
        {TransactionSource::invoiceSettlement, "Invoice Settlement"},
        {TransactionSource::recurringOccurrence, "Recurring"},
        {TransactionSource::importCsv, "Statement Import"},
        {TransactionSource::billPayment, "Bill Payment"},
        {TransactionSource::taxPayment, "Tax Payment"},
    }};
};

// Which money paid an expense or received income; the journal builders pick the money account
// from it (money from personal funds is the owner's equity, not the business bank).
enum class PaymentSource : std::uint8_t { bank, cash, card, personal };

template <>
struct EnumRaw<PaymentSource> {
    static constexpr std::array<EnumCase<PaymentSource>, 4> cases{{
        {PaymentSource::bank, "Bank"},
        {PaymentSource::cash, "Cash"},
        {PaymentSource::card, "Card"},
        {PaymentSource::personal, "Personal funds"},
    }};
};

// One change of a transaction's amount. Every key but `reason` is required.
struct TransactionEditRecord {
    static constexpr std::string_view codingName = "TransactionEditRecord";

    Uuid id;
    Date timestamp;
    double previousAmount = 0;
    double newAmount = 0;
    std::optional<std::string> reason;

    TransactionEditRecord() = default;
    // Both amounts are stored rounded to cents.
    TransactionEditRecord(Uuid id, Date timestamp, double previousAmount, double newAmount,
                          std::optional<std::string> reason);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("timestamp", timestamp);
        f.required("previousAmount", previousAmount);
        f.required("newAmount", newAmount);
        f.optional("reason", reason);
    }

    bool operator==(const TransactionEditRecord&) const = default;
};

// One person's share of a split bill. Every key but `settledAt` is required.
struct BillSplitMember {
    static constexpr std::string_view codingName = "BillSplitMember";

    Uuid id;
    std::string name;
    double shareAmount = 0;
    bool isSettled = false;
    std::optional<Date> settledAt;

    BillSplitMember() = default;
    // `shareAmount` is stored rounded to cents.
    BillSplitMember(Uuid id, std::string name, double shareAmount, bool isSettled, std::optional<Date> settledAt);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.required("shareAmount", shareAmount);
        f.required("isSettled", isSettled);
        f.optional("settledAt", settledAt);
    }

    bool operator==(const BillSplitMember&) const = default;
};

// What few transactions ever carry: an amount's edits and the amounts before them, a bill's split
// shares, the review date, the ids of the transaction corrected and of the reversal, and the
// account the money moved in. A
// Transaction keeps them behind one pointer, null while none is set.
struct TransactionRareFields {
    std::optional<std::vector<TransactionEditRecord>> editHistory;
    std::optional<std::vector<BillSplitMember>> splitMembers;
    std::optional<double> previousAmount;
    std::optional<double> originalAmount;
    std::optional<Date> reviewedAt;
    std::optional<Uuid> correctedFromTransactionId;
    std::optional<Uuid> reversalJournalEntryId;
    std::optional<Uuid> financialAccountId;

    bool operator==(const TransactionRareFields&) const = default;
};

struct Transaction {
    static constexpr std::string_view codingName = "Transaction";

    // Grouped by alignment so the record packs without padding (the books hold a million of
    // these): the eight-byte members first, then the one-byte ones, then the ids and flags. The
    // title is kept in place up to 15 bytes; the category and currency, which repeat across the
    // books, are one word each (a longer one kept once for all that carry it). The notes and the
    // receipt link are each one pointer until set, the members few transactions ever set all share
    // one (read and set through the accessors below), and the tax amount and rate are eight bytes
    // each with no flag beside them. The coding below keeps the stored key order.
    Uuid id;
    CompactText title;
    double amount = 0;  // size of the movement; the direction is `type`
    InternedText category;
    InternedText currencyCode;  // empty text stands for the book's own currency
    Date date;
    OptionalBox<std::string> notes;
    OptionalBox<std::string> documentAttachmentUrl;
    OptionalNumber taxAmount;
    OptionalNumber taxRate;                    // a fraction: 0.1 is 10 %
    SparseRecord<TransactionRareFields> rare;  // read and set through the accessors below
    TransactionType type = TransactionType::expense;
    TransactionSource source = TransactionSource::manual;
    std::optional<PaymentSource> paymentSource;
    std::optional<AppUsageMode> usageMode;  // absent: the entry belongs to every mode
    std::optional<Uuid> journalEntryId;
    bool isTaxDeductible = false;
    bool taxInclusive = true;  // `amount` already contains `taxAmount`
    bool isCorrected = false;
    bool isDeleted = false;

    Transaction() = default;

    // The parameters run in a different order from the fields: `reviewedAt` is not taken (a new
    // transaction has not been reviewed), `splitMembers` comes before `currencyCode`, and
    // `paymentSource` is last. Only `amount` is rounded to cents; a missing currency code is kept as
    // empty text, never "AUD".
    Transaction(Uuid id, std::string title, double amount, TransactionType type, std::string category, Date date,
                bool isTaxDeductible = false, std::optional<std::string> notes = std::nullopt,
                TransactionSource source = TransactionSource::manual, std::optional<Uuid> journalEntryId = std::nullopt,
                std::optional<double> taxAmount = std::nullopt, std::optional<double> taxRate = std::nullopt,
                bool taxInclusive = true, bool isCorrected = false,
                std::optional<Uuid> correctedFromTransactionId = std::nullopt,
                std::optional<std::string> documentAttachmentUrl = std::nullopt,
                std::optional<double> previousAmount = std::nullopt,
                std::optional<double> originalAmount = std::nullopt,
                std::optional<std::vector<TransactionEditRecord>> editHistory = std::nullopt, bool isDeleted = false,
                std::optional<Uuid> reversalJournalEntryId = std::nullopt,
                std::optional<std::vector<BillSplitMember>> splitMembers = std::nullopt,
                std::optional<std::string> currencyCode = std::nullopt,
                std::optional<AppUsageMode> usageMode = std::nullopt,
                std::optional<PaymentSource> paymentSource = std::nullopt);

    // The rarely set members, read as optionals (empty while unset) and each set or cleared alone.
    const std::optional<std::vector<TransactionEditRecord>>& editHistory() const {
        return rare.get(&TransactionRareFields::editHistory);
    }
    const std::optional<std::vector<BillSplitMember>>& splitMembers() const {
        return rare.get(&TransactionRareFields::splitMembers);
    }
    const std::optional<double>& previousAmount() const { return rare.get(&TransactionRareFields::previousAmount); }
    const std::optional<double>& originalAmount() const { return rare.get(&TransactionRareFields::originalAmount); }
    const std::optional<Date>& reviewedAt() const { return rare.get(&TransactionRareFields::reviewedAt); }
    const std::optional<Uuid>& correctedFromTransactionId() const {
        return rare.get(&TransactionRareFields::correctedFromTransactionId);
    }
    const std::optional<Uuid>& reversalJournalEntryId() const {
        return rare.get(&TransactionRareFields::reversalJournalEntryId);
    }
    // The person's own account (a FinancialAccount) the money went into or came out of; absent for
    // an entry recorded before the books had an account, or paid from the owner's personal funds.
    const std::optional<Uuid>& financialAccountId() const {
        return rare.get(&TransactionRareFields::financialAccountId);
    }
    void setFinancialAccountId(std::optional<Uuid> value) {
        rare.set(&TransactionRareFields::financialAccountId, value);
    }
    void setEditHistory(std::optional<std::vector<TransactionEditRecord>> value) {
        rare.set(&TransactionRareFields::editHistory, std::move(value));
    }
    void setSplitMembers(std::optional<std::vector<BillSplitMember>> value) {
        rare.set(&TransactionRareFields::splitMembers, std::move(value));
    }
    void setPreviousAmount(std::optional<double> value) { rare.set(&TransactionRareFields::previousAmount, value); }
    void setOriginalAmount(std::optional<double> value) { rare.set(&TransactionRareFields::originalAmount, value); }
    void setReviewedAt(std::optional<Date> value) { rare.set(&TransactionRareFields::reviewedAt, value); }
    void setCorrectedFromTransactionId(std::optional<Uuid> value) {
        rare.set(&TransactionRareFields::correctedFromTransactionId, value);
    }
    void setReversalJournalEntryId(std::optional<Uuid> value) {
        rare.set(&TransactionRareFields::reversalJournalEntryId, value);
    }

    // Money back for spending: an income whose category starts with "Refund: " exactly (money back
    // for the expense category named after the prefix), or an income filed under an expense
    // category itself (a supplier's refund recorded as money in under "Supplies").
    bool refundsExpense() const;
    // Income whose lower-cased category mentions owner contribution, capital, owner deposit or equity.
    bool isOwnerContribution() const;
    // An expense whose lower-cased category mentions owner draw, withdrawal, drawings or personal draw.
    bool isOwnerDraw() const;
    bool isOperatingRevenue() const;
    bool isOperatingExpense() const;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("title", title);
        f.required("amount", amount);
        f.required("type", type);
        f.required("category", category);
        f.required("date", date);
        f.fallback("isTaxDeductible", isTaxDeductible, false);
        f.optional("notes", notes);
        f.fallback("source", source, TransactionSource::manual);
        f.optional("journalEntryId", journalEntryId);
        f.optional("taxAmount", taxAmount);
        f.optional("taxRate", taxRate);
        f.fallback("taxInclusive", taxInclusive, true);
        f.fallback("isCorrected", isCorrected, false);
        rare.code(f, "correctedFromTransactionId", &TransactionRareFields::correctedFromTransactionId);
        f.optional("documentAttachmentUrl", documentAttachmentUrl);
        rare.code(f, "reviewedAt", &TransactionRareFields::reviewedAt);
        f.optional("paymentSource", paymentSource);
        rare.code(f, "previousAmount", &TransactionRareFields::previousAmount);
        rare.code(f, "originalAmount", &TransactionRareFields::originalAmount);
        rare.code(f, "editHistory", &TransactionRareFields::editHistory);
        f.fallback("isDeleted", isDeleted, false);
        rare.code(f, "reversalJournalEntryId", &TransactionRareFields::reversalJournalEntryId);
        // Stored transactions from before currencies were recorded were all in dollars.
        f.fallback("currencyCode", currencyCode, std::string("AUD"));
        rare.code(f, "splitMembers", &TransactionRareFields::splitMembers);
        f.optional("usageMode", usageMode);
        rare.code(f, "financialAccountId", &TransactionRareFields::financialAccountId);
    }

    bool operator==(const Transaction&) const = default;
};

static_assert(sizeof(Transaction) == 136, "keep the record packed when adding a member");

}  // namespace vorstel
