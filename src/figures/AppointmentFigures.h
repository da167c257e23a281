#pragma once
// AppointmentFigures: the schedule's lists and expected revenue over the open books. Only upcoming
// appointments count in them. Appointments change through
// store/appointments/AppointmentOperations.h.
//
// Thread-safety: as the store's accessors, on the main thread only. Holds a reference to the store
// and costs nothing to make.

#include "model/Appointment.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <vector>

namespace vorstel {

class AppointmentFigures {
public:
    explicit AppointmentFigures(const AccountingStore& books) : books_(books) {}

    // Earliest first, also those whose date has passed.
    std::vector<Appointment> upcomingAppointments() const;
    // Upcoming and dated today in the book's calendar, in list order.
    std::vector<Appointment> todaysAppointments() const;
    // Upcoming and dated from now to now plus 7 calendar days, both ends included.
    std::size_t appointmentsThisWeek() const;
    double appointmentsExpectedRevenue() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
