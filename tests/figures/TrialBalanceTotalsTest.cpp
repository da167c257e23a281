// The trial balance and the balance sheet's journal figures read from the running totals give the
// figures of a plain walk over the journal: on large journals whose double sums drift, and on
// journals the totals cannot hold exactly (parts of a cent, sums past 64 bits), where they walk.
#include "FiguresFixture.h"

#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "support/StoreTestAccess.h"
#include "support/WalkedTrialBalance.h"

#include <random>

namespace vorstel::testing {
namespace {

class TrialBalanceTotalsTest : public FiguresFixture {
protected:
    static JournalEntry entryOf(std::vector<JournalPosting> postings) {
        return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, Date{}, "memo", std::move(postings),
                            std::nullopt, false);
    }
    static JournalPosting posting(std::string account, BalanceDirection direction, double amount) {
        return JournalPosting(Uuid::random(), account, "Account " + account, direction, amount, "AUD");
    }
    static JournalEntry pair(std::string debitAccount, std::string creditAccount, double amount) {
        return entryOf({posting(std::move(debitAccount), BalanceDirection::debit, amount),
                        posting(std::move(creditAccount), BalanceDirection::credit, amount)});
    }
};

TEST_F(TrialBalanceTotalsTest, WholeCentsGiveTheFiguresOfTheRoundedDoubleSums) {
    // 100,000 entries of amounts whose binary sums drift: tenths, sevenths of a dollar, single
    // cents and large figures, on accounts shared by many entries.
    std::mt19937 rng(7);
    const std::vector<double> amounts{0.1, 0.07, 0.01, 0.3, 19.99, 1234567.89, 0.05};
    const std::vector<std::string> accounts{"1010", "1030", "2020", "4010", "6010", "6020"};
    std::vector<JournalEntry> journal;
    journal.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        journal.push_back(pair(accounts[rng() % accounts.size()], accounts[rng() % accounts.size()],
                               amounts[rng() % amounts.size()]));
    StoreTestAccess{*store}.setJournalEntries(std::move(journal));
    ASSERT_TRUE(store->journalTotals().exact());

    const auto trial = QuickStatements(*store).computeTrialBalanceFromLedger();
    EXPECT_EQ(trial, walkedTrialBalance(store->journalEntries()));
    EXPECT_NE(trial.at("6010").totalDebits, 0);

    const auto sheet = QuickStatements(*store).generateBalanceSheet();
    EXPECT_EQ(sheet.taxReceivable, roundMoney(trial.at("1030").totalDebits - trial.at("1030").totalCredits));
    EXPECT_TRUE(sheet.isBalanced);
}

TEST_F(TrialBalanceTotalsTest, JournalsTheTotalsCannotHoldAreWalked) {
    JournalEntry fraction = pair("1030", "4010", 250);
    fraction.postings[0].amount = 250.004;  // as a decoded document may hold it
    const JournalEntry largest = pair("1010", "4010", fromCents(kLargestExactCents));
    const struct {
        const char* label;
        std::vector<JournalEntry> journal;
        double taxReceivable;
        bool balanced;
    } cases[] = {
        {"a part of a cent", {fraction, pair("1030", "4010", 0.01)}, 250.01, true},
        {"sums past 64 bits", std::vector<JournalEntry>(1030, largest), 0, true},
    };
    for (const auto& c : cases) {
        StoreTestAccess{*store}.setJournalEntries(c.journal);
        ASSERT_FALSE(store->journalTotals().exact()) << c.label;
        EXPECT_EQ(QuickStatements(*store).computeTrialBalanceFromLedger(), walkedTrialBalance(store->journalEntries()))
            << c.label;
        const auto sheet = QuickStatements(*store).generateBalanceSheet();
        EXPECT_EQ(sheet.taxReceivable, c.taxReceivable) << c.label;
        EXPECT_EQ(sheet.isBalanced, c.balanced) << c.label;
    }
}

}  // namespace
}  // namespace vorstel::testing
