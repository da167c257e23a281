/*
 * Pins down how an appointment record behaves: its length text, end date, overdue and today
 * checks, its enums, JSON form and checked construction, and the move of a time to the next half
 * hour. Most tests walk a table of cases, with SCOPED_TRACE naming the row in a failure message.
 * The current time and the calendar are passed in as arguments, so expected values stay fixed
 * whatever the machine's clock or zone. Records come from booking(), which fills in everything a
 * test does not care about, or from sampleJson(), the complete document that the decoding tests
 * copy and alter.
 */
#include "model/Appointment.h"
#include "model/AppointmentStart.h"

#include "kit/Calendar.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Sydney is far ahead of UTC and observes daylight saving, so the local day can differ from the
// UTC day and a local hour can repeat. The end date and today tests depend on both.
Calendar sydney() { return Calendar::make("Australia/Sydney").value(); }

// Months count from 1 and the seconds are fixed at zero. The result is unwrapped without a check,
// so pass only times that exist in the calendar.
Date at(const Calendar& calendar, int year, int month, int day, int hour, int minute) {
    return calendar.date({year, month, day, hour, minute, 0}).value();
}

// Goes through the constructor, not Appointment::make, and draws a new random id on each call. The
// given date also fills the last two arguments, so tests that need distinct timestamps use
// sampleJson() instead.
Appointment booking(Date date, std::int64_t minutes, AppointmentStatus status = AppointmentStatus::upcoming) {
    return Appointment(Uuid::random(), "Consultation", std::nullopt, "Dana Lee", date, minutes, 120.0, std::nullopt,
                       status, std::nullopt, date, date);
}

