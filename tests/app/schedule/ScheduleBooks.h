/*
 * Fills a given store with a small, fixed set of schedule data, appointments first and then
 * recurring items. Dates are worked out from the store's own clock and calendar, so they follow
 * whatever time the test has set. Each entry goes in through the store's operations, and a refused
 * one is a fatal failure that returns from this helper only, leaving the rest unadded while the
 * calling test runs on.
 */
#pragma once
// Books with four appointments (today, tomorrow, in four days, one done two days ago) and five
// recurring items of every frequency, for the window tests of the schedule pages wherever they are
// shown.

#include "model/Appointment.h"
#include "model/RecurringItem.h"
#include "store/AccountingStore.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

namespace vorstel::testing {

inline void seedAppointmentsAndRecurring(AccountingStore& books) {
    const Date now = books.clock().now();
    const Calendar& calendar = books.calendar();
    // Counts from the start of the day, so the clock's time of day drops out: at(1, 9, 30) is 570
    // minutes after the start of tomorrow.
    const auto at = [&](int days, int hour, int minute) {
        const Date day = calendar.startOfDay(calendar.addingDays(now, days));
        return calendar.addingMinutes(day, hour * 60 + minute);
    };
    const struct {
        const char* title;
        const char* client;
        Date start;
        int minutes;
        // 80.4 and 79.6 lie on either side of 80, so a whole-dollar display shows both as 80.
        double price;
        AppointmentStatus status;
    } bookings[] = {
        {"Brand consultation", "Acme Studio", at(0, 14, 0), 60, 120, AppointmentStatus::upcoming},
        {"Logo review", "Blue Door Cafe", at(1, 9, 30), 45, 80.4, AppointmentStatus::upcoming},
        {"Website workshop", "Harbour Traders", at(4, 11, 0), 120, 360, AppointmentStatus::upcoming},
        {"Discovery call", "Acme Studio", at(-2, 16, 0), 30, 79.6, AppointmentStatus::done},
    };
    for (const auto& b : bookings) {
        const Appointment a(Uuid::random(), b.title, std::nullopt, b.client, b.start, b.minutes, b.price, std::nullopt,
                            b.status, std::nullopt, now, now);
        ASSERT_TRUE(AppointmentOperations(books).addAppointment(a).ok());
    }
    const struct {
        const char* name;
        double amount;
        TransactionType type;
        int day;
        const char* category;
        const char* frequency;
    } items[] = {
        {"Rent", 1500, TransactionType::expense, 1, "Rent", "Monthly"},
        {"Figma", 15, TransactionType::expense, 12, "Software & Subscriptions", "Monthly"},
        {"Coffee beans", 20, TransactionType::expense, 5, "Supplies", "Weekly"},
        {"Acme retainer", 2000, TransactionType::income, 15, "Client", "Monthly"},
        {"Domain names", 120, TransactionType::expense, 3, "Software & Subscriptions", "Yearly"},
    };
    for (const auto& i : items) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = i.name;
        item.amount = i.amount;
        item.type = i.type;
        // Set whatever the frequency is, so the weekly and yearly items carry a day of the month
        // too.
        item.dayOfMonth = i.day;
        item.category = i.category;
        item.frequency = i.frequency;
        ASSERT_TRUE(TransactionOperations(books).addRecurring(item).ok());
    }
}

}  // namespace vorstel::testing
