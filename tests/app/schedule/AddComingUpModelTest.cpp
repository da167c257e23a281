// The "Add Recurring Entry" sheet's rules: a fresh sheet, direction and frequency with what they
// change, the amounts it takes, the item it saves for each frequency, one item for a double Save,
// and a refusal that keeps what was typed.
#include "app/schedule/ScheduleFixture.h"

#include "controls/QtDate.h"
#include "schedule/AddComingUpModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so a test starts with its own sheet. The sheet
// and the checks meet in the store: a test types into a sheet, calls save(), then reads the item
// back through saved().
class AddComingUpModelTest : public ScheduleFixture {
protected:
    // Reads the last item, so it relies on the store appending new ones. back() on an empty list
    // is undefined, which is why a test asserts save() before calling this.
    const RecurringItem& saved() { return store().recurringItems().back(); }

    AddComingUpModel sheet{services};
};

TEST_F(AddComingUpModelTest, AFreshSheetIsMoneyOutMonthlyOnTheFirst) {
    EXPECT_EQ(sheet.direction(), "Money Out");
    EXPECT_EQ(sheet.namePlaceholder(), "e.g. Rent, Adobe, Insurance");
    EXPECT_EQ(sheet.frequency(), "Monthly");
    EXPECT_EQ(sheet.frequencies(), QStringList({"One time", "Weekly", "Fortnightly", "Monthly", "Yearly"}));
    EXPECT_EQ(sheet.dayOfMonth(), 1);
    EXPECT_EQ(sheet.dueLabel(), "Due on day 1 of month");
    // The sheet holds a due date even while Monthly is chosen. The exact match needs a clock that
    // stands still between building the sheet and this check.
    EXPECT_EQ(sheet.dueDate(), toDateTime(clock->now()));
    EXPECT_FALSE(sheet.canSave());
    EXPECT_TRUE(sheet.signFaded());
}

TEST_F(AddComingUpModelTest, MoneyInChangesThePlaceholderAndTheCategory) {
    sheet.setName("Acme retainer");
    sheet.setAmount("1200");
    sheet.setDirection("Money In");
    EXPECT_EQ(sheet.namePlaceholder(), "e.g. Acme Retainer, Client Contract");
    EXPECT_EQ(sheet.name(), "Acme retainer") << "what was typed stays";
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(saved().type, TransactionType::income);
    EXPECT_EQ(saved().category, "Client");

    // A sheet that has saved refuses to save again, so the other direction needs a sheet of its
    // own. This one keeps the default, Money Out.
    AddComingUpModel out(services);
    out.setName(" Rent ");
    out.setAmount("2000");
    ASSERT_TRUE(out.save());
    EXPECT_EQ(saved().type, TransactionType::expense);
    EXPECT_EQ(saved().category, "Other");
    EXPECT_EQ(saved().name, "Rent");
}

