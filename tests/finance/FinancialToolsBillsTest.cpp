/*
 * Tests the tools' answers on upcoming bills, money owed and recurring costs. Each test puts
 * ready-made books into the store through StoreTestAccess, asks a fresh tools object and checks
 * the listed items, their order and their totals. Where another part of the program reports the
 * same figure, the test also demands agreement with it. Dates count from the fixture's clock,
 * which stands at 9 May.
 */
#include "FinancialToolsFixture.h"

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "model/Bill.h"
#include "model/BillArithmetic.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

// The helpers just build records; nothing is in the books until a test hands them over through
// StoreTestAccess.
class FinancialToolsBillsTest : public FinancialToolsFixture {
protected:
    // A bill of `amount` with no GST, so what is owed is the amount itself.
    static Bill bill(std::string supplier, double amount, Date due, BillLifecycle lifecycle) {
        return Bill("B-" + supplier, std::move(supplier), due, due,
                    {BillLine("Goods", 1, amount, 0, "Supplies", BillTax::gstFree)}, lifecycle);
    }

    static Invoice invoice(std::string number, double total, double paid, double credited, Date due,
                           InvoiceStatus status, bool archived = false) {
        // Client and issue date are the same for each invoice, so a test's outcome rests on the
        // amounts, due date, status and archived flag it passes in.
        Invoice i;
        i.id = Uuid::random();
        i.number = std::move(number);
        i.clientName = "Ana";
        i.total = total;
        i.paidAmount = paid;
        i.creditedAmount = credited;
        i.dueDate = due;
        i.issueDate = due;
        i.status = status;
        i.archived = archived;
        return i;
    }
};

TEST_F(FinancialToolsBillsTest, NoRecurringItemsGiveAnEmptyZeroAnswer) {
    auto t = tools();
    const auto bills = t.getUpcomingBills(30, clock->now());
    EXPECT_EQ(bills, (UpcomingBillsResult{0, 30, {}, "$0"}));
    EXPECT_TRUE(t.getRecurringSubscriptions().empty());
    EXPECT_TRUE(t.getRecurringCostReview().empty());
}

TEST_F(FinancialToolsBillsTest, WeeklyExpenseFallsFiveTimesInThirtyDaysAndIncomeIsNeverListed) {
    // From 9 May the weekly item falls on 9, 16, 23 and 30 May and 6 June, five times 10 = 50. The
    // retainer's 12th also lies in the window, so it is missing because it is income, not because
    // of its date.
    StoreTestAccess{*store}.setRecurringItems({recurring("Cleaner", 10, Type::expense, 9, "Weekly", clock->now()),
                                               recurring("Retainer", 900, Type::income, 12, "Monthly")});
    const auto bills = tools().getUpcomingBills(30, clock->now());
    ASSERT_EQ(bills.items.size(), 5u);
    EXPECT_DOUBLE_EQ(bills.totalAmount, 50);
    EXPECT_EQ(bills.formattedTotal, "$50");
    std::set<Uuid> ids;
    for (const auto& item : bills.items) {
        ids.insert(item.id);
        EXPECT_EQ(item.name, "Cleaner");
        EXPECT_EQ(item.frequency, "Weekly");
    }
    // Five different ids: each occurrence gets its own, not that of the recurring item behind it.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(bills.items.front().dueDate, Calendar::utc().startOfDay(clock->now()));
    // Two runs over unchanged books differ only by their fresh ids.
    EXPECT_NE(tools().getUpcomingBills(30, clock->now()), bills);
}

