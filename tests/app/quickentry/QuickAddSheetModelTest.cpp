// The quick-add confirmation sheet's rules over in-memory books: what it shows for a one-off and a
// recurring entry, what one press of Save writes, the amount that cannot be saved, a second press,
// "Change", a refusal of the store and the book's money sign.
#include "app/books/BooksFixture.h"

#include "quickentry/QuickAddSheetModel.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

// Drives QuickAddSheetModel without its window, against the in-memory books that BooksFixture sets
// up. A test hands the sheet a QuickAddResult through setEntry(), or a typed line through read(),
// checks the texts the card would show, then presses save() or change() and reads the effect back
// from the store. A one-off becomes one transaction, a recurring entry one recurring item and no
// transaction. Services are set before an entry goes in, because the money sign and the save both
// depend on the books.
class QuickAddSheetModelTest : public BooksFixture {
protected:
    // The services come from the base class, which is built before the sheet member and destroyed
    // after it, so this pointer outlives the sheet.
    QuickAddSheetModelTest() { sheet.setServices(&services); }

    QuickAddResult entry(std::string title, double amount, Date date) const {
        QuickAddResult r;
        r.id = Uuid::random();
        r.title = std::move(title);
        r.amount = amount;
        r.type = TransactionType::expense;
        r.category = "Meals";
        r.date = date;
        r.isTaxDeductible = true;
        return r;
    }
    // Takes the one-off from entry() and adds the recurring fields. The day of month is
    // independent of the entry's date: tests pass 15 while the clock stands at December 13.
    QuickAddResult monthly(double amount, int day) const {
        QuickAddResult r = entry("Netflix", amount, clock->now());
        r.category = "Subscriptions";
        r.isRecurring = true;
        r.repeatFrequency = RepeatFrequency::monthly;
        r.dayOfMonth = day;
        return r;
    }

    QuickAddSheetModel sheet;
};

TEST_F(QuickAddSheetModelTest, AOneOffExpenseShowsItsDayAndSavesOneManualEntry) {
    struct Case {
        int daysBack;
        const char* when;
    };
    for (const Case& c : {Case{0, "Today"}, Case{1, "Yesterday"}, Case{3, "Dec 10"}}) {
        // A new sheet and spy for each case: a successful save leaves the sheet in its saving
        // state, and the spy must count this case's close alone.
        QuickAddSheetModel one;
        one.setServices(&services);
        QSignalSpy closed(&one, &QuickAddSheetModel::closeRequested);
        const Date date = calendar().addingDays(clock->now(), -c.daysBack);
        one.setEntry(entry("Cafe Luna", 12.40, date));
        EXPECT_EQ(one.heading(), "Money Out");
        EXPECT_FALSE(one.isRecurring());
        EXPECT_EQ(one.title(), "Cafe Luna");
        EXPECT_EQ(one.amountText(), "$12.40");
        EXPECT_EQ(one.category(), "Meals");
        EXPECT_EQ(one.whenText(), c.when);
        // The button drops the cents, 12.40 becoming $12, while amountText() and the saved amount
        // keep them.
        EXPECT_EQ(one.saveText(), "Save $12");

        const std::size_t before = store().transactions().size();
        ASSERT_TRUE(one.save()) << c.when;
        processEvents();
        ASSERT_EQ(store().transactions().size(), before + 1);
        // The list is in order of saving, not of date: the cases go back in time, yet the entry
        // just added is at the front.
        const Transaction& saved = store().transactions().front();
        EXPECT_EQ(saved.title, "Cafe Luna");
        EXPECT_DOUBLE_EQ(saved.amount, 12.40);
        EXPECT_EQ(saved.type, TransactionType::expense);
        EXPECT_EQ(saved.category, "Meals");
        EXPECT_EQ(saved.date, date);
        EXPECT_TRUE(saved.isTaxDeductible);
        EXPECT_EQ(saved.source, TransactionSource::manual);
        EXPECT_FALSE(saved.notes.has_value());
        EXPECT_EQ(saved.currencyCode, "AUD") << "the store fills in the book's currency";
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(one.saveText(), "Saving\u2026");
    }
    EXPECT_TRUE(store().recurringItems().empty());

    QuickAddSheetModel income;
    income.setServices(&services);
    QuickAddResult paid = entry("Acme", 99.995, clock->now());
    paid.type = TransactionType::income;
    income.setEntry(paid);
    EXPECT_EQ(income.heading(), "Money In");
    ASSERT_TRUE(income.save());
    EXPECT_DOUBLE_EQ(store().transactions().front().amount, 100.0) << "rounded to cents, halves away from zero";
}