TEST_F(AddComingUpModelTest, AmountsAreRoundedToCentsAndRefusedOutsideTheRange) {
    // An empty saved means the sheet must refuse the typed text.
    struct Case {
        const char* typed;
        std::optional<double> saved;
    };
    // The lower limit holds after rounding: 0.005 becomes 0.01 and passes, while 0.004 becomes
    // 0.00 and fails. The upper limit holds for the amount as typed: 10000000.004 would round to
    // exactly ten million, yet is refused. Commas are accepted, a space between digits is not.
    for (const Case& c :
         {Case{"1,234.56", 1234.56}, Case{"0.005", 0.01}, Case{"19.999", 20}, Case{"10,000,000", 10'000'000},
          Case{"0.004", std::nullopt}, Case{"10000000.004", std::nullopt}, Case{"1 2", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        AddComingUpModel typed(services);
        typed.setName("Rent");
        typed.setAmount(c.typed);
        EXPECT_EQ(typed.canSave(), c.saved.has_value());
        EXPECT_EQ(typed.amountProblem().isEmpty(), c.saved.has_value());
        // A refused case must stop here, because saved() would still return the item of an earlier
        // case.
        if (!c.saved) {
            EXPECT_FALSE(typed.save());
            continue;
        }
        ASSERT_TRUE(typed.save());
        EXPECT_DOUBLE_EQ(saved().amount, *c.saved);
    }
}

TEST_F(AddComingUpModelTest, MonthlySavesTheDayAndNoDueDate) {
    sheet.setName("Rent");
    sheet.setAmount("2000");
    sheet.setDayOfMonth(40);
    EXPECT_EQ(sheet.dayOfMonth(), 31) << "the stepper stops at 31";
    EXPECT_EQ(sheet.dueLabel(), "Due on day 31 of month");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(saved().dayOfMonth, 31);
    EXPECT_EQ(saved().frequency, "Monthly");
    // The sheet still has a date of its own, but a monthly item is described by its day alone, so
    // the date is left out on saving.
    EXPECT_FALSE(saved().dueDate.has_value());

    AddComingUpModel low(services);
    low.setDayOfMonth(0);
    EXPECT_EQ(low.dayOfMonth(), 1);
}

TEST_F(AddComingUpModelTest, OtherFrequenciesSaveTheDateAndItsDay) {
    struct Case {
        const char* frequency;
        const char* label;
    };
    for (const Case& c : {Case{"One time", "Due on"}, Case{"Weekly", "First due"}, Case{"Fortnightly", "First due"},
                          Case{"Yearly", "First due"}}) {
        SCOPED_TRACE(c.frequency);
        AddComingUpModel typed(services);
        typed.setName("Insurance");
        typed.setAmount("90");
        typed.setFrequency(c.frequency);
        // Midnight is the strictest time for the day check below: read in a time zone further
        // west, this moment would fall on the 14th.
        typed.setDueDate(toDateTime(sydney(15, 0)));
        EXPECT_EQ(typed.dueLabel(), c.label);
        EXPECT_FALSE(typed.monthly());
        ASSERT_TRUE(typed.save());
        EXPECT_EQ(saved().frequency, c.frequency);
        // setDayOfMonth is not called here and a fresh sheet has day 1, so 15 can only come from
        // the due date.
        EXPECT_EQ(saved().dayOfMonth, 15);
        EXPECT_EQ(saved().dueDate, sydney(15, 0));
    }
}

TEST_F(AddComingUpModelTest, SwitchingFrequencyKeepsBothTheDayAndTheDate) {
    sheet.setDayOfMonth(12);
    sheet.setFrequency("Weekly");
    // The date's day, 22, differs from the chosen 12, so the check after switching back to Monthly
    // shows that picking a date leaves the monthly day alone.
    sheet.setDueDate(toDateTime(sydney(22, 0)));
    sheet.setFrequency("Monthly");
    EXPECT_EQ(sheet.dayOfMonth(), 12);
    sheet.setFrequency("Yearly");
    EXPECT_EQ(sheet.dueDate(), toDateTime(sydney(22, 0)));
    sheet.setFrequency("Daily");
    EXPECT_EQ(sheet.frequency(), "Yearly") << "an unknown text changes nothing";
}

TEST_F(AddComingUpModelTest, ADoubleSaveAddsOneItem) {
    // The spy counts only signals sent after it is attached, so it has to come before save().
    QSignalSpy done(&sheet, &AddComingUpModel::saved);
    sheet.setName("Rent");
    sheet.setAmount("2000");
    ASSERT_TRUE(sheet.save());
    // Name and amount are still valid, so the refusal comes from the first save and not from the
    // input.
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store().recurringItems().size(), 1u);
    EXPECT_EQ(done.count(), 1);
}

TEST_F(AddComingUpModelTest, ARefusalKeepsTheSheetOpenWithTheReason) {
    QSignalSpy done(&sheet, &AddComingUpModel::saved);
    // One character over the limit of 10,000. The amount and the day are valid, which leaves the
    // name as the only reason to refuse.
    const QString tooLong(10'001, QChar('a'));
    sheet.setName(tooLong);
    sheet.setAmount("2000");
    sheet.setDayOfMonth(9);
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(sheet.error(), "A text is longer than 10,000 characters.");
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(sheet.name(), tooLong);
    EXPECT_EQ(sheet.amount(), "2000");
    EXPECT_EQ(sheet.dayOfMonth(), 9);
    EXPECT_TRUE(store().recurringItems().empty());
}

}  // namespace
}  // namespace vorstel::testing
