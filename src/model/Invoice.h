#pragma once
// Sales invoices: the invoice record with its itemised lines and the payments received against
// it, and the figures derived from it (balance still owed, tax, amount before tax, line value,
// overdue test). The record holds no transition logic: the store numbers invoices, records
// payments, sets the status and posts the journal entries.
//
// `total` is stored as set, not summed from the lines; the tax figures come from `total`,
// `isTaxIncluded` and `taxRate` alone. A total before tax is charged with its tax added, so the
// receivable and the balance owed are the gross amount. Reading an older invoice fills `paidAmount`,
// `creditedAmount`, `archived` and the two lists when their keys are missing (see `coding`).

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/OptionalNumber.h"
#include "kit/Result.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// Checks a line must pass before the store accepts it on an invoice, quote or template.
enum class InvoiceError {
    negativeQuantity,
    quantityNotFinite,
    unitPriceNotFinite,
};

std::string_view description(InvoiceError error);

// One itemised line. Built with its four fields in order and stored unchanged (no rounding).
struct InvoiceLineItem {
    static constexpr std::string_view codingName = "InvoiceLineItem";

    Uuid id{};
    std::string itemDescription{};
    double quantity = 0;  // fractional quantities are allowed
    double unitPrice = 0;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("itemDescription", itemDescription);
        f.required("quantity", quantity);
        f.required("unitPrice", unitPrice);
    }

    bool operator==(const InvoiceLineItem&) const = default;

    // quantity × unitPrice, rounded to cents.
    double amount() const;

    // Refuses a negative or non-finite quantity and a non-finite unit price. A negative unit price
    // is allowed: a line may take an amount off (a discount line). Lines are plain values that
    // screens edit field by field and decoding reads as stored, so the store calls this on every
    // line it is handed rather than trusting how the line was built.
    Result<void, InvoiceError> validate() const;
};

// Checks every line in order; the first refused line's error.
Result<void, InvoiceError> validateLines(const std::vector<InvoiceLineItem>& lines);

// One payment received. Its fields are not meant to change once recorded.
struct InvoicePaymentRecord {
    static constexpr std::string_view codingName = "InvoicePaymentRecord";

    Uuid id;
    double amount = 0;
    Date date;
    std::optional<Uuid> transactionId;  // the income transaction that records the money
    std::optional<std::string> note;

    InvoicePaymentRecord() = default;
    // Rounds `amount` to cents.
    InvoicePaymentRecord(Uuid id, double amount, Date date, std::optional<Uuid> transactionId,
                         std::optional<std::string> note);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("amount", amount);
        f.required("date", date);
        f.optional("transactionId", transactionId);
        f.optional("note", note);
    }

    bool operator==(const InvoicePaymentRecord&) const = default;
};

enum class InvoiceStatus { draft, sent, paid, partiallyPaid, overdue, voided };

// Screens choose their own labels; the raw value is only the stored form.
template <>
struct EnumRaw<InvoiceStatus> {
    static constexpr std::array<EnumCase<InvoiceStatus>, 6> cases{{
        {InvoiceStatus::draft, "draft"},
        {InvoiceStatus::sent, "sent"},
        {InvoiceStatus::paid, "paid"},
        {InvoiceStatus::partiallyPaid, "partially_paid"},
        {InvoiceStatus::overdue, "overdue"},
        {InvoiceStatus::voided, "void"},
    }};
};

struct Invoice {
    static constexpr std::string_view codingName = "Invoice";

    Uuid id;
    std::string number;
    std::string clientName;
    std::optional<Uuid> clientPersonId;
    std::string item;
    std::vector<InvoiceLineItem> lineItems;
    double total = 0;  // with tax when isTaxIncluded, before tax otherwise
    bool isTaxIncluded = true;
    OptionalNumber taxRate;  // a fraction: 0.1 is 10 %
    Date issueDate;
    Date dueDate;
    InvoiceStatus status = InvoiceStatus::draft;
    std::optional<std::string> notes;
    double paidAmount = 0;
    std::vector<InvoicePaymentRecord> payments;
    std::optional<Uuid> journalEntryId;  // the entry that posted the invoice when issued
    double creditedAmount = 0;           // credit notes and write-offs set against it
    bool archived = false;

    Invoice() = default;
    // Rounds `total` and `paidAmount` to cents; `creditedAmount` starts at 0 and `archived` false.
    Invoice(Uuid id, std::string number, std::string clientName, std::optional<Uuid> clientPersonId, std::string item,
            std::vector<InvoiceLineItem> lineItems, double total, bool isTaxIncluded, std::optional<double> taxRate,
            Date issueDate, Date dueDate, InvoiceStatus status, std::optional<std::string> notes, double paidAmount,
            std::vector<InvoicePaymentRecord> payments, std::optional<Uuid> journalEntryId);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("number", number);
        f.required("clientName", clientName);
        f.optional("clientPersonId", clientPersonId);
        f.required("item", item);
        f.fallback("lineItems", lineItems, std::vector<InvoiceLineItem>{});
        f.required("total", total);
        f.required("isTaxIncluded", isTaxIncluded);
        f.optional("taxRate", taxRate);
        f.required("issueDate", issueDate);
        f.required("dueDate", dueDate);
        f.required("status", status);
        f.optional("notes", notes);
        // An older invoice marked paid without a paid amount was paid in full. `status` and
        // `total` are read before this key, so the default sees their stored values.
        f.fallback("paidAmount", paidAmount, [&] { return status == InvoiceStatus::paid ? total : 0.0; });
        f.fallback("payments", payments, std::vector<InvoicePaymentRecord>{});
        f.optional("journalEntryId", journalEntryId);
        f.fallback("creditedAmount", creditedAmount, 0.0);
        f.fallback("archived", archived, false);
    }

    bool operator==(const Invoice&) const = default;

    // What the client is charged in all: the total when it includes the tax, else the total plus
    // the tax on top of it.
    double grossTotal() const;
    // grossTotal − paidAmount − creditedAmount, rounded to cents; never below 0. An invoice whose
    // tax comes on top owes that tax too.
    double balanceRemaining() const;
    // The amount before tax: total ÷ (1 + rate) rounded to cents when a rate above 0 is included
    // in the total, else the total itself.
    double calculatedSubtotal() const;
    // The tax part; 0 without a rate above 0. For an included rate it is the total less the
    // rounded amount before tax, so the two add up to a whole-cent total exactly.
    double calculatedTaxAmount() const;
    // Money owed to the business: a sent, part-paid or overdue invoice with at least a cent still
    // to pay. A draft was never sent and a paid or void invoice is owed nothing; one paid off by
    // payments and credit is owed nothing whatever its status says. Every "owed to you" figure
    // counts exactly these invoices.
    bool isOwed() const;
    // Owed and past due at `now` (moments, no start-of-day rounding).
    bool isOverdue(Date now) const;
};

}  // namespace vorstel