// Below 60, negatives included, the label is the plain minute count, so -120 stays "-120 min"
// although it divides by 60. From 60 up, whole hours read "1 hr" or "n hrs" and the rest splits:
// 135 is 2 * 60 + 15, giving "2h 15m".
TEST(Appointment, DurationLabelReadsMinutesAndHours) {
    const struct {
        std::int64_t minutes;
        const char* expected;
    } cases[] = {
        {0, "0 min"},   {30, "30 min"},  {45, "45 min"}, {59, "59 min"},   {60, "1 hr"},
        {61, "1h 1m"},  {65, "1h 5m"},   {90, "1h 30m"}, {120, "2 hrs"},   {135, "2h 15m"},
        {180, "3 hrs"}, {600, "10 hrs"}, {-5, "-5 min"}, {-15, "-15 min"}, {-120, "-120 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(booking(Date{}, c.minutes).durationLabel(), c.expected);
    }
}

// Only the minute decides the move. Minute 30 stays put, even at 10:30:15, while minute 0 goes on
// to 30; 1 to 29 also go to 30, and 31 to 59 go to the next full hour.
TEST(Appointment, NextHalfHourKeepsTheSecondsAndCarriesIntoTheNextDay) {
    const Calendar calendar = sydney();
    // Components hold whole seconds, so the fraction is added afterwards to show that it survives
    // too. A quarter is exact in binary floating point, which keeps the equality check reliable.
    // Year and month are fixed here, so the row that crosses into 2026 spells out its expected
    // date.
    const auto second = [&](int day, int hour, int minute, int seconds) {
        return calendar.date({2025, 12, day, hour, minute, seconds}).value().addingSeconds(0.25);
    };
    const struct {
        Date now;
        Date expected;
    } cases[] = {
        {second(13, 10, 7, 42), second(13, 10, 30, 42)},
        {second(13, 10, 30, 15), second(13, 10, 30, 15)},
        {second(13, 10, 31, 5), second(13, 11, 0, 5)},
        {second(13, 10, 59, 30), second(13, 11, 0, 30)},
        {second(13, 10, 0, 20), second(13, 10, 30, 20)},
        {second(13, 23, 45, 10), second(14, 0, 0, 10)},
        {second(31, 23, 59, 59), calendar.date({2026, 1, 1, 0, 0, 59}).value().addingSeconds(0.25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(calendar.dayText(c.now));
        EXPECT_EQ(nextHalfHour(c.now, calendar), c.expected);
    }
}

// The length is elapsed time, not a shift of the clock face, and a negative length puts the end
// before the start.
TEST(Appointment, EndDateAddsTheMinutesAcrossMidnight) {
    const Calendar calendar = sydney();
    const struct {
        const char* name;
        Calendar::DateComponents start;
        std::int64_t minutes;
        Calendar::DateComponents end;
    } cases[] = {
        {"same day", {2025, 3, 3, 10, 0, 0}, 90, {2025, 3, 3, 11, 30, 0}},
        {"into the next day", {2025, 3, 3, 23, 50, 0}, 20, {2025, 3, 4, 0, 10, 0}},
        {"into the next year", {2024, 12, 31, 23, 0, 0}, 120, {2025, 1, 1, 1, 0, 0}},
        {"no length", {2025, 3, 3, 10, 0, 0}, 0, {2025, 3, 3, 10, 0, 0}},
        {"negative length", {2025, 3, 3, 10, 0, 0}, -15, {2025, 3, 3, 9, 45, 0}},
        // Clocks go back from 03:00 to 02:00 on 6 April 2025: two hours from 01:30 end at 02:30 by
        // the wall clock.
        {"over the end of daylight saving", {2025, 4, 6, 1, 30, 0}, 120, {2025, 4, 6, 2, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Date start = calendar.date(c.start).value();
        const auto appointment = booking(start, c.minutes);
        EXPECT_EQ(calendar.components(appointment.endDate()), c.end);
        // The components alone cannot settle the daylight saving row, because 02:30 occurs twice
        // that night, one and two hours after 01:30. Requiring 120 * 60 = 7200 elapsed seconds
        // picks the second.
        EXPECT_EQ(appointment.endDate().secondsSince(start), double(c.minutes) * 60.0);
    }
}

// The comparison with the start is strict: a start equal to now is not yet overdue. The other
// statuses are never overdue, however long ago they started.
TEST(Appointment, OnlyAnUpcomingAppointmentThatHasStartedIsOverdue) {
    const Date now = Date::fromReferenceSeconds(760000000);
    const Date minuteAgo = now.addingSeconds(-60);
    const Date minuteAhead = now.addingSeconds(60);
    const struct {
        const char* name;
        Date start;
        AppointmentStatus status;
        bool overdue;
    } cases[] = {
        {"upcoming, started a minute ago", minuteAgo, AppointmentStatus::upcoming, true},
        {"done", minuteAgo, AppointmentStatus::done, false},
        {"cancelled", minuteAgo, AppointmentStatus::cancelled, false},
        {"no-show", minuteAgo, AppointmentStatus::noShow, false},
        {"upcoming, starting in a minute", minuteAhead, AppointmentStatus::upcoming, false},
        {"upcoming, starting now", now, AppointmentStatus::upcoming, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(booking(c.start, 30, c.status).isOverdue(now), c.overdue);
    }
    // The start counts, not the end: a long appointment under way is overdue.
    EXPECT_TRUE(booking(minuteAgo, 600).isOverdue(now));
}

// Compares the calendar day of the start with the day of the given moment, not the time between
// them. Midnight is only 30 minutes after the 23:30 start, yet it already belongs to another day.
TEST(Appointment, IsTodayFollowsTheCalendarsDay) {
    const Calendar calendar = sydney();
    const Date lateEvening = at(calendar, 2025, 3, 3, 23, 30);
    const auto appointment = booking(lateEvening, 30);
    EXPECT_TRUE(appointment.isToday(calendar, at(calendar, 2025, 3, 3, 0, 0)));
    EXPECT_TRUE(appointment.isToday(calendar, at(calendar, 2025, 3, 3, 23, 59)));
    EXPECT_FALSE(appointment.isToday(calendar, at(calendar, 2025, 3, 4, 0, 0)));
    EXPECT_FALSE(appointment.isToday(calendar, at(calendar, 2025, 3, 2, 23, 59)));
    // Ten past midnight in Sydney is still 3 March in UTC.
    const Date afterMidnight = at(calendar, 2025, 3, 4, 0, 10);
    EXPECT_FALSE(appointment.isToday(calendar, afterMidnight));
    // Sydney is 11 hours ahead of UTC on this date, so the start is 12:30 and the moment 13:10,
    // both on 3 March.
    EXPECT_TRUE(appointment.isToday(Calendar::utc(), afterMidnight));
    // Status plays no part.
    const auto doneThisMorning = booking(at(calendar, 2025, 3, 3, 8, 0), 60, AppointmentStatus::done);
    EXPECT_TRUE(doneThisMorning.isToday(calendar, at(calendar, 2025, 3, 3, 17, 0)));
}

// The raw strings are also what the JSON holds under "status", so changing one alters which stored
// records can be decoded.
TEST(Appointment, StatusRawValuesAndIcons) {
    const struct {
        AppointmentStatus status;
        std::string_view raw;
        std::string_view icon;
    } expected[] = {
        {AppointmentStatus::upcoming, "Upcoming", "calendar.badge.clock"},
        {AppointmentStatus::done, "Done", "checkmark.circle.fill"},
        {AppointmentStatus::cancelled, "Cancelled", "xmark.circle"},
        {AppointmentStatus::noShow, "No Show", "person.slash"},
    };
    const auto& cases = allCases<AppointmentStatus>();
    // Must stop the test on a mismatch, since the loop uses one index for both lists. The order of
    // the cases is therefore checked as well.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].status);
        EXPECT_EQ(rawValue(expected[i].status), expected[i].raw);
        EXPECT_EQ(icon(expected[i].status), expected[i].icon);
        EXPECT_EQ(enumFromRaw<AppointmentStatus>(expected[i].raw), expected[i].status);
    }
    // Lookup is exact: letter case, the inner space and a leading space all count, and the
    // enumerator's own name is not accepted.
    for (std::string_view text : {"no show", "NoShow", "noShow", "upcoming", " Done"})
        EXPECT_FALSE(enumFromRaw<AppointmentStatus>(text).has_value()) << text;
}

// A preset's raw value is its length in minutes, with 0 standing for custom. These labels differ
// from durationLabel(): 90 reads "1.5 hr" here and "1h 30m" there.
TEST(Appointment, DurationPresets) {
    const struct {
        AppointmentDuration duration;
        int minutes;
        std::string_view label;
    } expected[] = {
        {AppointmentDuration::thirtyMin, 30, "30 min"}, {AppointmentDuration::oneHour, 60, "1 hr"},
        {AppointmentDuration::ninetyMin, 90, "1.5 hr"}, {AppointmentDuration::twoHours, 120, "2 hr"},
        {AppointmentDuration::custom, 0, "Custom"},
    };
    ASSERT_EQ(kAppointmentDurations.size(), std::size(expected));
    for (std::size_t i = 0; i < kAppointmentDurations.size(); ++i) {
        EXPECT_EQ(kAppointmentDurations[i], expected[i].duration);
        EXPECT_EQ(rawValue(expected[i].duration), expected[i].minutes);
        EXPECT_EQ(label(expected[i].duration), expected[i].label);
        EXPECT_EQ(appointmentDurationFromRaw(expected[i].minutes), expected[i].duration);
    }
    // A length that matches no preset, such as 45, gives no value; it does not fall back to
    // custom.
    for (std::int64_t minutes : {45, -30, 1, 180}) EXPECT_FALSE(appointmentDurationFromRaw(minutes).has_value());
}

// Holds every key, optional ones included, and gives the three dates different numbers so that
// swapped fields would show. The price has three decimals to expose rounding. Each call parses
// afresh, so callers may change their copy.
json::Json sampleJson() {
    return json::Json::parse(R"({"id":"5B3E3F43-7E0A-4D53-9E0B-1A1D2B5A6C7D","title":"Consultation",
        "clientPersonId":"0F6E2D35-3C2B-4A19-8E7D-6C5B4A392817","clientName":"Dana Lee","date":760000000,
        "durationMinutes":90,"price":12.345,"notes":"Bring the receipts","status":"No Show",
        "linkedInvoiceId":"9A8B7C6D-5E4F-4321-8765-432187654321","createdAt":759000000,"updatedAt":759500000})");
}

TEST(Appointment, JsonRoundTripKeepsEveryField) {
    auto decoded = json::decode<Appointment>(sampleJson());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded->title, "Consultation");
    EXPECT_EQ(decoded->clientPersonId->text(), "0F6E2D35-3C2B-4A19-8E7D-6C5B4A392817");
    EXPECT_EQ(decoded->durationMinutes, 90);
    EXPECT_EQ(decoded->price, 12.345);  // never rounded
    EXPECT_EQ(decoded->status, AppointmentStatus::noShow);
    EXPECT_EQ(decoded->updatedAt.secondsSinceReference, 759500000);

    auto encoded = json::encode(*decoded);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, sampleJson());
    EXPECT_EQ((*encoded)["price"].get<double>(), 12.345);
    EXPECT_EQ((*encoded)["status"], "No Show");
    // Key order is part of the expected output. The list is not alphabetical, so an object type
    // that sorts its keys would fail here.
    std::vector<std::string> keys;
    for (auto it = encoded->begin(); it != encoded->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "title", "clientPersonId", "clientName", "date", "durationMinutes",
                                        "price", "notes", "status", "linkedInvoiceId", "createdAt", "updatedAt"}));
}

