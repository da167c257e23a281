// Appointments: the upcoming lists with their expected revenue, adding, changing and removing
// appointments, and completing one, which issues its invoice.
//
// Completing stores the invoice through addInvoice before the appointment is linked to it, so an
// appointment never points at an invoice the books do not hold.
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr int kInvoiceDueDays = 14;
constexpr int kWeekDays = 7;

std::optional<std::size_t> positionOfAppointment(const std::vector<Appointment>& list, const Uuid& id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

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

std::vector<Appointment> AccountingStore::upcomingAppointments() const {
    std::vector<Appointment> upcoming;
    for (const auto& appointment : appointments())
        if (appointment.status == AppointmentStatus::upcoming) upcoming.push_back(appointment);
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const Appointment& a, const Appointment& b) { return a.date < b.date; });
    return upcoming;
}

std::vector<Appointment> AccountingStore::todaysAppointments() const {
    const Date now = services_.clock.now();
    std::vector<Appointment> today;
    for (const auto& appointment : appointments())
        if (appointment.status == AppointmentStatus::upcoming && appointment.isToday(services_.calendar, now))
            today.push_back(appointment);
    return today;
}

std::size_t AccountingStore::appointmentsThisWeek() const {
    const Date now = services_.clock.now();
    // addingDays gives `now` back when the date cannot be formed.
    const Date weekOn = services_.calendar.addingDays(now, kWeekDays);
    return static_cast<std::size_t>(
        std::count_if(appointments().begin(), appointments().end(), [&](const Appointment& appointment) {
            return appointment.status == AppointmentStatus::upcoming && appointment.date >= now &&
                   appointment.date <= weekOn;
        }));
}

double AccountingStore::appointmentsExpectedRevenue() const {
    double sum = 0;
    for (const auto& appointment : upcomingAppointments()) sum += appointment.price;
    return roundMoney(sum);
}

StoreResult AccountingStore::addAppointment(const Appointment& appointment) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseAppointment(appointment)) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(appointment.date)) return makeFailure(*refused);
    auto& list = editable(appointments_);
    if (auto position = positionOfAppointment(list, appointment.id)) list[*position] = appointment;
    else list.push_back(appointment);
    notify(StoreProperty::appointments);
    saveData();
    return {};
}

StoreResult AccountingStore::updateAppointment(const Appointment& appointment) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = positionOfAppointment(appointments(), appointment.id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = refuseAppointment(appointment)) return makeFailure(*refused);
    if (appointment.date != appointments()[*position].date)
        if (auto refused = refuseRecordDate(appointment.date)) return makeFailure(*refused);
    Appointment updated = appointment;
    updated.updatedAt = services_.clock.now();
    editable(appointments_)[*position] = std::move(updated);
    notify(StoreProperty::appointments);
    saveData();
    return {};
}

StoreResult AccountingStore::deleteAppointment(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (!positionOfAppointment(appointments(), id)) return makeFailure(StoreRefusal::unknownId);
    std::erase_if(editable(appointments_), [&](const Appointment& a) { return a.id == id; });
    notify(StoreProperty::appointments);
    saveData();
    return {};
}

Result<std::optional<Invoice>, StoreRefusal> AccountingStore::completeAppointment(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = positionOfAppointment(appointments(), id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    Appointment appointment = appointments()[*position];
    const Date now = services_.clock.now();

    // Completing twice must not bill the client twice.
    std::optional<Invoice> invoice;
    if (appointment.linkedInvoiceId)
        for (const auto& stored : invoices())
            if (stored.id == *appointment.linkedInvoiceId && stored.status != InvoiceStatus::voided) invoice = stored;

    // A free appointment is simply done: there is nothing to invoice and nothing to post.
    const auto priceCents = toCents(appointment.price);
    const bool free = priceCents && *priceCents == 0;
    if (!invoice && !free) {
        if (!std::isfinite(appointment.price)) return makeFailure(StoreRefusal::notFinite);
        Invoice made;
        made.id = Uuid::random();
        made.number = nextInvoiceNumber();
        made.clientName = appointment.clientName;
        made.clientPersonId = appointment.clientPersonId;
        made.item = appointment.title;
        made.lineItems = {InvoiceLineItem{Uuid::random(), appointment.title, 1, appointment.price}};
        made.total = roundMoney(appointment.price);
        made.isTaxIncluded = true;
        made.taxRate = std::nullopt;
        made.issueDate = now;
        made.dueDate = services_.calendar.addingDays(now, kInvoiceDueDays);
        made.status = InvoiceStatus::sent;
        made.notes = appointment.notes;
        made.paidAmount = 0;
        made.creditedAmount = 0;
        made.archived = false;
        if (auto issued = addInvoice(made); !issued) return makeFailure(issued.error());
        invoice = made;
        for (const auto& stored : invoices())
            if (stored.id == made.id) invoice = stored;  // as issued, with its journal entry
    }

    appointment.status = AppointmentStatus::done;
    appointment.updatedAt = now;
    if (invoice) appointment.linkedInvoiceId = invoice->id;
    // addInvoice leaves the appointments alone, so the position still holds.
    editable(appointments_)[*position] = std::move(appointment);
    notify(StoreProperty::appointments);
    saveData();
    return invoice;
}

}  // namespace vorstel
