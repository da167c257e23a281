// The appointments list: which group each appointment goes to, the order inside the groups, the
// five latest completed, the rows' texts and the expected-revenue summary, following the books.
#include "app/schedule/AppointmentFixture.h"

#include "schedule/AppointmentsModel.h"

#include <algorithm>

namespace vorstel::testing {
namespace {

// Checks the list at two levels. The grouping rules run on plain vectors handed to the static
// AppointmentsModel::grouped with the clock's time and the calendar, so nothing needs to be
// booked. The rows, the summary and the empty state are checked on a model built before the
// bookings, so it has to pick up what the store gains afterwards.
class AppointmentsModelTest : public AppointmentFixture {
protected:
    // Reduces the groups to labels and titles in the order they came, so one comparison covers
    // which groups exist, their order and the order inside them.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups(const std::vector<Appointment>& all) {
        std::vector<std::pair<std::string, std::vector<std::string>>> named;
        for (const auto& [label, items] : AppointmentsModel::grouped(all, clock->now(), calendar())) {
            named.push_back({label, {}});
            for (const Appointment& a : items) named.back().second.push_back(a.title);
        }
        return named;
    }
};

TEST_F(AppointmentsModelTest, EachAppointmentGoesToTheFirstGroupThatTakesIt) {
    const Date now = clock->now();  // Saturday 13 December, 10:00
    using S = AppointmentStatus;
    // The input is deliberately out of order. The week ends exactly seven days from now, the end
    // included: 20 December 10:00 is still THIS WEEK and one minute more is LATER. "Early" is past
    // by 10:00 but stays in TODAY, which goes by the calendar day.
    const std::vector<Appointment> all{
        appointment("Later", now.addingSeconds(7 * 86'400 + 60)),
        appointment("Week end", now.addingSeconds(7 * 86'400)),
        appointment("Done today", at(13, 9, 0), 80, "Acme", S::done),
        appointment("Tonight", at(13, 23, 30)),
        appointment("Early", at(13, 0, 5)),
        appointment("Last week", at(6, 10, 0)),
        appointment("Tomorrow", at(14, 23, 59)),
        appointment("Monday", at(15, 0, 0)),
        appointment("Cancelled", at(13, 12, 0), 80, "Acme", S::cancelled),
        appointment("No show", at(14, 12, 0), 80, "Acme", S::noShow),
    };
    // "Last week" lands in THIS WEEK because that group has no lower limit. A done appointment
    // leaves its day for COMPLETED, and the cancelled and no-show ones appear nowhere.
    const decltype(groups(all)) expected{
        {"TODAY", {"Early", "Tonight"}},
        {"TOMORROW", {"Tomorrow"}},
        {"THIS WEEK", {"Last week", "Monday", "Week end"}},
        {"LATER", {"Later"}},
        {"COMPLETED", {"Done today"}},
    };
    EXPECT_EQ(groups(all), expected);
}

TEST_F(AppointmentsModelTest, CompletedKeepsTheFiveLatestLatestFirstAndEmptyGroupsGo) {
    std::vector<Appointment> all;
    for (int day = 1; day <= 7; ++day)
        all.push_back(appointment("Done " + std::to_string(day), at(day, 9, 0), 80, "Acme", AppointmentStatus::done));
    // Leaves the days as 4, 5, 6, 7, 1, 2, 3, so taking the first or last five without sorting
    // would give a wrong result.
    std::rotate(all.begin(), all.begin() + 3, all.end());  // the books' order plays no part
    const decltype(groups(all)) expected{{"COMPLETED", {"Done 7", "Done 6", "Done 5", "Done 4", "Done 3"}}};
    EXPECT_EQ(groups(all), expected);
}

TEST_F(AppointmentsModelTest, OneStartKeepsTheBooksOrderAndCompletedReversesIt) {
    // The 21st is more than a week after the 13th, which puts the open pair in LATER. With equal
    // starts the result depends on how ties are broken, and that is what this test fixes.
    const Date start = at(21, 9, 0);
    const std::vector<Appointment> all{appointment("First", start), appointment("Second", start),
                                       appointment("Done first", at(1, 9, 0), 80, "Acme", AppointmentStatus::done),
                                       appointment("Done second", at(1, 9, 0), 80, "Acme", AppointmentStatus::done)};
    const decltype(groups(all)) expected{{"LATER", {"First", "Second"}}, {"COMPLETED", {"Done second", "Done first"}}};
    EXPECT_EQ(groups(all), expected);
}

TEST_F(AppointmentsModelTest, RowsCarryTheirGroupTimePriceAndFollowTheBooks) {
    // Built while the books are empty, so the rows checked below exist only if the model follows
    // the store.
    AppointmentsModel list(services);
    EXPECT_TRUE(list.none());
    EXPECT_FALSE(list.summaryShown());

    book(appointment("Consultation", at(13, 15, 0), 120, "Dana Lee", AppointmentStatus::upcoming, 45));
    book(appointment("Design review", at(14, 9, 30), 80.40));
    book(appointment("Check-in", at(12, 9, 0), 79.6, "Acme", AppointmentStatus::done, 90));
    EXPECT_FALSE(list.none());
    ASSERT_EQ(list.cards()->count(), 3);
    const auto value = [&](int row, const char* role) { return list.cards()->value(row, role); };
    EXPECT_EQ(value(0, "group").toString(), "TODAY");
    // A group of one row is both its start and its end.
    EXPECT_TRUE(value(0, "groupStart").toBool());
    EXPECT_TRUE(value(0, "groupEnd").toBool());
    EXPECT_EQ(value(0, "time").toString(), "3:00 pm");
    EXPECT_EQ(value(0, "duration").toString(), "45 min");
    EXPECT_EQ(value(0, "client").toString(), "Dana Lee");
    EXPECT_EQ(value(0, "price").toString(), "$120");
    EXPECT_FALSE(value(0, "done").toBool());
    EXPECT_EQ(value(1, "group").toString(), "TOMORROW");
    EXPECT_EQ(value(1, "price").toString(), "$80");
    EXPECT_EQ(value(2, "group").toString(), "COMPLETED");
    EXPECT_EQ(value(2, "duration").toString(), "1h 30m");
    EXPECT_TRUE(value(2, "done").toBool());

    EXPECT_TRUE(list.summaryShown());
    // The sum is 200.40, shown in whole dollars. The done appointment's 79.6 would have made it
    // $280.
    EXPECT_EQ(list.revenueText(), "$200") << "120 + 80.40, done ones left out";
    EXPECT_EQ(list.upcomingText(), "2 upcoming");
}

TEST_F(AppointmentsModelTest, NoSummaryWhileTheUpcomingOnesBringNothing) {
    AppointmentsModel list(services);
    book(appointment("Free chat", at(14, 9, 0), 0));
    // Its 300 would bring up the summary if cancelled appointments counted. It gets no row either,
    // hence the count of 1.
    book(appointment("Paid but cancelled", at(15, 9, 0), 300, "Acme", AppointmentStatus::cancelled));
    EXPECT_EQ(list.cards()->count(), 1);
    EXPECT_FALSE(list.summaryShown());
}

TEST_F(AppointmentsModelTest, OnlyCancelledOnesShowNeitherTheEmptyStateNorRows) {
    AppointmentsModel list(services);
    book(appointment("Cancelled", at(14, 9, 0), 80, "Acme", AppointmentStatus::cancelled));
    // none() asks whether the books hold any appointment and empty() whether the list has rows, so
    // a cancelled one makes the two differ.
    EXPECT_FALSE(list.none());
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vorstel::testing
