#pragma once
// Supplier bills: money the business owes a supplier. A Bill holds the supplier's document
// number, who it is from, when it was issued and falls due, its lines with their tax treatment, the
// payments made against it, and where it stands (draft, posted, void).
//
// Money is stored as doubles in currency units (BillLine.unitPrice, BillLine.discount,
// BillPayment.amount); every figure worked out from a bill is whole cents in a signed 64-bit
// integer, at a tax rate the caller passes on each call (as a fraction: 0.10 for 10 %). A posted
// bill keeps the rate it was posted at (`postingRate`), so that its figures keep agreeing with its
// journal entry after the book's rate changes; `figureRate` says which rate a bill is read at.
//
// Amounts that whole cents cannot hold (not finite, or beyond 2^53 cents) and sums that would
// overflow are refused by the changing operations with `invalidAmount`. The checked* readers say so
// too; the plain readers log an error and read such a figure as 0, and never convert an
// out-of-range double to an integer.
//
// JSON: one object per record, keys named after the fields. Every non-optional key is required on
// reading (no defaults are filled in); optionals (repeats, journalEntryId, postingRate, reversedAt,
// transactionId) may be absent or null and are left out when empty.
//
// Thread-safe: plain values; a bill shared between threads must not be changed while read.

#include "kit/Date.h"
#include "kit/OptionalNumber.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/BillArithmetic.h"
#include "model/BillLifecycle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class Calendar;

// One line of a bill.
struct BillLine {
    static constexpr std::string_view codingName = "BillLine";

    Uuid id = Uuid::random();
    std::string itemDescription;
    double quantity = 0;   // a count of units; may be fractional
    double unitPrice = 0;  // currency units; whether it contains GST follows `tax`
    double discount = 0;   // currency units off the whole line (not per unit, not a percentage)
    std::string category;  // the category name the line is booked under
    BillTax tax = BillTax::gstExclusive;

    BillLine() = default;
    // A new line with a new id.
    BillLine(std::string itemDescription, double quantity, double unitPrice, double discount = 0,
             std::string category = {}, BillTax tax = BillTax::gstExclusive);

    // Net, GST and total of the line at `rate`:
    //   base = round(quantity × unitPrice × 100) − round(discount × 100)   (no lower bound)
    //   inclusive: net = round(base ÷ (1 + rate)), gst = base − net, total = base
    //   exclusive: gst = round(rate × base), net = base, total = base + gst
    //   free:      net = total = base, gst = 0
    // round() takes halves away from zero. Fails with invalidAmount when an amount or a figure
    // cannot be held in whole cents.
    Result<BillCents, BillError> checkedCents(double rate) const;
    // The same; reads (0, 0, 0) and logs when checkedCents fails.
    BillCents cents(double rate) const;

    bool operator==(const BillLine&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("itemDescription", itemDescription);
        f.required("quantity", quantity);
        f.required("unitPrice", unitPrice);
        f.required("discount", discount);
        f.required("category", category);
        f.required("tax", tax);
    }
};

// One payment made against a bill. Reversed payments stay on the bill with their reversal moment.
struct BillPayment {
    static constexpr std::string_view codingName = "BillPayment";

    Uuid id = Uuid::random();
    double amount = 0;  // currency units
    Date date;
    std::string method;
    std::string reference;
    std::string notes;
    // When not empty, recording a second payment with exactly this key changes nothing.
    std::string idempotencyKey;
    // Set once the payment is reversed; a reversed payment no longer counts as paid.
    std::optional<Date> reversedAt;
    // The money-out transaction the store recorded for this payment.
    std::optional<Uuid> transactionId;

    BillPayment() = default;
    // A new payment with a new id, not reversed and without a transaction.
    BillPayment(double amount, Date date, std::string method = {}, std::string reference = {}, std::string notes = {},
                std::string idempotencyKey = {});

    bool operator==(const BillPayment&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("amount", amount);
        f.required("date", date);
        f.required("method", method);
        f.required("reference", reference);
        f.required("notes", notes);
        f.required("idempotencyKey", idempotencyKey);
        f.optional("reversedAt", reversedAt);
        f.optional("transactionId", transactionId);
    }
};

// A supplier bill.
struct Bill {
    static constexpr std::string_view codingName = "Bill";

    Uuid id = Uuid::random();
    std::string number;  // the supplier's bill number; may be empty
    std::string supplier;
    std::string reference;  // the business's own reference
    Date issueDate;
    Date dueDate;
    std::vector<BillLine> lines;        // in display order
    std::vector<BillPayment> payments;  // in the order recorded, reversed ones included
    BillLifecycle lifecycle = BillLifecycle::draft;
    std::string notes;
    bool archived = false;
    std::optional<std::string> repeats;  // the form's repeat choice; no rule of the bill reads it
    std::vector<std::string> attachmentNames;
    std::optional<Uuid> journalEntryId;  // the entry the store records when it posts the bill
    // The tax rate the bill was posted at; absent on drafts and on bills posted before it was kept.
    OptionalNumber postingRate;

