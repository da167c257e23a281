// Completing or invoicing an appointment issues its invoice in the same change that links it, so an
// appointment never points at an invoice the books do not hold.
#include "store/appointments/AppointmentOperations.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "store/BookInvariants.h"
#include "store/invoices/InvoiceIssue.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// Counted in calendar days from the moment of completion: an appointment completed on 3 March
// gives an invoice due on 17 March.
constexpr int kAppointmentInvoiceDueDays = 14;

// Walks the list and returns a pointer into the store's own storage, or null for an unknown id.
// Callers copy the record before they alter it and do not use the pointer after applyChange, which
// may change the list.
const Appointment* storedAppointment(const AccountingStore& books, const Uuid& id) {
    const auto& list = books.appointments();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Appointment& a) { return a.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// The checks adding and updating share; the first that fails decides the refusal. Finiteness is
// tested before the conversion to cents, so NaN is reported as notFinite and a finite price too
// large for cents as outOfRange. A price of exactly 0 passes, which is what allows free
// appointments; only one below 0 gives notPositive.
std::optional<StoreRefusal> refuseAppointment(const Appointment& appointment) {
    if (text::isBlank(appointment.title)) return StoreRefusal::blankTitle;
    if (!std::isfinite(appointment.price)) return StoreRefusal::notFinite;
    if (!toCents(appointment.price)) return StoreRefusal::outOfRange;
    if (appointment.price < 0) return StoreRefusal::notPositive;
    if (AccountingStore::anyTooLong({appointment.title, appointment.clientName, appointment.notes.value_or("")}))
        return StoreRefusal::textTooLong;
    return std::nullopt;
}

}  // namespace

// The date is checked even when the id is already stored, unlike in updateAppointment, and the
// record goes in as given, with the caller's own updatedAt.
StoreResult AppointmentOperations::addAppointment(const Appointment& appointment) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (auto refused = refuseAppointment(appointment)) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(books, appointment.date)) return makeFailure(*refused);
    BookChange change;
    // Choosing by id keeps a second record with the same id out of the list.
    if (storedAppointment(books, appointment.id)) change.appointments.replaced.push_back(appointment);
    else change.appointments.putLast.push_back(appointment);
    return store_.applyChange(std::move(change));
}

StoreResult AppointmentOperations::updateAppointment(const Appointment& appointment) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const Appointment* stored = storedAppointment(books, appointment.id);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = refuseAppointment(appointment)) return makeFailure(*refused);
    // Checked only when the date moves, so the title, price or notes of an appointment can still
    // be edited when its unchanged date would now be refused.
    if (appointment.date != stored->date)
        if (auto refused = refuseRecordDate(books, appointment.date)) return makeFailure(*refused);
    Appointment updated = appointment;
    // Overwrites whatever updatedAt the caller passed.
    updated.updatedAt = books.clock().now();
    BookChange change;
    change.appointments.replaced.push_back(std::move(updated));
    return store_.applyChange(std::move(change));
}

StoreResult AppointmentOperations::deleteAppointment(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (!storedAppointment(store_, id)) return makeFailure(StoreRefusal::unknownId);
    // The change names the appointment alone; an invoice it links to is not part of it.
    BookChange change;
    change.appointments.removed.push_back(id);
    return store_.applyChange(std::move(change));
}

