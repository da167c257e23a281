#pragma once
// Appointment: one booking of the user's time (a consultation or other service), with its client,
// start, length, price, status and, once invoiced, the invoice raised for it. A plain value; the
// store lists, completes and invoices appointments by reading and writing the fields.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class Calendar;

enum class AppointmentStatus { upcoming, done, cancelled, noShow };

template <>
struct EnumRaw<AppointmentStatus> {
    static constexpr std::array<EnumCase<AppointmentStatus>, 4> cases{{
        {AppointmentStatus::upcoming, "Upcoming"},
        {AppointmentStatus::done, "Done"},
        {AppointmentStatus::cancelled, "Cancelled"},
        {AppointmentStatus::noShow, "No Show"},
    }};
};

// The status's symbol name in the icon set the screens use.
constexpr std::string_view icon(AppointmentStatus status) {
    switch (status) {
        case AppointmentStatus::upcoming: return "calendar.badge.clock";
        case AppointmentStatus::done: return "checkmark.circle.fill";
        case AppointmentStatus::cancelled: return "xmark.circle";
        case AppointmentStatus::noShow: return "person.slash";
    }
    return {};
}

// The preset lengths offered when booking. The raw value is a number of minutes; `custom` is 0
// and carries no length of its own. No record stores one: an appointment keeps its minutes.
enum class AppointmentDuration { thirtyMin, oneHour, ninetyMin, twoHours, custom };

inline constexpr std::array<AppointmentDuration, 5> kAppointmentDurations{
    AppointmentDuration::thirtyMin, AppointmentDuration::oneHour, AppointmentDuration::ninetyMin,
    AppointmentDuration::twoHours, AppointmentDuration::custom};

constexpr int rawValue(AppointmentDuration duration) {
    switch (duration) {
        case AppointmentDuration::thirtyMin: return 30;
        case AppointmentDuration::oneHour: return 60;
        case AppointmentDuration::ninetyMin: return 90;
        case AppointmentDuration::twoHours: return 120;
        case AppointmentDuration::custom: return 0;
    }
    return 0;
}

// Exactly 30, 60, 90, 120 or 0; nothing for any other number.
constexpr std::optional<AppointmentDuration> appointmentDurationFromRaw(std::int64_t minutes) {
    for (auto duration : kAppointmentDurations)
        if (rawValue(duration) == minutes) return duration;
    return std::nullopt;
}

constexpr std::string_view label(AppointmentDuration duration) {
    switch (duration) {
        case AppointmentDuration::thirtyMin: return "30 min";
        case AppointmentDuration::oneHour: return "1 hr";
        case AppointmentDuration::ninetyMin: return "1.5 hr";
        case AppointmentDuration::twoHours: return "2 hr";
        case AppointmentDuration::custom: return "Custom";
    }
    return {};
}

enum class AppointmentError { priceNotFinite };

std::string description(AppointmentError error);

struct Appointment {
    static constexpr std::string_view codingName = "Appointment";

    Uuid id;
    std::string title;                   // the service booked
    std::optional<Uuid> clientPersonId;  // the client's contact, when picked from the contacts
    std::string clientName;              // kept also when a contact is linked
    Date date;                           // the start
    std::int64_t durationMinutes = 0;
    double price = 0;  // stored as given, never rounded
    std::optional<std::string> notes;
    AppointmentStatus status = AppointmentStatus::upcoming;
    std::optional<Uuid> linkedInvoiceId;  // the invoice raised for it, once there is one
    Date createdAt;
    Date updatedAt;

    Appointment() = default;
    // Stores every value as given (the price is not rounded).
    Appointment(Uuid id, std::string title, std::optional<Uuid> clientPersonId, std::string clientName, Date date,
                std::int64_t durationMinutes, double price, std::optional<std::string> notes, AppointmentStatus status,
                std::optional<Uuid> linkedInvoiceId, Date createdAt, Date updatedAt);

    // The constructor, refusing a price that is not a finite number (the books could neither add
    // it up nor save it). For callers holding outside input: a typed figure, an assistant's proposal.
    static Result<Appointment, AppointmentError> make(Uuid id, std::string title, std::optional<Uuid> clientPersonId,
                                                      std::string clientName, Date date, std::int64_t durationMinutes,
                                                      double price, std::optional<std::string> notes,
                                                      AppointmentStatus status, std::optional<Uuid> linkedInvoiceId,
                                                      Date createdAt, Date updatedAt);

    // True when the start falls on the same day as `now` in the calendar's zone, whatever the
    // time of day or status.
    bool isToday(const Calendar& calendar, Date now) const;
    // The start plus the length in minutes; zero or negative minutes give the start or earlier.
    Date endDate() const;
    // Only an upcoming appointment whose start is strictly before `now`.
    bool isOverdue(Date now) const;
    // "45 min", "1 hr", "1h 30m", "2 hrs"; negative lengths as "-5 min".
    std::string durationLabel() const;

    bool operator==(const Appointment&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("title", title);
        f.optional("clientPersonId", clientPersonId);
        f.required("clientName", clientName);
        f.required("date", date);
        f.required("durationMinutes", durationMinutes);
        f.required("price", price);
        f.optional("notes", notes);
        f.required("status", status);
        f.optional("linkedInvoiceId", linkedInvoiceId);
        f.required("createdAt", createdAt);
        f.required("updatedAt", updatedAt);
    }
};

}  // namespace vorstel
