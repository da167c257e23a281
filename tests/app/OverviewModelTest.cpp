/*
 * Checks the figures, cards, chart and suggestion that OverviewModel shows for a set of books
 * whose expected amounts are worked out by hand. A test changes the store through the operation
 * classes, lets the event loop run, then reads the model back as formatted strings, while a change
 * of period is read back at once. Cards and months are picked by position, so index 2 is revenue,
 * 3 is expenses, 5 is bills due, and month 5 is the current December. Reordering either list in
 * the model breaks these tests even when the amounts are right.
 */
#include "AppFixture.h"

#include "figures/BookFigures.h"
#include "shell/OverviewModel.h"
#include "shell/StoreBridge.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/bills/BillOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

class OverviewModelTest : public AppFixture {
protected:
    // The fixture base is built first, so its store and session can be used here. Fixing the
    // locale keeps month names and money formats the same on every machine.
    OverviewModelTest() : bridge(store()), model(bridge, session->learningMemory(), "en_AU") {}

    // Reads one role down all the rows as text, so a whole column compares in one expectation and
    // a bool role reads as "true" or "false".
    static QStringList column(RowListModel* list, const char* role) {
        QStringList values;
        for (int i = 0; i < list->count(); ++i) values << list->value(i, role).toString();
        return values;
    }

    // Declared before the model, which is built from it: members are built in this order and
    // destroyed in reverse, so the bridge outlives its user.
    StoreBridge bridge;
    OverviewModel model;
};