TEST_F(FinancialToolsBillsTest, WindowOfOneDayOrLessIsTheReferenceDayAlone) {
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 1500, Type::expense, 9, "Monthly")});
    for (int days : {1, 0, -3}) {
        // The reference moment is an hour past the clock, while occurrences are dated at the start
        // of their day. The rent due on the 9th is still found, so the window opens at the start
        // of the day and not at the given moment.
        const auto bills = tools().getUpcomingBills(days, clock->now().addingSeconds(3600));
        ASSERT_EQ(bills.items.size(), 1u) << days;
        // The answer repeats the number of days asked for, even 0 or -3, though the search covers
        // one day.
        EXPECT_EQ(bills.horizonDays, days);
    }
    // From the 10th a window of one day no longer holds the 9th, so the list is empty.
    EXPECT_TRUE(tools().getUpcomingBills(1, daysFromNow(1)).items.empty());
}

TEST_F(FinancialToolsBillsTest, AWindowTooLongForTheCalendarGivesAnEmptyAnswer) {
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 1500, Type::expense, 9, "Monthly")});
    // With another currency symbol set, the expected text is still "$0": this empty answer is a
    // fixed one and does not follow the setting.
    settings.setText(AccountingStore::kCurrencySymbolKey, "£");
    const auto bills = tools().getUpcomingBills(std::numeric_limits<int>::max(), clock->now());
    EXPECT_EQ(bills, (UpcomingBillsResult{0, std::numeric_limits<int>::max(), {}, "$0"}));
}

TEST_F(FinancialToolsBillsTest, DayThirtyOneFallsOnTheLastDayOfAShortMonthAndSameDaysKeepItemOrder) {
    StoreTestAccess{*store}.setRecurringItems({recurring("Insurance", 80, Type::expense, 31, "Monthly"),
                                               recurring("Phone", 40, Type::expense, 30, "Monthly")});
    // June has 30 days, so the item for the 31st falls on the 30th, together with the phone bill.
    // The tie is settled by stored order; sorting by the items' own day numbers would put Phone,
    // with 30, before Insurance, with 31.
    const auto bills = tools().getUpcomingBills(20, daysFromNow(42));  // 20 June to 9 July
    ASSERT_EQ(bills.items.size(), 2u);
    const auto day = Calendar::utc().components(bills.items[0].dueDate);
    EXPECT_EQ(day.month, 6);
    EXPECT_EQ(day.day, 30);
    EXPECT_EQ(bills.items[0].name, "Insurance");
    EXPECT_EQ(bills.items[1].name, "Phone");
    EXPECT_EQ(bills.items[0].dueDate, bills.items[1].dueDate);
}

TEST_F(FinancialToolsBillsTest, UnpaidPostedSupplierBillsDueInTheWindowAreListedLikeSafeToSpendCountsThem) {
    // Still a posted bill due in the window: the payment of 70 against 70 is what takes it off the
    // list, as nothing is left to pay.
    Bill paid = bill("Paid Co", 70, daysFromNow(2), BillLifecycle::posted);
    BillPayment payment;
    payment.amount = 70;
    payment.date = daysFromNow(-1);
    paid.payments.push_back(payment);
    Bill archived = bill("Old Co", 60, daysFromNow(3), BillLifecycle::posted);
    archived.archived = true;
    // Three bills drop out by their own state (draft, paid, archived) and one by date, 40 days
    // being past the window of 30. The one due five days ago stays, because an overdue bill still
    // has to be paid.
    StoreTestAccess{*store}.setBills({bill("Paper Co", 110, daysFromNow(10), BillLifecycle::posted),
                                      bill("Late Co", 45.5, daysFromNow(-5), BillLifecycle::posted),
                                      bill("Draft Co", 99, daysFromNow(3), BillLifecycle::draft),
                                      bill("Far Co", 500, daysFromNow(40), BillLifecycle::posted), paid, archived});
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 1000, Type::expense, 15, "Monthly")});

    const auto bills = tools().getUpcomingBills(30, clock->now());
    ASSERT_EQ(bills.items.size(), 3u);
    EXPECT_EQ(bills.items[0].name, "Late Co");  // overdue, so earliest
    EXPECT_DOUBLE_EQ(bills.items[0].amount, 45.5);
    EXPECT_EQ(bills.items[1].name, "Rent");      // the 15th
    EXPECT_EQ(bills.items[2].name, "Paper Co");  // the 19th
    EXPECT_EQ(bills.items[2].frequency, "One time");
    EXPECT_EQ(bills.items[2].category, "Bills");
    // 45.5 + 1000 + 110 = 1155.5.
    EXPECT_DOUBLE_EQ(bills.totalAmount, 1155.5);
    // Two separate calculations must give one figure. A change to which bills count in one of them
    // has to be made in the other.
    EXPECT_DOUBLE_EQ(bills.totalAmount, BookFigures(*store).upcomingBills(30, clock->now()));
}

