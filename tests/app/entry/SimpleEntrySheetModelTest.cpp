// The plain "New Entry" sheet over in-memory books: the amount rule, the custom category, the
// write-off switch by direction, one entry however often "Done" is pressed, and a refusal.
#include "app/books/BooksFixture.h"

#include "entry/SimpleEntrySheetModel.h"

#include <QSignalSpy>

#include <algorithm>

namespace vorstel::testing {
namespace {

// Takes a sheet started as "Outflow" through typing, saving and refusal, and reads the result from
// the model, the store and the learnt categories. A sheet needs its services and then start with a
// direction, which picks the first category. One sheet records one entry: after a successful save
// it refuses another, so tests that save several entries build a new model for each. A refused
// save leaves it usable.
class SimpleEntrySheetModelTest : public BooksFixture {
protected:
    SimpleEntrySheetModelTest() {
        sheet.setServices(&services);
        sheet.start("Outflow");
    }
    const Transaction& newest() { return store().transactions().front(); }
    // Counts how often the name stands in the active list, not how many entries used it, so a
    // result of 1 also rules out a duplicate.
    int uses(const char* category, TransactionType type) {
        const auto active = services.learning().getActiveCategories(type);
        return int(std::count(active.begin(), active.end(), category));
    }

    SimpleEntrySheetModel sheet;
};

TEST_F(SimpleEntrySheetModelTest, OpensOnSoftwareOrSalesAndAmountsReadTrimmedInCentsNeverADecimalCommaAsThousands) {
    EXPECT_EQ(sheet.category(), "Software");
    EXPECT_TRUE(sheet.categoryOptions().contains("Software")) << "the picker shows the chosen name";
    sheet.setTitle("Adobe");
    struct Case {
        const char* typed;
        std::optional<double> value;
    };
    // Spaces around the number are dropped, but one inside it is refused: " 12 " reads as 12, "12
    // 50" as nothing. "12,5" is refused rather than read as 125, and 0.004 is refused because it
    // comes to 0 cents.
    for (const Case& c :
         {Case{"1,234.50", 1234.5}, Case{" 12 ", 12.0}, Case{"12,5", std::nullopt}, Case{"$12", std::nullopt},
          Case{"12 50", std::nullopt}, Case{"", std::nullopt}, Case{"0.004", std::nullopt}, Case{"inf", std::nullopt},
          Case{"nan", std::nullopt}, Case{"1e309", std::nullopt}, Case{"20000000", std::nullopt}}) {
        sheet.setAmount(c.typed);
        EXPECT_EQ(sheet.value(), c.value) << c.typed;
        EXPECT_EQ(sheet.canSave(), c.value.has_value()) << c.typed;
        // The problem text stays empty for a usable amount and for an empty field.
        EXPECT_EQ(sheet.amountProblem().isEmpty(), c.value.has_value() || std::string_view(c.typed).empty()) << c.typed;
    }
    SimpleEntrySheetModel income;
    income.setServices(&services);
    income.start("Inflow");
    EXPECT_EQ(income.category(), "Sales");
    EXPECT_EQ(income.customCategoryTitle(), "Custom Column (e.g. Sponsorship)");
}

TEST_F(SimpleEntrySheetModelTest, OtherWithACustomTextSavesItCapitalisedAndCountsOneUse) {
    struct Case {
        const char* custom;
        const char* saved;
        int counted;
    };
    // The custom text is trimmed and each word capitalised before it replaces "Other". Left empty,
    // or typed as "other", it leaves the entry under "Other".
    for (const Case& c :
         {Case{" car insurance ", "Car Insurance", 1}, Case{"", "Other", 0}, Case{"other", "Other", 0}}) {
        SimpleEntrySheetModel entry;
        entry.setServices(&services);
        entry.start("Outflow");
        entry.setTitle("Policy");
        entry.setAmount("80");
        entry.setCategory("Other");
        EXPECT_TRUE(entry.showCustomCategory());
        EXPECT_EQ(entry.customCategoryTitle(), "Custom Column (e.g. Insurance)");
        entry.setCustomCategory(c.custom);
        ASSERT_TRUE(entry.save()) << c.custom;
        processEvents();
        EXPECT_EQ(newest().category, c.saved);
        // Exact equality needs the fixture's clock to stand still between the save and this check.
        EXPECT_EQ(newest().date, clock->now()) << "dated at the save";
        EXPECT_EQ(newest().source, TransactionSource::manual);
    }
    EXPECT_EQ(uses("Car Insurance", TransactionType::expense), 1);
}

TEST_F(SimpleEntrySheetModelTest, TheWriteOffCountsForMoneyOutOnlyAndADirectionChangeTakesItsFirstCategory) {
    sheet.setTitle("Client lunch");
    sheet.setAmount("60");
    EXPECT_TRUE(sheet.showDeductible());
    EXPECT_TRUE(sheet.deductible());
    // The write-off is still on when the direction changes and is not switched off by hand, so the
    // entry saved below is free of it only because of its direction.
    sheet.setDirection("Inflow");
    EXPECT_FALSE(sheet.showDeductible());
    EXPECT_EQ(sheet.category(), "Sales") << "the first active category of money in";
    EXPECT_EQ(sheet.title(), "Client lunch") << "typed texts stay";
    ASSERT_TRUE(sheet.save());
    processEvents();
    EXPECT_EQ(newest().type, TransactionType::income);
    EXPECT_FALSE(newest().isTaxDeductible) << "the hidden switch does not count for money in";

    SimpleEntrySheetModel out;
    out.setServices(&services);
    out.start("Outflow");
    out.setTitle("Uber");
    out.setAmount("23.40");
    // For money out the switch does count: turned off, it must reach the stored entry.
    out.setDeductible(false);
    ASSERT_TRUE(out.save());
    processEvents();
    EXPECT_FALSE(newest().isTaxDeductible);
}

TEST_F(SimpleEntrySheetModelTest, ASecondDoneAddsNothing) {
    sheet.setTitle("Adobe");
    sheet.setAmount("30");
    QSignalSpy closing(&sheet, &SimpleEntrySheetModel::closeRequested);
    const auto entries = store().transactions().size();
    ASSERT_TRUE(sheet.save());
    // No events run between the two saves, so the second has to be refused by something the first
    // set directly, not by an update still waiting in the queue.
    EXPECT_FALSE(sheet.save());
    processEvents();
    EXPECT_EQ(store().transactions().size(), entries + 1);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(sheet.canSave());
}

TEST_F(SimpleEntrySheetModelTest, ARefusedEntryKeepsTheSheetOpenAndDoneUsable) {
    // This sheet dates its entry at the save, so the closed period has to reach the fixture's own
    // day, 13 December, for the entry to be refused.
    closeThrough(sydney(13));
    sheet.setTitle("Adobe");
    sheet.setAmount("30");
    QSignalSpy closing(&sheet, &SimpleEntrySheetModel::closeRequested);
    const auto entries = store().transactions().size();
    EXPECT_FALSE(sheet.save());
    processEvents();
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(store().transactions().size(), entries);
    EXPECT_EQ(sheet.saveError(), "That date is in a closed period. Nothing was saved.");
    EXPECT_EQ(sheet.title(), "Adobe");
    // The block on a second save must be set only once an entry is recorded; set earlier, it would
    // leave this sheet stuck after a refusal.
    EXPECT_TRUE(sheet.canSave()) << "nothing was recorded, so Done may be pressed again";
}

}  // namespace
}  // namespace vorstel::testing
