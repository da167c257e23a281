// The business's opening balance is cash the books hold from their start: the journal carries it,
// so the balance sheet's Cash & Bank and the cash every other screen shows are one figure, through
// setting, changing, clearing and a closed period.
#include "StoreFixture.h"

#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class OpeningBalanceTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        finishSaves();
        Transaction sale = expense("J Smith", 1200, day(-27));
        sale.type = TransactionType::income;
        sale.category = "Sales";
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(sale));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Bunnings", 84.5, day(-28))));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("ATO", 2063.45, day(-10))));
    }

    std::int64_t journalCash() const {
        return toCents(QuickStatements(*store).computeTrialBalanceFromLedger().at("1010").netBalance).value();
    }
    std::int64_t shownCash() const { return toCents(BookFigures(*store).currentBusinessCashPosition().cash).value(); }
    StoreResult setOpening(std::optional<double> balance) {
        FinancialSettingsChange change;
        change.openingBalance = balance;
        change.clearOpeningBalance = !balance;
        return SettingsOperations(*store).updateFinancialSettings(change);
    }
    std::vector<JournalEntry> openingEntries() const {
        std::vector<JournalEntry> found;
        for (const JournalEntry& entry : store->journalEntries())
            if (entry.memo == SettingsOperations::kOpeningBalanceMemo) found.push_back(entry);
        return found;
    }

    std::unique_ptr<AccountingStore> store;
};

TEST_F(OpeningBalanceTest, TheJournalsCashFollowsTheOpeningBalanceThroughEveryChange) {
    ASSERT_EQ(journalCash(), -94795);
    ASSERT_EQ(shownCash(), -94795);

    const struct {
        std::optional<double> balance;
        std::int64_t cash;
        std::size_t entries;
    } steps[] = {
        {2000, 105205, 1},     // set: the statement's cash before its first row
        {2000, 105205, 1},     // the same again posts nothing
        {2500.25, 155230, 2},  // raised: the difference
        {0, -94795, 3},        // 0 counts as none: all of it goes back out
        {std::nullopt, -94795, 3},
        {-50, -94795, 3},  // below 0 counts as none too, as the cash position reads it
        {300, -64795, 4},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(setOpening(step.balance)) << (step.balance ? *step.balance : -1);
        EXPECT_EQ(journalCash(), step.cash) << (step.balance ? *step.balance : -1);
        EXPECT_EQ(shownCash(), step.cash) << "the balance sheet and the cash figure part";
        EXPECT_EQ(openingEntries().size(), step.entries);
    }
    // Each is dated the day before the books' first entry, and balances against Owner's Equity.
    for (const JournalEntry& entry : openingEntries()) {
        EXPECT_EQ(entry.date, store->calendar().addingDays(store->calendar().startOfDay(day(-28)), -1));
        ASSERT_EQ(entry.postings.size(), 2u);
        EXPECT_EQ(entry.postings[1].accountId(), "3010");
        EXPECT_NE(entry.postings[0].direction, entry.postings[1].direction);
    }
    finishSaves();
    EXPECT_EQ(storedJournal().size(), store->journalEntries().size()) << "each was written to the books file";
}

TEST_F(OpeningBalanceTest, InAClosedPeriodTheOpeningBalanceLandsOnTheFirstOpenDay) {
    BookExtras extras = store->extras();
    extras.lockedThrough = day(-5);
    StoreTestAccess{*store}.setExtras(extras);
    ASSERT_TRUE(setOpening(2000));
    ASSERT_EQ(openingEntries().size(), 1u);
    EXPECT_FALSE(store->isLocked(openingEntries().front().date));
    EXPECT_EQ(journalCash(), shownCash());
}

TEST_F(OpeningBalanceTest, OtherSettingsPostNothingAndARefusedWriteChangesNothing) {
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "Fuel"));
    EXPECT_TRUE(openingEntries().empty());

    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    const StoreResult refused = setOpening(2000);
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(store->currentBusiness().openingBalance.has_value()) << "the profile kept its balance";
    EXPECT_TRUE(openingEntries().empty());
    EXPECT_EQ(journalCash(), shownCash());
}

}  // namespace
}  // namespace vorstel::testing
