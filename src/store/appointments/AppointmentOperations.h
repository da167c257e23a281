#pragma once
// Adding, changing and removing appointments, completing one, and invoicing one with the invoice
// the person made of it. The lists and expected revenue of the schedule are read through
// figures/AppointmentFigures.h.

#include "store/AccountingStore.h"

#include <optional>

namespace vorstel {

class AppointmentOperations {
public:
    explicit AppointmentOperations(AccountingStore& store) : store_(store) {}

    // Appends the appointment, or replaces the one with the same id in place.
    StoreResult addAppointment(const Appointment& appointment);
    // Replaces the appointment with the same id, stamped updated now.
    StoreResult updateAppointment(const Appointment& appointment);
    StoreResult deleteAppointment(const Uuid& id);
    // Marks the appointment done and issues its invoice as addInvoice would (next number, one line
    // of the price, due in 14 days, sent), linking it to the appointment, in one change. An
    // appointment already linked to a stored invoice that is not void gets that invoice back
    // instead of a second one. A free appointment (a price of 0 once rounded to cents) is done with
    // no invoice and nothing posted: the result holds none. When the invoice is refused, the
    // appointment is left as it was.
    Result<std::optional<Invoice>, StoreRefusal> completeAppointment(const Uuid& id);
    // Marks the appointment done and links it to `invoice`, issuing the invoice as given (its
    // number, figures and status) in the same change when the books do not hold it yet; one the
    // books hold already (sent from its preview) is only linked. Refused for an unknown
    // appointment, one linked already to another invoice that is not void (recordsDisagree), and
    // for whatever refuses the invoice; nothing changes then.
    StoreResult invoiceAppointment(const Uuid& id, const Invoice& invoice);

private:
    AccountingStore& store_;
};

}  // namespace vorstel