    Bill() = default;
    // A new bill with a new id, no payments, attachments, reference or notes.
    Bill(std::string number, std::string supplier, Date issueDate, Date dueDate, std::vector<BillLine> lines,
         BillLifecycle lifecycle = BillLifecycle::draft);

    // ---- Figures (BillArithmetic.cpp) ----------------------------------------------------------

    // The rate every figure of this bill is read at: its posting rate when it is posted or void
    // and has one (its journal entry was booked at it), else `currentRate` (drafts, and bills
    // posted before the rate was kept).
    double figureRate(double currentRate) const;

    // The lines' net, GST and total summed in list order (0 without lines). The bill is never
    // rounded again: its GST is the sum of the rounded line GST.
    Result<BillCents, BillError> checkedCents(double rate) const;
    // round(amount × 100) summed over the payments that are not reversed, each rounded by itself.
    Result<std::int64_t, BillError> checkedPaidCents() const;
    // Total less paid, never below 0.
    Result<std::int64_t, BillError> checkedOutstandingCents(double rate) const;

    // The plain readers: the checked figures, or 0 with an error in the log.
    std::int64_t subtotalCents(double rate) const;
    std::int64_t gstCents(double rate) const;
    std::int64_t totalCents(double rate) const;
    std::int64_t paidCents() const;
    std::int64_t outstandingCents(double rate) const;

    // Posted, at least one cent owed, and due before the start of the day that holds `now` in
    // `calendar`: a bill turns overdue at the first moment after its due day, whatever time of day
    // `dueDate` holds.
    bool isOverdue(double rate, Date now, const Calendar& calendar) const;
    // Draft, Cancelled (void), Paid (nothing owed, including a total of 0 or less), Overdue (even
    // when part paid), Unpaid, Part paid: the first that applies.
    BillDisplayStatus status(double rate, Date now, const Calendar& calendar) const;
    // Whether this bill may repeat `other`, a bill already in the books. Only a posted `other` with
    // a different id counts; the suppliers must match ignoring case and surrounding spaces and tabs;
    // then a non-empty number of this bill equal to the other's ignoring case decides, and failing
    // that the same issue day in `calendar` with the same total, each bill read at its figureRate
    // of `rate`. Not symmetric.
    bool isPossibleDuplicate(const Bill& other, double rate, const Calendar& calendar) const;

    // ---- Changes (BillLifecycle.cpp); a refusal leaves the bill untouched ---------------------

    // draft → posted. Refused in this order: noLines (whatever the lifecycle), notPayable (not a
    // draft), negativeQuantity, invalidAmount, negativeDiscount, zeroTotal (total at `rate` below
    // one cent).
    Result<void, BillError> post(double rate);
    // Appends `payment` unchanged and gives true; gives false and changes nothing when a payment
    // already on the bill, reversed or not, has the same non-empty idempotency key. Refused in
    // this order: notPayable (not posted), invalidAmount (under one cent, or not a usable amount),
    // overpayment(maxCents: outstanding).
    Result<bool, BillError> recordPayment(const BillPayment& payment, double rate);
    // Marks the first payment with `paymentId` reversed at `at`. Refused with unknownPayment or
    // alreadyReversed. The lifecycle is not looked at.
    Result<void, BillError> reversePayment(const Uuid& paymentId, Date at);
    // draft or posted → void, while no payment counts. Refused with notPayable when already void
    // or some payment still counts, invalidAmount when the payments cannot be read as cents.
    Result<void, BillError> voidBill();

    bool operator==(const Bill&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("number", number);
        f.required("supplier", supplier);
        f.required("reference", reference);
        f.required("issueDate", issueDate);
        f.required("dueDate", dueDate);
        f.required("lines", lines);
        f.required("payments", payments);
        f.required("lifecycle", lifecycle);
        f.required("notes", notes);
        f.required("archived", archived);
        f.optional("repeats", repeats);
        f.required("attachmentNames", attachmentNames);
        f.optional("journalEntryId", journalEntryId);
        f.optional("postingRate", postingRate);
    }
};

// The first of `stored`, in list order, that `bill` may repeat (Bill::isPossibleDuplicate at the
// book's current `rate`); null when none. Posting refuses such a bill; the bill form warns of it.
const Bill* findPossibleDuplicate(const Bill& bill, const std::vector<Bill>& stored, double rate,
                                  const Calendar& calendar);

}  // namespace vorstel