TEST_F(FinancialToolsBillsTest, MoneyOwedListsSentInvoicesWithSomethingLeftAndJudgesOverdueByDateAlone) {
    // The move to the afternoon matters: an invoice due at the start of today is now earlier than
    // the clock, so judging by moment and judging by day give different answers for INV-3.
    clock->set(clock->now().addingSeconds(15 * 3600));  // mid-afternoon
    StoreTestAccess{*store}.setInvoices({
        invoice("INV-1", 100, 60, 50, daysFromNow(10), InvoiceStatus::partiallyPaid),  // over-credited: owes 0
        invoice("INV-2", 250, 0, 0, daysFromNow(-1), InvoiceStatus::sent),             // due yesterday
        invoice("INV-3", 80, 0, 0, Calendar::utc().startOfDay(clock->now()), InvoiceStatus::overdue),  // due today
        invoice("INV-4", 40, 0, 0, daysFromNow(5), InvoiceStatus::draft),                              // never sent
        invoice("INV-5", 30, 0, 0, daysFromNow(-20), InvoiceStatus::sent, /*archived=*/true),
        invoice("INV-6", 999, 0, 0, daysFromNow(-20), InvoiceStatus::voided),
        invoice("INV-7", 999, 999, 0, daysFromNow(-20), InvoiceStatus::paid),
        invoice("INV-8", 70, 0, 70, daysFromNow(-3), InvoiceStatus::sent),  // credited in full: owes 0
    });
    const auto owed = tools().getMoneyOwed();
    ASSERT_EQ(owed.invoices.size(), 3u);
    EXPECT_EQ(owed.openInvoicesCount, 3);
    EXPECT_EQ(owed.invoices[0].number, "INV-2");
    EXPECT_TRUE(owed.invoices[0].isOverdue);
    EXPECT_EQ(owed.invoices[1].number, "INV-3");
    // Due today is not overdue, even though the stored status says so. The status is passed on
    // unchanged beside the flag, so the two may disagree.
    EXPECT_FALSE(owed.invoices[1].isOverdue);
    EXPECT_EQ(owed.invoices[1].status, "overdue");
    // INV-5 has the earliest due date of the three but comes last, so the list keeps stored order.
    // It is also archived: archiving takes a supplier bill off the upcoming list, but does not
    // take an invoice off the money owed.
    EXPECT_EQ(owed.invoices[2].number, "INV-5");
    EXPECT_TRUE(owed.invoices[2].isOverdue);
    EXPECT_EQ(owed.overdueInvoicesCount, 2);
    // 250 + 30 = 280 is overdue; the 80 due today brings the total owed to 360.
    EXPECT_DOUBLE_EQ(owed.overdueAmount, 280);
    EXPECT_DOUBLE_EQ(owed.totalOwed, 360);
    EXPECT_EQ(owed.formattedTotal, "$360");
    // The listed invoices are the ones the total adds up, and every other "owed to you" figure agrees.
    double listed = 0;
    // Adding the listed balances again shows that the total has no hidden part, such as the -10
    // that INV-1 would add if its excess credit were not held at 0.
    for (const auto& item : owed.invoices) listed += item.balanceRemaining;
    EXPECT_DOUBLE_EQ(listed, owed.totalOwed);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalMoneyOwed(), owed.totalOwed);
    EXPECT_DOUBLE_EQ(QuickStatements(*store).generateBalanceSheet().accountsReceivable, owed.totalOwed);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalOverdue(), 360);  // due before this moment: INV-3 too
    // Listing only the first invoice changes no count or sum.
    MoneyOwedResult first = tools().moneyOwed(1);
    ASSERT_EQ(first.invoices.size(), 1u);
    EXPECT_EQ(first.invoices[0], owed.invoices[0]);
    // With the full list put in, comparing whole records checks all remaining members at once,
    // counts and sums included.
    first.invoices = owed.invoices;
    EXPECT_EQ(first, owed);
    // A balance past what the kept cents hold (only in a hand-made document) is counted by a walk.
    auto odd = store->invoices();
    odd.push_back(invoice("INV-9", 1e14, 0, 0, daysFromNow(-2), InvoiceStatus::sent));
    StoreTestAccess{*store}.setInvoices(odd);
    // The new invoice is open and two days late, so the counts go from 3 to 4 and from 2 to 3,
    // although just one invoice is listed.
    const auto walked = tools().moneyOwed(1);
    EXPECT_EQ(walked.openInvoicesCount, 4);
    EXPECT_EQ(walked.overdueInvoicesCount, 3);
    // Exact equality, not nearness: both calls must reach the same overdue sum whatever the length
    // of the list.
    EXPECT_EQ(tools().getMoneyOwed().overdueAmount, walked.overdueAmount);
}