// No money is booked here, so the button reads Confirm and shows no amount. The item keeps its
// schedule as the frequency's text and a day of month, with no due date.
TEST_F(QuickAddSheetModelTest, ARecurringEntryShowsItsDayOfMonthAndSavesOneItemWithoutATransaction) {
    sheet.setEntry(monthly(15.99, 15));
    EXPECT_TRUE(sheet.isRecurring());
    EXPECT_EQ(sheet.frequencyText(), "Monthly");
    EXPECT_EQ(sheet.whenText(), "Day 15 of month");
    EXPECT_EQ(sheet.saveText(), "Confirm");
    ASSERT_TRUE(sheet.save());
    processEvents();
    EXPECT_TRUE(store().transactions().empty());
    ASSERT_EQ(store().recurringItems().size(), 1u);
    const RecurringItem& item = store().recurringItems().front();
    EXPECT_EQ(item.name, "Netflix");
    EXPECT_DOUBLE_EQ(item.amount, 15.99);
    EXPECT_EQ(item.type, TransactionType::expense);
    EXPECT_EQ(item.dayOfMonth, 15);
    EXPECT_EQ(item.category, "Subscriptions");
    EXPECT_EQ(item.frequency, "Monthly");
    EXPECT_FALSE(item.dueDate.has_value());
    EXPECT_TRUE(services.learning().merchantUsageCount().empty()) << "a recurring entry teaches nothing";
}

TEST_F(QuickAddSheetModelTest, AnAmountNotAboveZeroLeavesTheSheetOpenAndWritesNothing) {
    // NaN needs its own case because each ordered comparison with it is false: a guard written as
    // amount <= 0 would let it through, while one that requires amount > 0 stops it.
    for (double amount : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        for (bool recurring : {false, true}) {
            QuickAddSheetModel one;
            one.setServices(&services);
            QSignalSpy closed(&one, &QuickAddSheetModel::closeRequested);
            one.setEntry(recurring ? monthly(amount, 1) : entry("Nothing", amount, clock->now()));
            EXPECT_FALSE(one.save()) << amount;
            EXPECT_FALSE(one.saving());
            EXPECT_EQ(one.problem(), "");
            EXPECT_EQ(closed.count(), 0);
        }
    }
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_TRUE(store().recurringItems().empty());
}

TEST_F(QuickAddSheetModelTest, TwoQuickPressesWriteOnceAndChangeClosesBeforeItCallsBack) {
    QSignalSpy closed(&sheet, &QuickAddSheetModel::closeRequested);
    sheet.setEntry(entry("Cafe Luna", 12.40, clock->now()));
    EXPECT_TRUE(sheet.save());
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(closed.count(), 1);

    QuickAddSheetModel changing;
    changing.setServices(&services);
    changing.setEntry(entry("Fuel", 60, clock->now()));
    QStringList order;
    // Both handlers run inside change(), so the list records the order in which the signals go
    // out. Whoever handles changeRequested can count on closeRequested having been sent already.
    QObject::connect(&changing, &QuickAddSheetModel::closeRequested, [&] { order << "close"; });
    QObject::connect(&changing, &QuickAddSheetModel::changeRequested, [&] { order << "change"; });
    changing.change();
    EXPECT_EQ(order, QStringList({"close", "change"}));
    EXPECT_EQ(store().transactions().size(), 1u) << "Change writes nothing";
}

// The sheet closed after the store refused the entry, as if it had been saved.
TEST_F(QuickAddSheetModelTest, ARefusedEntryKeepsTheSheetOpenWithTheReason) {
    // The entry below is dated on the 11th too, so the test also pins that the closing day itself
    // belongs to the closed period.
    closeThrough(sydney(11));
    QSignalSpy closed(&sheet, &QuickAddSheetModel::closeRequested);
    sheet.setEntry(entry("Cafe Luna", 12.40, sydney(11, 15)));
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(sheet.problem(), "That date is in a closed period.");
    EXPECT_FALSE(sheet.saving()) << "Save may be pressed again";
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(store().transactions().empty());

    // Locals are destroyed in reverse order, so the sheet goes before the services it points to,
    // and those before the bridge, the session and the database. Keep this order when adding to
    // the block.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);
    QuickAddSheetModel recurring;
    recurring.setServices(&readOnlyServices);
    recurring.setEntry(monthly(15.99, 15));
    EXPECT_FALSE(recurring.save());
    EXPECT_EQ(recurring.problem(), "The books are read-only, so nothing was changed.");
    EXPECT_TRUE(readOnly->store().recurringItems().empty());
}

// "$" was written whatever the book's currency.
TEST_F(QuickAddSheetModelTest, AmountsCarryTheBooksMoneySign) {
    setCountry("United Kingdom");
    ASSERT_EQ(store().moneySign(), "\u00a3");
    sheet.setEntry(entry("Tube", 1250.5, clock->now()));
    EXPECT_EQ(sheet.amountText(), "\u00a31250.50");
    // The half is not rounded up: 1250.5 shows as 1250, not 1251. Neither text groups the
    // thousands.
    EXPECT_EQ(sheet.saveText(), "Save \u00a31250");
}

TEST_F(QuickAddSheetModelTest, ATypedLineIsReadAsTheHomeScreenReadsIt) {
    EXPECT_FALSE(sheet.read("hello there")) << "no amount, no entry";
    EXPECT_FALSE(sheet.hasEntry());
    // The line holds two numbers that must not be mixed up: 15.99 is the amount and 15th gives the
    // day of the month.
    ASSERT_TRUE(sheet.read("Netflix 15.99 monthly on the 15th"));
    EXPECT_TRUE(sheet.isRecurring());
    EXPECT_EQ(sheet.whenText(), "Day 15 of month");
    EXPECT_EQ(sheet.amountText(), "$15.99");
}

}  // namespace
}  // namespace vorstel::testing
