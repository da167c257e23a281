/*
 * Checks the cash, tax reserve and safe-to-spend answers on small books, among them empty ones, a
 * loss, archived accounts and an unmatched statement line. The tests change the business or the
 * store and then ask tools() for the figures. Cash comes from the accounts once the books hold
 * any, and from the opening balance and transactions otherwise, which several expected values rest
 * on. Some answers are also held against BookFigures, so that the tools and the books' own figures
 * cannot drift apart.
 */
#include "FinancialToolsFixture.h"
#include "figures/BookFigures.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

class FinancialToolsTest : public FinancialToolsFixture {
protected:
    // An archived account stays in the list given to the store but is left out of both the count
    // and the cash.
    static FinancialAccount account(double balance, bool archived) {
        FinancialAccount a;
        a.id = Uuid::random();
        a.name = "Everyday";
        a.balance = balance;
        a.currency = "AUD";
        if (archived) a.archivedAt = Date::fromReferenceSeconds(700'000'000);
        return a;
    }
};

TEST_F(FinancialToolsTest, EmptyBusinessBooksGiveZerosMarkedEstimated) {
    auto t = tools();
    const auto cash = t.getCurrentCash();
    EXPECT_EQ(cash, (BusinessCashPositionResult{0, CashProvenanceSource::calculatedFromLedger, false, true, 0, "$0"}));

    const auto tax = t.getTaxReserve();
    // The test sets neither a rate nor a country, so 20 % and Australia are what these books start
    // with.
    EXPECT_EQ(tax, (TaxReserveResult{0, 0, 0.2, "Australia", 0, true, "$0"}));

    const auto safe = t.getSafeToSpend(30);
    EXPECT_DOUBLE_EQ(safe.estimatedSafeToSpend, 0);
    EXPECT_TRUE(safe.isEstimated);
}

TEST_F(FinancialToolsTest, PersonalBooksWithoutARateReserveNothing) {
    editBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    // At the 20 % that the empty business books showed, this income would hold back 600. In
    // personal mode it holds back nothing.
    add("Salary", 3000, Type::income, "Salary", daysFromNow(-2));
    const auto tax = tools().getTaxReserve();
    EXPECT_DOUBLE_EQ(tax.taxRate, 0);
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, 0);
}

TEST_F(FinancialToolsTest, TaxableProfitIsTheBaseTheReserveIsTakenFrom) {
    editBusiness([](Business& b) { b.incomeTaxReserveRate = 0.25; });
    add("Client", 700, Type::income, "Sales", daysFromNow(-3));
    add("Owner", 300, Type::income, "Owner Contribution", daysFromNow(-3));
    add("Printer", 200, Type::expense, "Supplies", daysFromNow(-3), /*deductible=*/true);

    const auto tax = tools().getTaxReserve();
    // Owner money is not profit: 1,000 in, 300 of it the owner's, 200 deductible. Income less
    // deductibles alone (800) would disagree with the reserve taken.
    EXPECT_DOUBLE_EQ(tax.taxableProfit, 500);
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, 125);
    // Comes out even because 500 x 0.25 needs no rounding. With a base such as 333.33 the reserve
    // is rounded to the cent and the product matches only nearly.
    EXPECT_DOUBLE_EQ(tax.taxableProfit * tax.taxRate, tax.taxReserveAmount);
    EXPECT_DOUBLE_EQ(tax.totalDeductibles, 200);
    // The reserve is read in three places, here, in the books' figures and within safe to spend,
    // and all must give the same 125.
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, BookFigures(*store).taxReserved());
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, tools().getSafeToSpend(30).taxReserveAmount);
}

