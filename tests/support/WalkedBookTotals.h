#pragma once
// The whole-book totals as a plain walk over the full active transactions, newest first, summed
// as doubles: the figures the store's kept-up sums must give to the cent, the GST/VAT the amounts
// include among them (a tax-inclusive amount's tax to the cent, when above 0). expectTotalsToTheCent
// compares the two.

#include "figures/BookFigures.h"
#include "figures/FinancialStatements.h"
#include "kit/Money.h"
#include "store/AccountingStore.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel::testing {

inline BookFigures::Totals walkedBookTotals(const AccountingStore& store) {
    const std::string code = store.currencyCode();
    BookFigures::Totals totals;
    CategoryKinds kinds;
    for (const Transaction& t : store.activeTransactions()) {
        if (!t.currencyCode.empty() && t.currencyCode != code) continue;
        const CategoryKind& kind = kinds.of(t.category);
        const double tax = t.taxInclusive && t.taxAmount && *t.taxAmount > 0 ? roundMoney(*t.taxAmount) : 0;
        if (kind.takesBackIncome(t.type == TransactionType::income)) {
            // Customer credit given back takes back income; it is never spending.
            totals.income -= t.amount;
            totals.operatingIncome -= t.amount;
            totals.incomeTax -= tax;
        } else if (t.type == TransactionType::income) {
            const bool refund = t.refundsExpense();
            if (refund) totals.refunds += t.amount;
            else totals.income += t.amount;
            if (kind.ownerContribution) {
                totals.contributions += t.amount;
            } else if (refund) {
                totals.operatingRefunds += t.amount;
                totals.refundsTax += tax;
            } else {
                totals.operatingIncome += t.amount;
                totals.incomeTax += tax;
            }
        } else {
            totals.expenses += t.amount;
            if (t.paymentSource == PaymentSource::personal) totals.personallyPaid += t.amount;
            if (kind.ownerDraw) {
                totals.draws += t.amount;
            } else {
                totals.operatingExpenses += t.amount;
                totals.expensesTax += tax;
                if (t.isTaxDeductible) {
                    totals.deductible += t.amount;
                    totals.deductibleTax += tax;
                }
            }
        }
    }
    return totals;
}

// `kept` (the store's whole-cent sums) against `walked` rounded to the cent: a walk's additions
// of doubles drift by parts of a cent.
inline void expectTotalsToTheCent(const BookFigures::Totals& kept, const BookFigures::Totals& walked,
                                  const std::string& step) {
    EXPECT_EQ(kept.income, roundMoney(walked.income)) << step;
    EXPECT_EQ(kept.refunds, roundMoney(walked.refunds)) << step;
    EXPECT_EQ(kept.contributions, roundMoney(walked.contributions)) << step;
    EXPECT_EQ(kept.operatingIncome, roundMoney(walked.operatingIncome)) << step;
    EXPECT_EQ(kept.operatingRefunds, roundMoney(walked.operatingRefunds)) << step;
    EXPECT_EQ(kept.expenses, roundMoney(walked.expenses)) << step;
    EXPECT_EQ(kept.personallyPaid, roundMoney(walked.personallyPaid)) << step;
    EXPECT_EQ(kept.draws, roundMoney(walked.draws)) << step;
    EXPECT_EQ(kept.operatingExpenses, roundMoney(walked.operatingExpenses)) << step;
    EXPECT_EQ(kept.deductible, roundMoney(walked.deductible)) << step;
    EXPECT_EQ(kept.incomeTax, roundMoney(walked.incomeTax)) << step;
    EXPECT_EQ(kept.expensesTax, roundMoney(walked.expensesTax)) << step;
    EXPECT_EQ(kept.deductibleTax, roundMoney(walked.deductibleTax)) << step;
    EXPECT_EQ(kept.refundsTax, roundMoney(walked.refundsTax)) << step;
}

}  // namespace vorstel::testing
