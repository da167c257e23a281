// The coming-up list's cards: every recurring item by day of the month (ties in the store's
// order), the direction, schedule line and whole amount of each, and a new item shown at once.
#include "app/schedule/ScheduleFixture.h"

#include "schedule/ComingUpModel.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

class ComingUpModelTest : public ScheduleFixture {
protected:
    QStringList column(const char* role) const {
        QStringList values;
        for (int row = 0; row < model.cards()->count(); ++row) values << model.cards()->value(row, role).toString();
        return values;
    }

    ComingUpModel model{services};
};

TEST_F(ComingUpModelTest, NoItemsShowTheEmptyState) {
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.cards()->count(), 0);
}

TEST_F(ComingUpModelTest, ItemsRunByDayOfTheMonthAndTiesKeepTheStoresOrder) {
    setRecurring({recurring("A", 10, TransactionType::expense, 15), recurring("B", 10, TransactionType::expense, 1),
                  recurring("C", 10, TransactionType::expense, 15),
                  recurring("Cleaner", 10, TransactionType::expense, 28, "Weekly", sydney(14)),
                  recurring("Rent", 10, TransactionType::expense, 3)});
    EXPECT_EQ(column("name"), QStringList({"B", "Rent", "A", "C", "Cleaner"}))
        << "a weekly item on day 28 after a monthly one on day 3, whatever its next date";
}

TEST_F(ComingUpModelTest, ACardShowsItsDirectionScheduleAndWholeAmount) {
    setRecurring({recurring("Adobe", 49.99, TransactionType::expense, 15),
                  recurring("Acme retainer", 1200, TransactionType::income, 20)});
    EXPECT_EQ(column("amount"), QStringList({"$50", "$1200"}));
    EXPECT_EQ(column("income"), QStringList({"false", "true"}));
    EXPECT_EQ(column("schedule"),
              QStringList({QString::fromUtf8("Dec 15 \u00B7 Monthly"), QString::fromUtf8("Dec 20 \u00B7 Monthly")}));
}

TEST_F(ComingUpModelTest, ASavedEntryAppearsWithoutReopeningTheList) {
    setRecurring({recurring("Rent", 2000, TransactionType::expense, 3)});
    ASSERT_TRUE(
        TransactionOperations(store()).addRecurring(recurring("Insurance", 90, TransactionType::expense, 1)).ok());
    processEvents();
    EXPECT_EQ(column("name"), QStringList({"Insurance", "Rent"}));
    EXPECT_FALSE(model.empty());
}

TEST_F(ComingUpModelTest, APoundBookWritesItsOwnSign) {
    setCountry("United Kingdom");
    setRecurring({recurring("Rent", 1200, TransactionType::expense, 3)});
    EXPECT_EQ(column("amount"), QStringList({QString::fromUtf8("\u00A31200")}));
}

}  // namespace
}  // namespace vorstel::testing