TEST_F(FinancialToolsTest, LossOrUnevenBaseRoundsTheReserveAndNeverGoesNegative) {
    add("Client", 100, Type::income, "Sales", daysFromNow(-1));
    // 100 - 300 is a loss of 200. The base stops at 0, so a loss does not turn into a negative
    // reserve.
    add("Rent", 300, Type::expense, "Rent", daysFromNow(-1), true);
    auto tax = tools().getTaxReserve();
    EXPECT_DOUBLE_EQ(tax.taxableProfit, 0);
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, 0);

    // Income is now 633.33, less 300 deductible. 20 % of 333.33 is 66.666, kept as 66.67 and shown
    // in whole dollars.
    add("Big client", 533.33, Type::income, "Sales", daysFromNow(-1));  // base 333.33 at 20 %
    tax = tools().getTaxReserve();
    EXPECT_DOUBLE_EQ(tax.taxableProfit, 333.33);
    EXPECT_DOUBLE_EQ(tax.taxReserveAmount, 66.67);
    EXPECT_EQ(tax.formattedReserve, "$67");
}

TEST_F(FinancialToolsTest, TaxSystemFollowsTheBusinessCountry) {
    // A short form, a full name and lower case are all recognised, and an unknown country falls
    // back to Australia.
    const struct {
        const char* country;
        const char* system;
    } cases[] = {{"UK", "United Kingdom"}, {"Nepal", "Nepal"}, {"usa", "United States"}, {"Narnia", "Australia"}};
    for (const auto& c : cases) {
        editBusiness([&](Business& b) { b.country = c.country; });
        EXPECT_EQ(tools().getTaxReserve().taxSystem, c.system) << c.country;
    }
}

// Mended: with every account archived the assistant answered from the transactions while the
// overview and the balance sheet said the books' accounts held nothing.
TEST_F(FinancialToolsTest, ArchivedAccountsAreNotCountedAndTheCashIsTheStoresOwn) {
    add("Client", 500, Type::income, "Sales", daysFromNow(-1));
    StoreTestAccess{*store}.setFinancialAccounts({account(1000, true)});
    // Counted from the transactions, the cash would be 250 + 500 = 750. An account on the books,
    // even an archived one, keeps both amounts out.
    editBusiness([](Business& b) { b.openingBalance = 250; });
    auto cash = tools().getCurrentCash();
    EXPECT_EQ(cash.activeAccountsCount, 0);
    EXPECT_DOUBLE_EQ(cash.totalCash, 0);
    EXPECT_DOUBLE_EQ(cash.totalCash, BookFigures(*store).currentBusinessCashPosition().cash);
    EXPECT_EQ(cash.provenance, CashProvenanceSource::reconciledBankAccounts);
    EXPECT_FALSE(cash.isEstimated);

    // An overdrawn account keeps its minus, as cash has no floor at 0. With no statement lines to
    // match, the cash counts as reconciled.
    StoreTestAccess{*store}.setFinancialAccounts({account(1000, true), account(-1234, false)});
    cash = tools().getCurrentCash();
    EXPECT_EQ(cash.activeAccountsCount, 1);
    EXPECT_DOUBLE_EQ(cash.totalCash, -1234);
    EXPECT_EQ(cash.provenance, CashProvenanceSource::reconciledBankAccounts);
    EXPECT_TRUE(cash.isReconciled);
    EXPECT_EQ(cash.formattedCash, "-$1,234");
}

TEST_F(FinancialToolsTest, OneUnmatchedStatementLineMeansNotReconciled) {
    const auto everyday = account(12345.6, false);
    StoreTestAccess{*store}.setFinancialAccounts({everyday});
    // Tied to the active account and left unmatched, which alone is enough to turn isReconciled
    // off.
    ReconciliationItem line;
    line.id = Uuid::random();
    line.financialAccountId = everyday.id;
    line.date = daysFromNow(-1);
    line.amount = 10;
    line.state = ReconciliationState::unmatched;
    StoreTestAccess{*store}.setReconciliationItems({line});
    const auto cash = tools().getCurrentCash();
    EXPECT_FALSE(cash.isReconciled);
    EXPECT_EQ(cash.formattedCash, "$12,346");
}

TEST_F(FinancialToolsTest, SafeToSpendPassesAnyHorizonThrough) {
    // The horizon comes back just as it was asked for, neither clamped nor replaced by a default,
    // even at 0 and below.
    for (int horizon : {0, -5, 30, 4000}) EXPECT_EQ(tools().getSafeToSpend(horizon).upcomingBillsHorizonDays, horizon);
}

}  // namespace
}  // namespace vorstel::testing
