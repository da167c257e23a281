// The recurring list and the schedule: the books' order and the order by day, the rows' texts,
// the monthly figures (weekly, fortnightly and yearly items by their monthly equivalent, one-time
// items left out), the monthly net and deleting a row.
#include "app/schedule/ScheduleFixture.h"

#include "schedule/RecurringModel.h"
#include "schedule/ScheduleModel.h"

namespace vorstel::testing {
namespace {

// There is no shared model here: tests set the recurring items first and then build the list, the
// schedule or both on the same books. Each of the two keeps outgoing items in cards() and income
// in incoming().
class RecurringScheduleModelsTest : public ScheduleFixture {
protected:
    // Takes the row list as an argument because the tests compare several: the outgoing and
    // incoming rows of both models.
    static QStringList column(RowListModel* rows, const char* role) {
        QStringList values;
        for (int i = 0; i < rows->count(); ++i) values << rows->value(i, role).toString();
        return values;
    }
    RecurringItem expense(std::string name, double amount, int day = 1, std::string frequency = "Monthly") const {
        return recurring(std::move(name), amount, TransactionType::expense, day, std::move(frequency));
    }
    // Income made here has the default frequency, so a test that needs another one changes the
    // stored item afterwards.
    RecurringItem income(std::string name, double amount, int day = 1) const {
        return recurring(std::move(name), amount, TransactionType::income, day);
    }
};

TEST_F(RecurringScheduleModelsTest, TheListKeepsTheBooksOrderAndTheScheduleSortsByDay) {
    // B and C share day 3 and keep the books' order, so the schedule reads B, C, A while the list
    // stays A, B, C. Income goes to its own rows in both.
    setRecurring({expense("A", 10, 12), expense("B", 10, 3), income("Retainer", 500, 20), expense("C", 10, 3)});
    RecurringModel list(services);
    ScheduleModel schedule(services);
    EXPECT_EQ(column(list.cards(), "name"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(column(schedule.cards(), "name"), QStringList({"B", "C", "A"}));
    EXPECT_EQ(column(list.incoming(), "name"), QStringList({"Retainer"}));
    EXPECT_EQ(column(schedule.incoming(), "name"), QStringList({"Retainer"}));
}

TEST_F(RecurringScheduleModelsTest, RowsShowTheMonthlyAmountInWholeUnits) {
    // A weekly item shows its monthly equivalent: 12.5 × 52 ÷ 12 is about 54.17, shown as $54/mo.
    RecurringItem software = expense("Figma", 12.5, 5, "Weekly");
    software.category = "Software & Subscriptions";
    // Halves round to the even unit: 12.5 gives $12 and 13.5 gives $14. The one-time item keeps
    // its plain amount, without "/mo".
    setRecurring({expense("Half down", 12.5), expense("Half up", 13.5), expense("Cents", 9.99), expense("Rent", 1500),
                  software, expense("Insurance", 900, 1, "One time"), expense("Empty category", 5)});
    // The last item's category is emptied on a copy of the list, which then replaces the stored
    // one. The row's line keeps its separator with nothing after it.
    StoreTestAccess{store()}.setRecurringItems([&] {
        auto items = store().recurringItems();
        items.back().category.clear();
        return items;
    }());
    processEvents();
    RecurringModel list(services);
    EXPECT_EQ(column(list.cards(), "amount"),
              QStringList({"$12/mo", "$14/mo", "$10/mo", "$1500/mo", "$54/mo", "$900", "$5/mo"}));
    EXPECT_EQ(list.cards()->value(4, "line").toString(), QString::fromUtf8("Day 5 \u00B7 Software & Subscriptions"));
    EXPECT_TRUE(list.cards()->value(5, "oneTime").toBool());
    EXPECT_EQ(list.cards()->value(6, "line").toString(), QString::fromUtf8("Day 1 \u00B7 "));
}

TEST_F(RecurringScheduleModelsTest, TotalsCountMonthlyEquivalentsAndLeaveOneTimeItemsOut) {
    setRecurring({expense("Rent", 1500), expense("Coffee", 20, 1, "Weekly"), expense("Domain", 120, 1, "Yearly"),
                  expense("Laptop", 2400, 1, "One time"), income("Retainer", 1000), income("Bonus", 5000, 1)});
    // Turns the last item, the 5000 bonus, into a one-time one, so the incoming total must stay at
    // 1000.
    StoreTestAccess{store()}.setRecurringItems([&] {
        auto items = store().recurringItems();
        items.back().frequency = "One time";
        return items;
    }());
    processEvents();
    RecurringModel list(services);
    ScheduleModel schedule(services);
    // The sum is 1500 + 86.67 + 10 = 1596.67, rounded once at the end. 1640 would be the plain sum
    // of 1500, 20 and 120, with the frequencies ignored.
    EXPECT_EQ(list.totalText(), "$1597 / month") << "1500 + 20 × 52 ÷ 12 + 120 ÷ 12, not $1640";
    EXPECT_EQ(schedule.outTotal(), "$1597 /month");
    EXPECT_EQ(schedule.inTotal(), "$1000 /month");
    // The net is 1000 - 1596.67 = -596.67, shown as -$597.
    EXPECT_EQ(schedule.netText(), "-$597 /mo");
    EXPECT_FALSE(schedule.netPositive());
}

TEST_F(RecurringScheduleModelsTest, TheNetTakesItsSignFromTheUnroundedFigure) {
    // A net of -0.4 rounds to 0 but keeps its minus sign and is not positive, so the sign has to
    // be decided before rounding. A net of exactly 0 counts as positive.
    const struct {
        const char* name;
        std::vector<double> out;
        std::vector<double> in;
        const char* net;
        bool positive;
    } cases[] = {
        {"expenses only", {40, 60}, {}, "-$100 /mo", false},
        {"income only", {}, {250}, "+$250 /mo", true},
        {"equal", {80}, {80}, "+$0 /mo", true},
        {"just below", {0.4}, {}, "-$0 /mo", false},
        {"just above", {}, {0.4}, "+$0 /mo", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecurringItem> items;
        for (double amount : c.out) items.push_back(expense("Out", amount));
        for (double amount : c.in) items.push_back(income("In", amount));
        setRecurring(items);
        ScheduleModel schedule(services);
        EXPECT_EQ(schedule.netText(), c.net);
        EXPECT_EQ(schedule.netPositive(), c.positive);
        // empty() speaks for the outgoing items alone, so it is true in a book with income only.
        // nothing() needs both sides to be empty.
        EXPECT_EQ(schedule.empty(), c.out.empty()) << "a card without items is left out";
        EXPECT_EQ(schedule.incoming()->count() == 0, c.in.empty());
    }
}

TEST_F(RecurringScheduleModelsTest, AnEmptyBookHasNothingScheduledAndNoTotals) {
    RecurringModel list(services);
    ScheduleModel schedule(services);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.incoming()->count(), 0);
    EXPECT_TRUE(schedule.nothing());
}

TEST_F(RecurringScheduleModelsTest, DeletingARowIsOneChangeOfTheBooks) {
    const RecurringItem rent = expense("Rent", 1500);
    const RecurringItem retainer = income("Retainer", 1000);
    setRecurring({rent, retainer});
    ScheduleModel schedule(services);
    // Counting starts after the items are set, so only the deletions below are counted.
    int changes = 0;
    QObject::connect(&bridge, &StoreBridge::changed, [&] {
        if (bridge.didChange(StoreProperty::recurringItems)) ++changes;
    });
    // remove() takes the id of an item from either side, here the income.
    ASSERT_TRUE(schedule.remove(QString::fromStdString(retainer.id.text())));
    // The notice of the change arrives through the event loop; both the counter and the rows are
    // read after it.
    processEvents();
    EXPECT_EQ(changes, 1);
    // The deletion must also leave the books waiting to be saved, or it would not outlast the
    // session.
    EXPECT_TRUE(store().hasPendingSave());
    EXPECT_EQ(schedule.incoming()->count(), 0) << "the COMING IN card goes with its last item";
    // With the income gone the net is 0 - 1500.
    EXPECT_EQ(schedule.netText(), "-$1500 /mo");
    ASSERT_TRUE(schedule.remove(QString::fromStdString(rent.id.text())));
    processEvents();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(schedule.nothing());
    EXPECT_TRUE(store().recurringItems().empty());
}

}  // namespace
}  // namespace vorstel::testing
