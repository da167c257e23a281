// The coming-up list's cards: every recurring item by day of the month (ties in the store's
// order), the direction, schedule line and whole amount of each, and a new item shown at once.
#include "app/schedule/ScheduleFixture.h"

#include "schedule/ComingUpModel.h"
#include "store/BillStoreError.h"
#include "store/bills/BillOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// The model is built before any test data is set, so the rows read here have to come from its
// reaction to changes in the store, not from what it loaded at the start.
class ComingUpModelTest : public ScheduleFixture {
protected:
    // Reads one role from top to bottom as text, so flags come out as "true" or "false".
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
    // A and C share day 15 and must stay in the order given, so the sort by day has to be stable.
    // Cleaner's next date, the 14th, would put it before them if dates counted.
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
    // Amounts are rounded to whole units and written without a thousands separator: 49.99 becomes
    // $50.
    EXPECT_EQ(column("amount"), QStringList({"$50", "$1200"}));
    EXPECT_EQ(column("income"), QStringList({"false", "true"}));
    EXPECT_EQ(column("schedule"),
              QStringList({QString::fromUtf8("Dec 15 \u00B7 Monthly"), QString::fromUtf8("Dec 20 \u00B7 Monthly")}));
}

TEST_F(ComingUpModelTest, ASavedEntryAppearsWithoutReopeningTheList) {
    setRecurring({recurring("Rent", 2000, TransactionType::expense, 3)});
    ASSERT_TRUE(
        TransactionOperations(store()).addRecurring(recurring("Insurance", 90, TransactionType::expense, 1)).ok());
    // The change reaches the model through the event loop, so it runs before the rows are read.
    processEvents();
    EXPECT_EQ(column("name"), QStringList({"Insurance", "Rent"}));
    EXPECT_FALSE(model.empty());
}

// Bills still owed are coming up too: a list that said "Nothing coming up" while bills fell due
// next month was wrong. Drafts, paid and archived bills stay out; a part-paid bill shows what is
// left; overdue ones come first among the bills.
TEST_F(ComingUpModelTest, BillsStillOwedFollowTheRecurringItemsSoonestFirst) {
    int made = 0;
    // Saves a bill as a draft and posts it only when asked, since an unposted bill is not yet
    // owed. The bill is returned so that a payment can be recorded against its id.
    const auto bill = [&](std::string supplier, Date issued, Date due, double price, bool post) {
        Bill b("B" + std::to_string(++made), std::move(supplier), issued, due,
               {BillLine("Item", 1, price, 0, "Supplies")});
        const auto saved = BillOperations(store()).saveBillDraft(b);
        EXPECT_TRUE(saved.ok()) << caseName(saved.error());
        if (post) {
            const auto posted = BillOperations(store()).postBill(b.id);
            EXPECT_TRUE(posted.ok()) << caseName(posted.error());
        }
        return b;
    };
    // The bills are made out of due order, 20 January, 10 January and then 30 November, so the
    // expected order can only come from sorting.
    bill("Paper Co", sydney(1), sydney(20, 9, 1, 2026), 400, true);
    const Bill part = bill("Power Co", sydney(2), sydney(10, 9, 1, 2026), 300, true);
    // 300 plus 10% GST is 330, and 30 paid leaves the $300 expected below. Likewise 400 shows as
    // $440 and 50 as $55.
    ASSERT_TRUE(BillOperations(store()).recordBillPayment(part.id, 30, sydney(12), "", "", "").ok());
    bill("Late Co", sydney(1, 9, 11), sydney(30, 9, 11), 50, true);
    // The draft is due on 5 January and the paid bill on the 6th, so either one would stand ahead
    // of Power Co if it were let in.
    bill("Draft Co", sydney(3), sydney(5, 9, 1, 2026), 999, false);
    const Bill paid = bill("Paid Co", sydney(4), sydney(6, 9, 1, 2026), 80, true);
    ASSERT_TRUE(BillOperations(store()).payBillInFull(paid.id).ok());
    setRecurring({recurring("Rent", 2000, TransactionType::expense, 3)});
    processEvents();
    EXPECT_FALSE(model.empty());
    EXPECT_EQ(column("name"), QStringList({"Rent", "Late Co", "Power Co", "Paper Co"}));
    // The first row is the recurring Rent, so the bill checks start from the second.
    EXPECT_EQ(column("schedule").mid(1),
              QStringList({"Bill overdue since 30 Nov", "Bill due 10 Jan", "Bill due 20 Jan"}));
    EXPECT_EQ(column("amount").mid(1), QStringList({"$55", "$300", "$440"})) << "GST on top; what is left";
    EXPECT_EQ(column("income").mid(1), QStringList({"false", "false", "false"}));
}

TEST_F(ComingUpModelTest, APoundBookWritesItsOwnSign) {
    // The country changes the currency sign and not the figure: 1200 stays 1200.
    setCountry("United Kingdom");
    setRecurring({recurring("Rent", 1200, TransactionType::expense, 3)});
    EXPECT_EQ(column("amount"), QStringList({QString::fromUtf8("\u00A31200")}));
}

}  // namespace
}  // namespace vorstel::testing