TEST_F(OverviewModelTest, FixtureBooksGiveTheMonthFiguresCardsChartAndRows) {
    addFixtureBooks();
    // The 4.14 of GST in the supplies is the tax office's: profit 120 − 41.36, reserved at 20 %.
    EXPECT_EQ(model.netProfitCaption(), "Net profit · Month · received and paid, excl. GST");
    EXPECT_EQ(model.netProfit(), "$78.64");
    EXPECT_EQ(column(model.cards(), "title"),
              QStringList({"Cash in bank", "Owed to you", "Revenue received, incl. GST", "Expenses paid, incl. GST",
                           "Tax reserve, all time", "Bills due, next 30 days"}));
    // Cash is the money as it moved, 120 − 45.50 = 74.50 with GST left in. The reserve works from
    // the profit without GST: 20 % of 78.64 is 15.728, shown as $15.73.
    EXPECT_EQ(column(model.cards(), "value"), QStringList({"$74.50", "$0.00", "$120.00", "$45.50", "$15.73", "$0.00"}));
    // The locale's own month abbreviations: en_AU writes "July" and "Sept".
    EXPECT_EQ(column(model.months(), "label"), QStringList({"July", "Aug", "Sept", "Oct", "Nov", "Dec"}));
    // The chart's December is the month's net profit above it, not money in less money out.
    EXPECT_EQ(column(model.months(), "amount"), QStringList({"", "", "", "", "", "$78.64"}));
    // A month's share is measured against the largest amount in the chart, and December is the
    // only month with one.
    EXPECT_DOUBLE_EQ(model.months()->value(5, "share").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(model.chartUpShare(), 1.0);
    EXPECT_DOUBLE_EQ(model.chartDownShare(), 0.0);
    // Newest first: the entry of 12 December comes before that of 10 December.
    EXPECT_EQ(column(model.recent(), "title"), QStringList({"Officeworks", "Acme retainer"}));
    EXPECT_EQ(column(model.recent(), "date"), QStringList({"12 Dec", "10 Dec"}));
    EXPECT_EQ(column(model.recent(), "amount"), QStringList({"-$45.50", "+$120.00"}));
    EXPECT_EQ(column(model.recent(), "income"), QStringList({"false", "true"}));
}

TEST_F(OverviewModelTest, TheChartScaleFollowsEveryChangeOfTheMonths) {
    // With no amounts in any month the scale reads 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(model.chartUpShare(), 0.0);
    addFixtureBooks();  // December: +78.64
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Rent", 149, TransactionType::expense, "Rent", sydney(5, 9, 11))));
    processEvents();
    // November: -149, the largest: the gain is its share of it.
    EXPECT_DOUBLE_EQ(model.chartDownShare(), 1.0);
    // 78.64 / 149 is about 0.528. The comparison allows only a few units in the last place, so the
    // GST must already be rounded to 4.14: an unrounded 45.50 / 11 would make the gain 78.636 and
    // fail here.
    EXPECT_DOUBLE_EQ(model.chartUpShare(), 78.64 / 149);
}

TEST_F(OverviewModelTest, TheForYouCardFollowsTheBooks) {
    addFixtureBooks();
    EXPECT_FALSE(model.forYouShown()) << "nothing to say about two entries";

    RecurringItem retainer;
    retainer.id = Uuid::random();
    retainer.name = "Retainer";
    retainer.amount = 2000;
    retainer.type = TransactionType::income;
    ASSERT_TRUE(TransactionOperations(store()).addRecurring(retainer));
    processEvents();
    EXPECT_TRUE(model.forYouShown());
    // The headline writes whole dollars with no separator, unlike the cards, which would show
    // $2,000.00.
    EXPECT_EQ(model.forYouHeadline(), "$2000 is expected from Retainer.");
    EXPECT_EQ(model.forYouExplanation(), "Upcoming recurring income due this period.");
    EXPECT_EQ(model.forYouAction(), "View coming up →");
    EXPECT_EQ(model.forYouSection(), "");
    EXPECT_EQ(model.forYouPage(), "coming_up") << "the coming-up list, not the recurring invoices";

    // An appointment later today comes first; its action opens the appointments.
    Appointment visit;
    visit.id = Uuid::random();
    visit.title = "Consultation";
    visit.clientName = "Alpha";
    // 15:00 on the 13th, the fixture's current day, so the visit is still ahead.
    visit.date = sydney(13, 15);
    visit.durationMinutes = 60;
    visit.price = 80;
    ASSERT_TRUE(AppointmentOperations(store()).addAppointment(visit));
    processEvents();
    // The retainer is still in the books; the appointment outranks it and does not merely fill an
    // empty card.
    EXPECT_EQ(model.forYouHeadline(), "1 appointment today — Alpha.");
    EXPECT_EQ(model.forYouExplanation(), "$80 in expected revenue.");
    EXPECT_EQ(model.forYouAction(), "View appointments →");
    EXPECT_EQ(model.forYouSection(), "");
    EXPECT_EQ(model.forYouPage(), "appointments");
}

// A bill posted and still owed, due in two weeks, counts on the Overview as due; one paid, one due
// after the window and a draft do not. The card is the figure safe to spend takes off.
TEST_F(OverviewModelTest, BillsStillOwedInTheNextThirtyDaysAreShownAsDue) {
    // Due dates count from the session's own clock, so the thirty-day window does not depend on
    // the day the test runs.
    const Date now = session->clock().now();
    const Calendar& calendar = store().calendar();
    // Saves a bill as a draft, posts it and returns its id. The checks are EXPECT because ASSERT
    // returns without a value, which a lambda returning an id cannot do.
    const auto post = [&](const char* number, int dueInDays, double price) {
        Bill bill(number, "York Timber", now, calendar.addingDays(now, dueInDays),
                  {BillLine("Hinges", 1, price, 0, "Materials")});
        EXPECT_TRUE(BillOperations(store()).saveBillDraft(bill).ok());
        EXPECT_TRUE(BillOperations(store()).postBill(bill.id).ok());
        return bill.id;
    };
    // With 10 % GST the four bills come to 165, 550, 99 and 44. A bill counted by mistake shows in
    // the total: 715 means the paid one slipped in, 264 the late one and 209 the draft.
    post("YTS-1", 14, 150);
    const Uuid paid = post("YTS-2", 14, 500);
    post("YTS-3", 45, 90);
    // Due in five days, well inside the window, so only its being a draft keeps it out.
    Bill draft("YTS-4", "York Timber", now, calendar.addingDays(now, 5), {BillLine("Glue", 1, 40, 0, "Materials")});
    ASSERT_TRUE(BillOperations(store()).saveBillDraft(draft).ok());
    ASSERT_TRUE(BillOperations(store()).payBillInFull(paid).ok());
    processEvents();
    // Checked with ASSERT because the lines below read row 5.
    ASSERT_EQ(model.cards()->count(), 6);
    EXPECT_EQ(model.cards()->value(5, "title").toString(), "Bills due, next 30 days");
    EXPECT_EQ(model.cards()->value(5, "value").toString(), "$165.00") << "150 and 10% GST";
    EXPECT_DOUBLE_EQ(BookFigures(store()).safeToSpendBreakdown(30).upcomingBillsAmount, 165);
}

TEST_F(OverviewModelTest, EmptyBooksReadZeroEverywhereWithNoRows) {
    EXPECT_EQ(model.netProfit(), "$0.00");
    EXPECT_EQ(column(model.cards(), "value"), QStringList({"$0.00", "$0.00", "$0.00", "$0.00", "$0.00", "$0.00"}));
    EXPECT_EQ(column(model.months(), "amount"), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(model.recent()->count(), 0);
}

TEST_F(OverviewModelTest, ThePeriodMovesNetProfitRevenueAndExpensesOnly) {
    addFixtureBooks();
    // Rent falls in November, so it reaches only the Year; the fees of 1 December lie outside the
    // last seven days but inside the Month.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Rent", 300, TransactionType::expense, "Rent", sydney(5, 9, 11))));
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Fees", 50, TransactionType::income, "Client", sydney(1))));
    processEvents();

    // One period with the three amounts that follow it. Month profit is 78.64 + 50 = 128.64, and
    // Year takes off the rent: 128.64 − 300 = −171.36.
    struct Case {
        const char* scope;
        const char* netProfit;
        const char* revenue;
        const char* expenses;
    };
    // Week: the seven days up to now (10 and 12 December); Month: December; Year: 2025.
    // Net profit leaves out the 4.14 of GST in the supplies; revenue and expenses are money as it moved.
    for (const Case& c : {Case{"Week", "$78.64", "$120.00", "$45.50"}, Case{"Month", "$128.64", "$170.00", "$45.50"},
                          Case{"Year", "-$171.36", "$170.00", "$345.50"}}) {
        // Names the period in a failure message, since the same lines run for each case.
        SCOPED_TRACE(c.scope);
        model.setScope(c.scope);
        EXPECT_EQ(model.netProfitCaption(), QString("Net profit · ") + c.scope + " · received and paid, excl. GST");
        EXPECT_EQ(model.netProfit(), c.netProfit);
        EXPECT_EQ(model.cards()->value(2, "value").toString(), c.revenue);
        EXPECT_EQ(model.cards()->value(3, "value").toString(), c.expenses);
        // Whole-book figures and the chart do not follow the period.
        EXPECT_EQ(model.cards()->value(0, "value").toString(), "-$175.50");
        EXPECT_EQ(model.months()->value(4, "amount").toString(), "-$300.00");
        EXPECT_EQ(model.months()->value(5, "amount").toString(), "$128.64") << "the Month's net profit";
    }
    // The loop ended on Year, so that is the period a refused name must leave in place.
    model.setScope("Fortnight");  // not offered: nothing changes
    EXPECT_EQ(model.scope(), "Year");
}

TEST_F(OverviewModelTest, OwnerMoneyStaysOutOfProfitRevenueExpensesAndTheChart) {
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Sale", 1000, TransactionType::income, "Sales", sydney(3))));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Paper", 220, TransactionType::expense, "Supplies", sydney(4))));
    // Were owner money counted, revenue would read 1,500, expenses 320 and profit 1,180 instead of
    // 1,000, 220 and 780.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Savings in", 500, TransactionType::income, "Owner Contribution", sydney(5))));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Taken out", 100, TransactionType::expense, "Owner Draw", sydney(6))));
    model.setScope("Month");
    processEvents();
    EXPECT_EQ(model.netProfit(), "$780.00");
    EXPECT_EQ(model.cards()->value(2, "value").toString(), "$1,000.00");
    EXPECT_EQ(model.cards()->value(3, "value").toString(), "$220.00");
    // The last month shown is the current one, so its bar has to agree with the Month's net
    // profit.
    EXPECT_EQ(model.months()->value(OverviewModel::kMonthsShown - 1, "amount").toString(), "$780.00");
}

