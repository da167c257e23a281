/*
 * Builds appointments and answers time questions about them. The constructor stores what it is
 * given; make puts a price check in front of it and reports a refusal as an AppointmentError. The
 * other methods work from the stored start and minutes, and take the current moment and calendar
 * from the caller instead of reading a clock.
 */
#include "model/Appointment.h"

#include "kit/Calendar.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace vorstel {

std::string description(AppointmentError error) {
    switch (error) {
        case AppointmentError::priceNotFinite: return "The price must be a finite number.";
    }
    return {};
}

Appointment::Appointment(Uuid id, std::string title, std::optional<Uuid> clientPersonId, std::string clientName,
                         Date date, std::int64_t durationMinutes, double price, std::optional<std::string> notes,
                         AppointmentStatus status, std::optional<Uuid> linkedInvoiceId, Date createdAt, Date updatedAt)
    : id(id),
      title(std::move(title)),
      clientPersonId(clientPersonId),
      clientName(std::move(clientName)),
      date(date),
      durationMinutes(durationMinutes),
      price(price),
      notes(std::move(notes)),
      status(status),
      linkedInvoiceId(linkedInvoiceId),
      createdAt(createdAt),
      updatedAt(updatedAt) {}

Result<Appointment, AppointmentError> Appointment::make(Uuid id, std::string title, std::optional<Uuid> clientPersonId,
                                                        std::string clientName, Date date, std::int64_t durationMinutes,
                                                        double price, std::optional<std::string> notes,
                                                        AppointmentStatus status, std::optional<Uuid> linkedInvoiceId,
                                                        Date createdAt, Date updatedAt) {
    // NaN and both infinities stop here; zero and negative prices pass, and no other argument is
    // checked.
    if (!std::isfinite(price)) return makeFailure(AppointmentError::priceNotFinite);
    return Appointment(id, std::move(title), clientPersonId, std::move(clientName), date, durationMinutes, price,
                       std::move(notes), status, linkedInvoiceId, createdAt, updatedAt);
}

bool Appointment::isToday(const Calendar& calendar, Date now) const { return calendar.isSameDay(date, now); }

Date Appointment::endDate() const {
    // Adding minutes in a calendar is plain elapsed time (a daylight-saving change moves the wall
    // clock, not the length), so the seconds can be added directly.
    return date.addingSeconds(static_cast<double>(durationMinutes) * 60.0);
}

// Measured from the start, not endDate: a 60-minute booking at 10:00 is not overdue at exactly
// 10:00 but is at 10:01, while still running.
bool Appointment::isOverdue(Date now) const { return status == AppointmentStatus::upcoming && date < now; }

std::string Appointment::durationLabel() const {
    const std::int64_t m = durationMinutes;
    // Takes zero and negative lengths too, so the divisions below only see 61 or more.
    if (m <= 59) return fmt::format("{} min", m);
    if (m == 60) return "1 hr";
    // 90 gives "1h 30m"; 120 leaves no remainder and falls through to "2 hrs".
    if (m % 60 != 0) return fmt::format("{}h {}m", m / 60, m % 60);
    return fmt::format("{} hrs", m / 60);
}

}  // namespace vorstel
