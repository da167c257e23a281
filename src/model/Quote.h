#pragma once
// Quotes: an offer to a client with the same content as an invoice (`item`, `lineItems`, `total`,
// `isTaxIncluded` and `taxRate` mean what they mean on Invoice), a day until which it stands and a
// status. The store turns an accepted quote into an invoice and marks it converted.
//
// JSON form: keys are the field names; every non-optional key is required and reading fills in
// no defaults, not even those a new quote takes. `clientPersonId`, `taxRate`, `notes` and
// `convertedInvoiceId` may be missing or null and are left out when absent.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"
#include "model/Invoice.h"
#include "platform/Clock.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

enum class QuoteStatus { draft, sent, accepted, declined, converted };

template <>
struct EnumRaw<QuoteStatus> {
    static constexpr std::array<EnumCase<QuoteStatus>, 5> cases{{
        {QuoteStatus::draft, "draft"},
        {QuoteStatus::sent, "sent"},
        {QuoteStatus::accepted, "accepted"},
        {QuoteStatus::declined, "declined"},
        {QuoteStatus::converted, "converted"},
    }};
};

// Built with its fields in declaration order (aggregate initialisation; designated initialisers
// may leave out the fields with a default). `issueDate` defaults to the moment of creation, which
// only a Clock knows: `make` supplies it, and aggregate builders pass it themselves.
struct Quote {
    using Status = QuoteStatus;
    static constexpr std::string_view codingName = "Quote";

    Uuid id = Uuid::random();
    std::string number{};
    std::string clientName{};
    std::optional<Uuid> clientPersonId{};
    std::string item{};
    std::vector<InvoiceLineItem> lineItems{};
    double total = 0;
    bool isTaxIncluded = true;
    std::optional<double> taxRate{};
    Date issueDate{};
    Date validUntil{};  // the offer stands through the whole of this day
    Status status = Status::draft;
    std::optional<std::string> notes{};
    std::optional<Uuid> convertedInvoiceId{};  // set together with the converted status

    // A new quote from its required fields: a fresh id, no lines, tax included, issued at the
    // clock's now, a draft.
    static Quote make(const Clock& clock, std::string number, std::string clientName, std::string item, double total,
                      Date validUntil);

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("number", number);
        f.required("clientName", clientName);
        f.optional("clientPersonId", clientPersonId);
        f.required("item", item);
        f.required("lineItems", lineItems);
        f.required("total", total);
        f.required("isTaxIncluded", isTaxIncluded);
        f.optional("taxRate", taxRate);
        f.required("issueDate", issueDate);
        f.required("validUntil", validUntil);
        f.required("status", status);
        f.optional("notes", notes);
        f.optional("convertedInvoiceId", convertedInvoiceId);
    }

    bool operator==(const Quote&) const = default;

    // A draft or sent quote lapses at the first midnight (in `calendar`) strictly after
    // `validUntil`: it is expired when `validUntil` is earlier than the start of the day of `now`.
    // Accepted, declined and converted quotes never lapse.
    bool isExpired(Date now, const Calendar& calendar) const;
};

}  // namespace vorstel