// For an optional field, a missing key and an explicit null decode to the same record, and
// encoding leaves the key out instead of writing null.
TEST(Appointment, OptionalKeysMayBeMissingAndRequiredOnesMayNot) {
    for (const char* key : {"clientPersonId", "notes", "linkedInvoiceId"}) {
        SCOPED_TRACE(key);
        auto j = sampleJson();
        j.erase(key);
        auto decoded = json::decode<Appointment>(j);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        auto encoded = json::encode(*decoded).value();
        EXPECT_FALSE(encoded.contains(key));
        auto nulled = sampleJson();
        nulled[key] = nullptr;
        EXPECT_EQ(json::decode<Appointment>(nulled).value(), *decoded);
    }

    // Each wrong entry pairs a key with an unsuitable value: an unknown status spelling, a
    // fractional minute count, a number given as a string, or a malformed id.
    testing::expectRecordCoding<Appointment>(
        sampleJson(), {.required = {"id", "title", "clientName", "date", "durationMinutes", "price", "status",
                                    "createdAt", "updatedAt"},
                       .optional = {"clientPersonId", "notes", "linkedInvoiceId"},
                       .wrong = {{"status", "no show"},
                                 {"status", "NoShow"},
                                 {"durationMinutes", 1.5},
                                 {"durationMinutes", "90"},
                                 {"price", "12.00"},
                                 {"clientPersonId", "not-a-uuid"}}});
}

// Unlike the constructor, make returns a result that can carry an error, so callers must check it
// before reading the record.
TEST(Appointment, MakeKeepsThePriceAndRefusesANonFiniteOne) {
    const Date when = Date::fromReferenceSeconds(760000000);
    auto made = Appointment::make(Uuid::random(), "Massage", std::nullopt, "Sam", when, 45, 12.345, "Quiet room",
                                  AppointmentStatus::upcoming, std::nullopt, when, when);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->price, 12.345);
    EXPECT_EQ(made->notes, "Quiet room");
    // NaN and infinity need separate cases: comparisons with NaN are false, so a plain upper limit
    // would let it through.
    for (double price : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto refused = Appointment::make(Uuid::random(), "Massage", std::nullopt, "Sam", when, 45, price, std::nullopt,
                                         AppointmentStatus::upcoming, std::nullopt, when, when);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), AppointmentError::priceNotFinite);
    }
    EXPECT_EQ(description(AppointmentError::priceNotFinite), "The price must be a finite number.");
}

}  // namespace
}  // namespace vorstel