TEST_F(OverviewModelTest, RecentRowsAreTheNewestEightWithEqualDatesInStoreOrder) {
    // Ten entries in all for eight rows, so the two oldest, Day 1 and Day 2, drop off the end.
    for (int day = 1; day <= 9; ++day)
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Day " + std::to_string(day), day, TransactionType::expense, "Supplies", sydney(day))));
    // Added last, so first in the store's order, on the same day as "Day 9".
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Same day", 1, TransactionType::expense, "Supplies", sydney(9))));
    processEvents();
    EXPECT_EQ(column(model.recent(), "title"),
              QStringList({"Same day", "Day 9", "Day 8", "Day 7", "Day 6", "Day 5", "Day 4", "Day 3"}));
}

TEST_F(OverviewModelTest, ADeletedTransactionIsNeitherListedNorCounted) {
    addFixtureBooks();
    // The store keeps the latest added entry first, which here is the Officeworks expense.
    const Uuid officeworks = store().transactions().front().id;
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(officeworks));
    processEvents();
    EXPECT_EQ(column(model.recent(), "title"), QStringList({"Acme retainer"}));
    // Without the expense, both its 45.50 and the GST inside it leave the figure, and the income
    // stands alone.
    EXPECT_EQ(model.netProfit(), "$120.00");
}

}  // namespace
}  // namespace vorstel::testing
