#include "FiguresFixture.h"
#include "figures/MonthFigures.h"
#include "figures/QuickStatements.h"
#include "support/StoreTestAccess.h"

#include <vector>

namespace vorstel::testing {
namespace {

// The clock stands on 9 May 2026 (UTC, the fixture's zone): month 0 is May, 1 April, 7 October 2025.
class MonthFiguresTest : public FiguresFixture {
protected:
    MonthFiguresTest() { setNow(at(2026, 5, 9, 6, 13, 20)); }

    void books(std::vector<Transaction> transactions) {
        StoreTestAccess{*store}.setTransactions(std::move(transactions));
    }
    MonthFigures figures() const { return MonthFigures(*store); }
};

TEST_F(MonthFiguresTest, EmptyBooksGiveZerosAndACountOfSixGivesSixMonths) {
    EXPECT_EQ(figures().monthIncome(0), 0);
    EXPECT_EQ(figures().monthTaxSetAside(0), 0);
    EXPECT_EQ(figures().monthProfits(6), std::vector<double>(6, 0.0));
    EXPECT_TRUE(figures().monthProfits(0).empty());
    EXPECT_TRUE(figures().monthProfits(-2).empty());
}

TEST_F(MonthFiguresTest, ALossSetsNothingAsideAndAProfitSetsAsideByTheBooksRate) {
    books({income(1000, "Sales", at(2026, 5, 2)), spend(1250, "Rent", at(2026, 5, 3))});
    EXPECT_EQ(figures().monthProfit(0), -250);
    EXPECT_EQ(figures().monthTaxSetAside(0), 0);

    books({income(1000, "Sales", at(2026, 5, 2))});
    struct Case {
        const char* name;
        AppUsageMode mode;
        std::optional<double> rate;
        double expected;
    };
    for (const Case& c : {Case{"business, no rate", AppUsageMode::business, std::nullopt, 200},
                          Case{"business at 0.3", AppUsageMode::business, 0.3, 300},
                          Case{"personal, no rate", AppUsageMode::personal, std::nullopt, 0}}) {
        changeBusiness([&](Business& b) {
            b.usageMode = c.mode;
            b.incomeTaxReserveRate = c.rate;
        });
        // A transaction of no particular use counts in either.
        EXPECT_EQ(figures().monthProfit(0), 1000) << c.name;
        EXPECT_EQ(figures().monthTaxSetAside(0), c.expected) << c.name;
    }
}

// Money in and out are as they moved; the net profit, the series the Overview draws and the tax set
// aside leave out the GST that is the tax office's, as the profit and loss does.
TEST_F(MonthFiguresTest, TheNetProfitAndTheTaxSetAsideLeaveOutTheGST) {
    Transaction sale = income(1100, "Sales", at(2026, 5, 2));
    sale.taxAmount = 100;
    Transaction paper = spend(330, "Supplies", at(2026, 5, 3));
    paper.taxAmount = 30;
    books({sale, paper, income(220, "Sales", at(2026, 4, 20))});
    EXPECT_EQ(figures().monthIncome(0), 1100);
    EXPECT_EQ(figures().monthExpenses(0), 330);
    EXPECT_EQ(figures().monthProfit(0), 770);
    EXPECT_EQ(figures().monthNetProfit(0), 700);
    EXPECT_EQ(figures().monthNetProfit(0),
              QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit);
    EXPECT_EQ(figures().monthNetProfits(3), (std::vector<double>{700, 220, 0}));
    EXPECT_TRUE(figures().monthNetProfits(0).empty());
    EXPECT_EQ(figures().monthTaxSetAside(0), 140) << "20 % of 700, not of 770";
}

// The months' net profit is the profit and loss statement's: the sales tax collected is the tax
// office's, and in the United States the tax paid on purchases stays part of their cost. Money in
// and out, and what is kept, are as the money moved.
TEST_F(MonthFiguresTest, TheMonthsNetProfitLeavesOutTheTaxCollectedAsTheProfitAndLossDoes) {
    changeBusiness([](Business& b) {
        b.country = "United States";
        b.customTaxRate = 0.0825;
    });
    Transaction sale = income(412.50, "Sales", at(2026, 5, 3));
    sale.taxAmount = 31.44;
    sale.taxRate = 0.0825;
    sale.taxInclusive = true;
    Transaction parts = spend(404.60, "Supplies", at(2026, 5, 5));
    parts.taxAmount = 30.84;
    parts.taxRate = 0.0825;
    parts.taxInclusive = true;
    books({sale, parts});
    EXPECT_EQ(figures().monthIncome(0), 412.50);
    EXPECT_EQ(figures().monthExpenses(0), 404.60);
    EXPECT_EQ(figures().monthProfit(0), 7.90) << "money in less money out";
    EXPECT_EQ(figures().monthNetProfits(2), (std::vector<double>{-23.54, 0})) << "412.50 − 31.44 collected − 404.60";
    EXPECT_EQ(figures().monthNetProfits(1).front(),
              QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit);
    EXPECT_TRUE(figures().monthNetProfits(0).empty());
}

// Mended: the month's figures counted the refund as income while the series took it off spending.
TEST_F(MonthFiguresTest, ARefundLowersExpensesInTheMonthFiguresAsInTheSeries) {
    books({spend(100, "Supplies", at(2026, 5, 2)), income(40, "Refund: Supplies", at(2026, 5, 3))});
    EXPECT_EQ(figures().monthExpenses(0), 60);
    EXPECT_EQ(figures().monthIncome(0), 0);
    EXPECT_EQ(figures().monthProfit(0), -60);
    EXPECT_EQ(figures().monthProfits(1), std::vector<double>{-60});
}

TEST_F(MonthFiguresTest, EachTransactionCountsInItsOwnMonthAndOnlyLedgerTransactionsCount) {
    Transaction deleted = income(900, "Sales", at(2026, 5, 4));
    deleted.isDeleted = true;
    Transaction personal = income(800, "Sales", at(2026, 5, 4));
    personal.usageMode = AppUsageMode::personal;
    Transaction euros = income(700, "Sales", at(2026, 5, 4));
    euros.currencyCode = "EUR";
    books({
        income(10, "Sales", at(2026, 5, 1)),           // the first instant of May
        income(20, "Sales", at(2026, 4, 30, 23, 59)),  // the last minute of April
        spend(5, "Supplies", at(2026, 3, 15)),         // two months back
        income(70, "Sales", at(2025, 10, 20)),         // seven months back: outside a series of six
        income(3000, "Owner Contribution", at(2026, 5, 5)),
        spend(400, "Owner Draw", at(2026, 5, 6)),
        deleted,
        personal,
        euros,
    });
    EXPECT_EQ(figures().monthProfits(6), (std::vector<double>{10, 20, -5, 0, 0, 0}));
    EXPECT_EQ(figures().monthIncome(7), 70);
    EXPECT_EQ(figures().monthProfits(8).back(), 70);
    EXPECT_EQ(figures().monthIncome(0), 10) << "owner money, deleted, other-use and foreign entries count nowhere";
    EXPECT_EQ(figures().monthExpenses(0), 0);
    EXPECT_EQ(figures().monthLabel(2), at(2026, 3, 1));
    EXPECT_EQ(figures().monthLabel(-1), at(2026, 6, 1)) << "a negative count names a future month";
}

}  // namespace
}  // namespace vorstel::testing