TEST_F(FinancialToolsBillsTest, NoOpenInvoicesOweNothing) {
    EXPECT_EQ(tools().getMoneyOwed(), (MoneyOwedResult{0, 0, 0, 0, {}, "$0"}));
}

TEST_F(FinancialToolsBillsTest, SubscriptionsAreTheRecurringCostsBySmallestDayKeepingStoredOrder) {
    // A and C share the 15th and must stay in stored order, so the sort has to be stable. Salary,
    // on the 1st, would lead the list if income were let in.
    StoreTestAccess{*store}.setRecurringItems(
        {recurring("A", 1, Type::expense, 15, "Monthly"), recurring("Salary", 5000, Type::income, 1, "Monthly"),
         recurring("B", 1, Type::expense, 2, "Monthly"), recurring("C", 1, Type::expense, 15, "Monthly")});
    const auto items = tools().getRecurringSubscriptions();
    ASSERT_EQ(items.size(), 3u) << "money coming in is no cost";
    EXPECT_EQ(items[0].name, "B");
    EXPECT_EQ(items[1].name, "A");
    EXPECT_EQ(items[2].name, "C");
    EXPECT_EQ(tools().getRecurringCostReview().size(), 3u);
}

TEST_F(FinancialToolsBillsTest, CostReviewPricesAYearAndSaysHowLongEachItemIsOnRecord) {
    // Amounts are rounded for display after the year is worked out: 19.99 shows as $20, and 12
    // times 19.99 = 239.88 as $240. Multiplied in whole units, a price such as 19.60 would show
    // $240 instead of $235.
    StoreTestAccess{*store}.setRecurringItems({recurring("Netflix", 19.99, Type::expense, 3, "Monthly"),
                                               recurring("Cleaner", 10, Type::expense, 4, "Weekly"),
                                               recurring("Gym", 30, Type::expense, 5, "Monthly")});
    // From 30 January to 9 May is three full months and some days, written as 3. The later charge
    // does not shorten this, since the earliest match counts.
    add("NETFLIX.COM charge", 19.99, Type::expense, "Entertainment", daysFromNow(-99));  // 30 January
    add("Netflix", 19.99, Type::expense, "Entertainment", daysFromNow(-5));
    // A match in the future still counts as seen, and the time on record does not go below one
    // month.
    add("gym membership", 30, Type::expense, "Health", daysFromNow(20));  // in the future

    const auto lines = tools().getRecurringCostReview();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], CalculationLine("Netflix", "$20", FigureSource::recorded, "$240 a year · 3 months on record"));
    // A weekly cost comes round 52 times a year, not 12.
    EXPECT_EQ(lines[1],
              CalculationLine("Cleaner", "$10", FigureSource::projected, "$520 a year · not yet seen in the ledger"));
    // The future entry makes this row recorded, where the cleaner, with no matching title at all,
    // is marked projected.
    EXPECT_EQ(lines[2], CalculationLine("Gym", "$30", FigureSource::recorded, "$360 a year · 1 month on record"));
}

