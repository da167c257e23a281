#pragma once
// The appointment screens' rules over the books' fixture (13 December 2025, 10:00 in Sydney,
// en_AU): appointments and customers laid into the books through the store.

#include "app/schedule/ScheduleFixture.h"

#include "store/appointments/AppointmentOperations.h"
#include "store/contacts/ContactOperations.h"

#include <string>

namespace vorstel::testing {

class AppointmentFixture : public ScheduleFixture {
protected:
    // An appointment of `minutes` starting at `start`, for `client`, at `price`.
    Appointment appointment(std::string title, Date start, double price = 80, std::string client = "Acme",
                            AppointmentStatus status = AppointmentStatus::upcoming, std::int64_t minutes = 60) const {
        return Appointment(Uuid::random(), std::move(title), std::nullopt, std::move(client), start, minutes, price,
                           std::nullopt, status, std::nullopt, sydney(1), sydney(1));
    }
    // Books it through the store.
    Appointment book(Appointment made) {
        EXPECT_TRUE(AppointmentOperations(store()).addAppointment(made).ok());
        processEvents();
        return made;
    }
    const Appointment* stored(const Uuid& id) {
        for (const Appointment& a : store().appointments())
            if (a.id == id) return &a;
        return nullptr;
    }
    // A contact holding only this role.
    Person withRole(std::string name, PersonRole role) {
        const Person person(Uuid::random(), std::move(name), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            {role}, std::nullopt, std::nullopt, std::nullopt, clock->now(), clock->now());
        EXPECT_TRUE(ContactOperations(store()).addPerson(person).ok());
        processEvents();
        return person;
    }
    // A moment in Sydney to the minute.
    Date at(int day, int hour, int minute, int month = 12) const {
        return calendar().date({2025, month, day, hour, minute, 0}).value();
    }
};

}  // namespace vorstel::testing
