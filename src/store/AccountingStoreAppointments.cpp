// Appointments: the upcoming lists and their expected revenue. Changes are the area's operations
// (appointments/AppointmentOperations.h).
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr int kWeekDays = 7;

}  // namespace

// Status alone decides, so an appointment still marked upcoming stays listed after its date has
// passed.
std::vector<Appointment> AccountingStore::upcomingAppointments() const {
    std::vector<Appointment> upcoming;
    for (const auto& appointment : appointments())
        if (appointment.status == AppointmentStatus::upcoming) upcoming.push_back(appointment);
    // Stable, so appointments with equal dates keep their order from appointments().
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const Appointment& a, const Appointment& b) { return a.date < b.date; });
    return upcoming;
}

std::vector<Appointment> AccountingStore::todaysAppointments() const {
    // Read once, so the whole list is judged against the same moment even if midnight passes
    // during the loop.
    const Date now = services_.clock.now();
    std::vector<Appointment> today;
    for (const auto& appointment : appointments())
        if (appointment.status == AppointmentStatus::upcoming && appointment.isToday(services_.calendar, now))
            today.push_back(appointment);
    return today;
}

// Counts a rolling span, not a calendar week: at Wednesday 10:00 it runs to next Wednesday 10:00,
// both ends included, and leaves out one from 09:00 today. If weekOn falls back to `now`, only
// appointments at exactly that moment count.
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
    // Rounded once, on the total, so rounding differences of single prices cannot add up.
    return roundMoney(sum);
}

}  // namespace vorstel