TEST_F(FinancialToolsBillsTest, CostReviewFindsAnItemOnTheEarliestTitleHoldingItsNameWhereverItLies) {
    // Titles as long as a pasted memo, the name at their very start or end, the name's rarest
    // letters many times over before the real match, a name longer than any title, letters that
    // fold to others, an earlier title that only nearly holds the name, and names that two titles
    // hold only between them.
    const std::string memo(3000, 'm');
    struct Case {
        // The recurring item's name is searched for inside the titles, ignoring case, and expected
        // is the part of the note after the yearly price.
        std::string name;
        std::vector<std::pair<std::string, double>> titles;  // with days from now
        std::string expected;
    };
    // In the second row the title from 200 days ago comes close three times but never holds the
    // full name, so the one from 40 days ago decides: 1 month. In the fourth row both titles match
    // and the older one, stored second, wins with 400 days, or 13 months.
    const std::vector<Case> cases{
        {"Cloud plan 12", {{memo + " CLOUD PLAN 12 " + memo, -70}, {"cloud plan 12", -5}}, "2 months on record"},
        {"Cloud plan 12",
         {{"cloud plan 1 cloud plan 11 cloud plan 13", -200}, {"x cloud plan 12", -40}},
         "1 month on record"},
        {"Cloud plan 12", {{"cloud plan 1" + memo + "cloud plan 12", -100}}, "3 months on record"},
        {"Cloud plan 12", {{"Cloud plan 12" + memo, -100}, {memo + "cloud plan 12", -400}}, "13 months on record"},
        {"Cloud plan 12", {{"cloud plan 1", -100}, {memo + "cloud plan 1", -300}}, "not yet seen in the ledger"},
        {"Straße Parking", {{"STRASSE PARKING fee", -65}}, "2 months on record"},
        {"Qz", {{std::string(5000, 'q') + "z", -35}, {"qz" + memo, -5}}, "1 month on record"},
        // A name is never found across the end of one title and the start of the next, not even
        // a name that holds a zero byte.
        {"Cloud plan 12", {{"my cloud plan", -100}, {" 12", -70}}, "not yet seen in the ledger"},
        {std::string("plan\0 12", 8),
         {{"cloud plan", -100}, {" 12 x", -70}, {std::string("a plan\0 12", 10), -40}},
         "1 month on record"},
    };
    for (const auto& c : cases) {
        std::vector<Transaction> transactions;
        for (const auto& [title, days] : c.titles)
            transactions.push_back(entry(title, 5, Type::expense, "Subscriptions", daysFromNow(days)));
        StoreTestAccess access(*store);
        // Setting the lists replaces those of the case before, so a title left from an earlier row
        // cannot match. Otherwise the rows that expect no match would fail.
        access.setTransactions(std::move(transactions));
        access.setRecurringItems({recurring(c.name, 10, Type::expense, 3, "Monthly")});
        const auto lines = tools().getRecurringCostReview();
        ASSERT_EQ(lines.size(), 1u);
        // Each item costs 10 a month, so the price part is 12 times 10 = $120 throughout and the
        // rows differ just in the time on record.
        EXPECT_EQ(lines[0].note, "$120 a year · " + c.expected)
            << c.name << " in " << c.titles.front().first.substr(0, 40);
    }
}

}  // namespace
}  // namespace vorstel::testing