// Takes one of three routes: hand back the live linked invoice, finish a free appointment without
// one, or issue a new one. All three end in a single applyChange that marks the appointment done,
// so even a repeated completion stamps updatedAt again.
Result<std::optional<Invoice>, StoreRefusal> AppointmentOperations::completeAppointment(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const Appointment* stored = storedAppointment(books, id);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    Appointment appointment = *stored;
    const Date now = books.clock().now();
    BookChange change;

    // Completing twice must not bill the client twice.
    std::optional<Invoice> invoice;
    // A link to a voided invoice, or to one the books do not hold, leaves `invoice` empty; a
    // priced appointment is then billed anew and its link overwritten below.
    if (appointment.linkedInvoiceId)
        for (const auto& kept : books.invoices())
            if (kept.id == *appointment.linkedInvoiceId && kept.status != InvoiceStatus::voided) invoice = kept;

    // A free appointment is simply done: there is nothing to invoice and nothing to post.
    const auto priceCents = toCents(appointment.price);
    // Judged in cents: a price of 0.004 rounds to 0 and is free, while 0.01 is billed. A price
    // that has no cents value is not free, so it goes on to the checks below.
    const bool free = priceCents && *priceCents == 0;
    if (!invoice && !free) {
        if (!std::isfinite(appointment.price)) return makeFailure(StoreRefusal::notFinite);
        Invoice made;
        made.id = Uuid::random();
        made.number = nextInvoiceNumber(books, change);
        made.clientName = appointment.clientName;
        made.clientPersonId = appointment.clientPersonId;
        made.item = appointment.title;
        made.lineItems = {InvoiceLineItem{Uuid::random(), appointment.title, 1, appointment.price}};
        made.total = roundMoney(appointment.price);
        // The price is the whole amount owed: tax is marked as included and no rate is named.
        made.isTaxIncluded = true;
        made.taxRate = std::nullopt;
        made.issueDate = now;
        made.dueDate = books.calendar().addingDays(now, kAppointmentInvoiceDueDays);
        made.status = InvoiceStatus::sent;
        made.notes = appointment.notes;
        made.paidAmount = 0;
        made.creditedAmount = 0;
        made.archived = false;
        // Adds the invoice to `change` without storing it, so returning here drops the change and
        // leaves the books untouched. On success the issued invoice is the last one in putFirst,
        // which is read back so that the result and the link come from that version and not from
        // `made`.
        if (auto refused = issueInvoice(change, books, made)) return makeFailure(*refused);
        invoice = change.invoices.putFirst.back();  // as issued, with its journal entry
    }

    appointment.status = AppointmentStatus::done;
    appointment.updatedAt = now;
    // Without an invoice the link stays as it was, so a free appointment keeps one it already had.
    if (invoice) appointment.linkedInvoiceId = invoice->id;
    change.appointments.replaced.push_back(std::move(appointment));
    // The invoice is returned only once the whole change has been accepted.
    if (auto made = store_.applyChange(std::move(change)); !made) return makeFailure(made.error());
    return invoice;
}

StoreResult AppointmentOperations::invoiceAppointment(const Uuid& id, const Invoice& invoice) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const Appointment* stored = storedAppointment(books, id);
    if (!stored) return makeFailure(StoreRefusal::unknownId);
    const auto& invoices = books.invoices();
    // Finds an invoice of the books by id, or gives the end of the list.
    auto held = [&](const Uuid& invoiceId) {
        return std::find_if(invoices.begin(), invoices.end(), [&](const Invoice& i) { return i.id == invoiceId; });
    };
    // An appointment is billed once: a link to another live invoice stands.
    if (stored->linkedInvoiceId && *stored->linkedInvoiceId != invoice.id) {
        // A voided or absent linked invoice does not block a new one. A link to this same invoice
        // never gets here, so repeating the call is not refused for that link.
        const auto linked = held(*stored->linkedInvoiceId);
        if (linked != invoices.end() && linked->status != InvoiceStatus::voided)
            return makeFailure(StoreRefusal::recordsDisagree);
    }
    BookChange change;
    // For an invoice already held, only the id of the one passed in is used; differences in its
    // other fields are not stored.
    if (held(invoice.id) == invoices.end())
        if (auto refused = issueInvoice(change, books, invoice)) return makeFailure(*refused);
    Appointment appointment = *stored;
    appointment.status = AppointmentStatus::done;
    appointment.updatedAt = books.clock().now();
    appointment.linkedInvoiceId = invoice.id;
    change.appointments.replaced.push_back(std::move(appointment));
    return store_.applyChange(std::move(change));
}

}  // namespace vorstel
