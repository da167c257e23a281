// The schedule's lists and expected revenue.
#include "figures/AppointmentFigures.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// Added through the book's calendar as days, not as a fixed number of hours.
constexpr int kWeekDays = 7;

}  // namespace

std::vector<Appointment> AppointmentFigures::upcomingAppointments() const {
    std::vector<Appointment> upcoming;
    // Matches are copied out, so the sort below leaves the store's own list in its order.
    for (const auto& appointment : books_.appointments())
        if (appointment.status == AppointmentStatus::upcoming) upcoming.push_back(appointment);
    // Stable, so appointments with the same date stay in book order.
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const Appointment& a, const Appointment& b) { return a.date < b.date; });
    return upcoming;
}

std::vector<Appointment> AppointmentFigures::todaysAppointments() const {
    // The clock is read once, so every appointment is held against the same moment.
    const Date now = books_.clock().now();
    std::vector<Appointment> today;
    for (const auto& appointment : books_.appointments())
        if (appointment.status == AppointmentStatus::upcoming && appointment.isToday(books_.calendar(), now))
            today.push_back(appointment);
    return today;
}

std::size_t AppointmentFigures::appointmentsThisWeek() const {
    const Date now = books_.clock().now();
    // addingDays gives `now` back when the date cannot be formed.
    const Date weekOn = books_.calendar().addingDays(now, kWeekDays);
    // If the date could not be formed, both bounds equal `now` and only an appointment at that
    // exact moment counts.
    return static_cast<std::size_t>(
        std::count_if(books_.appointments().begin(), books_.appointments().end(), [&](const Appointment& appointment) {
            // An appointment from earlier today is left out here, though todaysAppointments can
            // still list it.
            return appointment.status == AppointmentStatus::upcoming && appointment.date >= now &&
                   appointment.date <= weekOn;
        }));
}

double AppointmentFigures::appointmentsExpectedRevenue() const {
    double sum = 0;
    // Overdue appointments still marked upcoming add their price too. Rounding waits for the full
    // sum: three prices of 0.004 give 0.01, not 0.
    for (const auto& appointment : upcomingAppointments()) sum += appointment.price;
    return roundMoney(sum);
}

}  // namespace vorstel
