/*
 * Drives DateFieldModel through its setters and reads back the texts and cells a date picker
 * shows. The fixture first installs a fake clock, a UTC calendar and the en_US locale in
 * ControlsEnvironment, so "today" and the expected texts are fixed. The tests then set a
 * selection, call showSelectionMonth and inspect the cells, mostly through dayCells, where index n
 * - 1 holds day n because the blanks are dropped.
 */
#include "controls/DateFieldModel.h"

#include <memory>

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QVariantMap>

#include "controls/ControlsEnvironment.h"
#include "controls/QtDate.h"
#include "kit/Calendar.h"

namespace vorstel {
namespace {

class DateFieldModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "Today" is 20 February 2024, 09:00 UTC.
        clock = std::make_shared<FakeClock>(*calendar.date({2024, 2, 20, 9, 0, 0}));
        // Must run before a test body creates its model: the models are default-constructed and
        // are handed no clock, calendar or locale of their own.
        ControlsEnvironment::install(clock, calendar, "en_US");
    }

    QDateTime moment(int year, int month, int day, int hour = 0, int minute = 0) const {
        return toDateTime(*calendar.date({year, month, day, hour, minute, 0}));
    }

    // The day cells (blanks left out) with their day numbers.
    static std::vector<QVariantMap> dayCells(const DateFieldModel& model) {
        std::vector<QVariantMap> days;
        for (const QVariant& cell : model.cells()) {
            const QVariantMap map = cell.toMap();
            // A cell with no "blank" key counts as a day, since a missing value converts to false.
            if (!map.value("blank").toBool()) days.push_back(map);
        }
        return days;
    }

    Calendar calendar = Calendar::utc();
    std::shared_ptr<FakeClock> clock;
};

TEST_F(DateFieldModelTest, OpensOnTheSelectionsMonthAndMarksItsDay) {
    DateFieldModel model;
    model.setSelection(moment(2024, 2, 10, 15, 30));
    model.showSelectionMonth();

    EXPECT_EQ(model.selectionText(), "Feb 10, 2024");
    EXPECT_EQ(model.monthTitle(), "February 2024");
    EXPECT_EQ(model.weekdaySymbols(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    ASSERT_EQ(model.cells().size(), 4 + 29);  // Thursday the 1st under a Sunday-first week
    const auto days = dayCells(model);
    ASSERT_EQ(days.size(), 29u);
    for (const QVariantMap& day : days) {
        const int number = day.value("day").toString().toInt();
        // Comparing the flag for all 29 days also proves that no second day is marked.
        EXPECT_EQ(day.value("selected").toBool(), number == 10) << number;
        EXPECT_EQ(day.value("today").toBool(), number == 20) << number;
    }
    // Choosing the marked day hands back 00:00 of that day, not the old 15:30.
    EXPECT_EQ(days[9].value("date").toDateTime(), moment(2024, 2, 10));
}

TEST_F(DateFieldModelTest, MonthStepsMoveOnlyTheShownMonth) {
    DateFieldModel model;
    model.setSelection(moment(2024, 2, 10));
    model.showSelectionMonth();
    // Attached after setSelection, so the count covers the month steps alone.
    QSignalSpy selectionChanged(&model, &DateFieldModel::selectionChanged);

    model.showNextMonth();
    EXPECT_EQ(model.monthTitle(), "March 2024");
    // From March, three steps back pass February and January and cross the year into December
    // 2023.
    model.showPreviousMonth();
    model.showPreviousMonth();
    model.showPreviousMonth();
    EXPECT_EQ(model.monthTitle(), "December 2023");
    // December has a 10th too, so this fails if the mark compares day numbers without month and
    // year.
    for (const QVariantMap& day : dayCells(model)) EXPECT_FALSE(day.value("selected").toBool());
    EXPECT_EQ(selectionChanged.count(), 0);

    // Opening again shows the selection's month, not the one last viewed.
    model.showSelectionMonth();
    EXPECT_EQ(model.monthTitle(), "February 2024");
}

TEST_F(DateFieldModelTest, SelectedTodayIsSelectedAndWeekCanStartOnMonday) {
    DateFieldModel model;
    model.setFirstWeekday(2);
    // The clock stands at 09:00 and the selection at 23:59 of the same day; both flags must ignore
    // the time of day.
    model.setSelection(moment(2024, 2, 20, 23, 59));
    model.showSelectionMonth();
    EXPECT_EQ(model.weekdaySymbols().first(), "M");
    EXPECT_EQ(model.weekdaySymbols().last(), "S");
    // Thursday the 1st follows Monday, Tuesday and Wednesday, so there are 3 blanks where a
    // Sunday-first week has 4.
    EXPECT_EQ(model.cells().size(), 3 + 29);
    const auto days = dayCells(model);
    EXPECT_TRUE(days[19].value("selected").toBool());
    EXPECT_TRUE(days[19].value("today").toBool());
}

TEST_F(DateFieldModelTest, DaysAreTheCalendarsDaysInItsZone) {
    DateFieldModel model;
    model.setTimeZoneId("Australia/Sydney");
    model.setLocaleId("en_AU");
    // 20:00 UTC on 9 February is 10 February in Sydney.
    model.setSelection(moment(2024, 2, 9, 20));
    model.showSelectionMonth();
    EXPECT_EQ(model.selectionText(), "10 Feb 2024");
    const auto days = dayCells(model);
    EXPECT_TRUE(days[9].value("selected").toBool());
    const Calendar sydney = *Calendar::make("Australia/Sydney");
    // Midnight of 10 February in Sydney is 13:00 UTC on the 9th, so a cell built from UTC midnight
    // would fail here.
    EXPECT_EQ(toDate(days[9].value("date").toDateTime()), *sydney.date({2024, 2, 10, 0, 0, 0}));

    // An unknown zone id is ignored and the zone set before it stays.
    model.setTimeZoneId("Not/AZone");
    EXPECT_EQ(model.timeZoneId(), "Australia/Sydney");
}

}  // namespace
}  // namespace vorstel
