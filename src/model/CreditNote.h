#pragma once
// Credit notes: a credit against an invoice, an invoice amount written off as a bad debt, or a
// prepayment held as credit, with how much of it has since been applied to invoices or paid back.
// The store's receivables operations create, number, post, apply and refund them; the record only
// works out the credit still free.
//
// JSON form: keys are the field names; every non-optional key is required with no fallback (not
// even for amounts that start at 0), and `invoiceId`, `clientPersonId` and `journalEntryId` may be
// missing or null and are left out when absent. `kind` is its text value.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

enum class CreditNoteKind {
    creditNote,  // lowers what the client owes on an invoice
    badDebt,     // an invoice amount written off
    prepayment,  // money paid before invoicing, held as credit
};

template <>
struct EnumRaw<CreditNoteKind> {
    static constexpr std::array<EnumCase<CreditNoteKind>, 3> cases{{
        {CreditNoteKind::creditNote, "creditNote"},
        {CreditNoteKind::badDebt, "badDebt"},
        {CreditNoteKind::prepayment, "prepayment"},
    }};
};

// Built with its fields in declaration order (aggregate initialisation).
struct CreditNote {
    using Kind = CreditNoteKind;
    static constexpr std::string_view codingName = "CreditNote";

    Uuid id{};
    std::string number{};
    Kind kind = Kind::creditNote;
    std::optional<Uuid> invoiceId{};  // absent for a prepayment
    std::string clientName{};
    std::optional<Uuid> clientPersonId{};
    double total = 0;      // tax included
    double taxAmount = 0;  // the part of total that is tax
    Date date{};
    std::string reason{};
    std::optional<Uuid> journalEntryId{};
    double appliedAmount = 0;   // set against invoices so far
    double refundedAmount = 0;  // paid back to the client so far

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("number", number);
        f.required("kind", kind);
        f.optional("invoiceId", invoiceId);
        f.required("clientName", clientName);
        f.optional("clientPersonId", clientPersonId);
        f.required("total", total);
        f.required("taxAmount", taxAmount);
        f.required("date", date);
        f.required("reason", reason);
        f.optional("journalEntryId", journalEntryId);
        f.required("appliedAmount", appliedAmount);
        f.required("refundedAmount", refundedAmount);
    }

    bool operator==(const CreditNote&) const = default;

    // The credit still free: total − appliedAmount − refundedAmount, rounded to cents, never
    // below 0 (a note used beyond its total shows no credit, not a negative one).
    double unapplied() const;
};

}  // namespace vorstel
