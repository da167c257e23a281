// The "New Recurring" sheet's rules: a fresh sheet, the amounts it takes (none below a cent, none
// beyond ten million, nothing that is not a finite number), the item it saves in either direction,
// the day of the month, one item for a double Save, and a refusal that keeps what was typed.
#include "app/schedule/ScheduleFixture.h"

#include "schedule/AddRecurringModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Each test gets its own sheet and reads what it saved from the fixture's store. Where a test
// needs several saves it builds further sheets on the same services, because a sheet saves only
// once.
class AddRecurringModelTest : public ScheduleFixture {
protected:
    AddRecurringModel sheet{services};
    // The newest item is the last one. Call it only after a save that succeeded, since back() on
    // an empty list is undefined.
    const RecurringItem& saved() { return store().recurringItems().back(); }
};

TEST_F(AddRecurringModelTest, AFreshSheetIsAMonthlyExpenseOnTheFirst) {
    EXPECT_EQ(sheet.kind(), "Monthly Expense");
    EXPECT_EQ(sheet.kinds(), QStringList({"Monthly Expense", "Monthly Income"}));
    EXPECT_EQ(sheet.day(), 1);
    EXPECT_EQ(sheet.dayLabel(), "Due on Day: 1 of month");
    EXPECT_FALSE(sheet.canSave());
}

TEST_F(AddRecurringModelTest, AmountsAreRoundedToCentsAndRefusedOutsideTheRange) {
    // 0.125 is exact in binary and so a true tie: it goes up to 0.13, where rounding to even would
    // give 0.12. 1e400 is beyond the range of a double and must be refused rather than saved as
    // infinity. 0.004 rounds to zero cents.
    const struct {
        const char* typed;
        std::optional<double> saved;
    } cases[] = {
        {"1,250.50", 1250.5},       {" 49.999 ", 50},        {"0.125", 0.13},
        {"10,000,000", 10'000'000}, {"0.004", std::nullopt}, {"1e400", std::nullopt},
        {"50000000", std::nullopt}, {"0", std::nullopt},     {"-3", std::nullopt},
        {"abc", std::nullopt},      {"$5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AddRecurringModel typed(services);
        typed.setName("Figma");
        typed.setAmount(c.typed);
        EXPECT_EQ(typed.canSave(), c.saved.has_value());
        EXPECT_EQ(typed.amountProblem(), c.saved ? QString() : QString("Enter an amount from $0.01 to $10,000,000."));
        // A refused case ends here; otherwise saved() would return an earlier item, or read an
        // empty list if none had been saved.
        if (!c.saved) {
            EXPECT_FALSE(typed.save()) << "the sheet stays open";
            continue;
        }
        ASSERT_TRUE(typed.save());
        EXPECT_DOUBLE_EQ(saved().amount, *c.saved);
    }
    // The four accepted amounts are 1,250.50, 50, 0.13 and 10,000,000. The seven refused ones
    // added nothing.
    EXPECT_EQ(store().recurringItems().size(), 4u);
}

TEST_F(AddRecurringModelTest, TheItemIsAMonthlySubscriptionInEitherDirection) {
    // Only the ends are trimmed, the line break included; the two spaces between the words stay.
    sheet.setName("  Design  retainer\n");
    sheet.setAmount("1200");
    sheet.setKind("Monthly Income");
    // The day is held within 1 to 31 when it is set: 40 becomes 31 here, and 0 becomes 1 on the
    // second sheet.
    sheet.setDay(40);
    EXPECT_EQ(sheet.day(), 31);
    EXPECT_EQ(sheet.dayLabel(), "Due on Day: 31 of month");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(saved().name, "Design  retainer");
    EXPECT_EQ(saved().type, TransactionType::income);
    EXPECT_EQ(saved().dayOfMonth, 31) << "whatever the length of a month";
    // The category does not follow the direction: an income item gets this one too.
    EXPECT_EQ(saved().category, "Software & Subscriptions");
    EXPECT_EQ(saved().frequency, "Monthly");
    EXPECT_FALSE(saved().dueDate.has_value());

    // The kind is left at its default, Monthly Expense, to cover the other direction.
    AddRecurringModel out(services);
    out.setName("AWS");
    out.setAmount("80");
    out.setDay(0);
    EXPECT_EQ(out.day(), 1);
    ASSERT_TRUE(out.save());
    EXPECT_EQ(saved().type, TransactionType::expense);
}

TEST_F(AddRecurringModelTest, ABlankNameKeepsSaveOff) {
    sheet.setName("   ");
    // The amount is valid, so the blank name is the only thing that keeps canSave() false.
    sheet.setAmount("20");
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.save());
    EXPECT_TRUE(store().recurringItems().empty());
}

TEST_F(AddRecurringModelTest, ADoubleSaveAddsOneItem) {
    QSignalSpy done(&sheet, &AddRecurringModel::saved);
    sheet.setName("Figma");
    sheet.setAmount("15");
    ASSERT_TRUE(sheet.save());
    // The second call returns false and sends no signal, so whoever listens to saved hears of the
    // item once.
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store().recurringItems().size(), 1u);
    EXPECT_EQ(done.count(), 1);
}

TEST_F(AddRecurringModelTest, ARefusalKeepsTheSheetOpenWithTheReason) {
    QSignalSpy done(&sheet, &AddRecurringModel::saved);
    const QString tooLong(10'001, QChar('a'));
    sheet.setName(tooLong);
    sheet.setAmount("15");
    // Day 9 differs from the default 1, so the check after the refusal would notice a sheet that
    // had been reset.
    sheet.setDay(9);
    EXPECT_FALSE(sheet.save());
    // The reason is kept on the sheet as text, while the saved signal stays silent, so a listener
    // has no cue to close it.
    EXPECT_EQ(sheet.error(), "A text is longer than 10,000 characters.");
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(sheet.name(), tooLong);
    EXPECT_EQ(sheet.amount(), "15");
    EXPECT_EQ(sheet.day(), 9);
    EXPECT_TRUE(store().recurringItems().empty());
}

}  // namespace
}  // namespace vorstel::testing
