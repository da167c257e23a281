// The four quick statements: profit and loss and cash flow of a reporting window, the balance
// sheet now, and the trial balance of the journal.
#include "store/AccountingStore.h"

#include "engines/StockEngine.h"
#include "kit/Money.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vorstel {

namespace {

// round(part ÷ whole × 1000) ÷ 10: per cent with one decimal, halves away from zero.
double percentOneDecimal(double part, double whole) { return std::round(part / whole * 1000.0) / 10.0; }

}  // namespace

ProfitAndLossStatement AccountingStore::generateProfitAndLoss(AccountingTimeScope period) const {
    const Window window = windowOf(period);
    const std::string code = currencyCode();

    double sales = 0;
    double other = 0;
    double costOfGoods = 0;
    // Operating lines in the order their category first appears; grouped by the exact text.
    std::vector<CategoryExpenseBreakdown> lines;
    std::unordered_map<std::string, std::size_t> lineOf;
    CategoryKinds kinds;
    for (const auto& t : activeTransactions()) {
        if (!t.currencyCode.empty() && t.currencyCode != code) continue;
        if (!window.contains(t.date)) continue;
        const CategoryKind& kind = kinds.of(t.category);
        const bool income = t.type == TransactionType::income;
        // Owner money in and out is not trading.
        if (income ? kind.ownerContribution : kind.ownerDraw) continue;
        if (income) {
            (kind.sales ? sales : other) += t.amount;
        } else if (kind.costOfGoods) {
            costOfGoods += t.amount;
        } else {
            auto [at, added] = lineOf.try_emplace(t.category, lines.size());
            if (added) lines.push_back({t.category, 0, 0});
            lines[at->second].amount += t.amount;
        }
    }

    ProfitAndLossStatement statement;
    statement.periodName = std::string(rawValue(period));
    statement.salesRevenue = roundMoney(sales);
    statement.otherRevenue = roundMoney(other);
    statement.totalRevenue = roundMoney(statement.salesRevenue + statement.otherRevenue);
    statement.cogs = roundMoney(costOfGoods);
    statement.grossProfit = roundMoney(statement.totalRevenue - statement.cogs);
    statement.grossMarginPercentage =
        statement.totalRevenue > 0 ? percentOneDecimal(statement.grossProfit, statement.totalRevenue) : 0.0;

    double operating = 0;
    for (auto& line : lines) {
        line.amount = roundMoney(line.amount);
        operating += line.amount;
    }
    statement.totalOperatingExpenses = roundMoney(operating);
    for (auto& line : lines)
        line.percentageOfTotal = statement.totalOperatingExpenses > 0
                                     ? percentOneDecimal(line.amount, statement.totalOperatingExpenses)
                                     : 0.0;
    std::stable_sort(lines.begin(), lines.end(), [](const CategoryExpenseBreakdown& a, const CategoryExpenseBreakdown& b) {
        return a.amount > b.amount;
    });
    statement.operatingExpenses = std::move(lines);
    statement.netProfit = roundMoney(statement.grossProfit - statement.totalOperatingExpenses);
    return statement;
}

CashFlowStatement AccountingStore::generateCashFlow(AccountingTimeScope period) const {
    const ProfitAndLossStatement pl = generateProfitAndLoss(period);
    CashFlowStatement flow;
    flow.periodName = std::string(rawValue(period));
    flow.cashFromOperations = pl.totalRevenue;
    flow.cashPaidForInventory = pl.cogs;
    flow.cashPaidForExpenses = pl.totalOperatingExpenses;
    flow.netCashChange = roundMoney(flow.cashFromOperations - (flow.cashPaidForInventory + flow.cashPaidForExpenses));
    return flow;
}

BalanceSheetStatement AccountingStore::generateBalanceSheet() const {
    const Date now = services_.clock.now();
    const BookTotals totals = bookTotals();
    const auto& openingBalance = currentBusiness().openingBalance;
    const double opening = openingBalance && *openingBalance > 0 ? *openingBalance : 0.0;
    const double personallyPaid = roundMoney(totals.personallyPaid);

    BalanceSheetStatement sheet;
    sheet.asOfDate = now;
    // Cash as the transactions and the owner's opening balance leave it, overdrawn or not.
    sheet.cashAndBank = roundMoney(opening + personallyPaid + totals.totalIncome() - totals.totalExpenses());
    sheet.accountsReceivable = totalMoneyOwed();
    sheet.inventoryAsset = StockEngine::calculateTotalInventoryValuation(stockItems());
    sheet.taxReceivable = roundMoney(roundMoney(totals.deductible) * currentTaxRate());
    sheet.totalAssets =
        roundMoney(sheet.cashAndBank + sheet.accountsReceivable + sheet.inventoryAsset + sheet.taxReceivable);

    sheet.accountsPayable = upcomingBills(30, now);
    sheet.taxPayable = taxReserveFrom(totals);
    sheet.accruedExpenses = 0;
    sheet.totalLiabilities = roundMoney(sheet.accountsPayable + sheet.taxPayable);

    // Equity is worked out from the owner's money and the profit, not as what is left over, so
    // the two sides are an honest check on each other. Expenses paid from personal funds are
    // money the owner put in.
    sheet.ownersEquity =
        roundMoney(opening + roundMoney(totals.contributions) + personallyPaid - roundMoney(totals.draws));
    sheet.retainedEarnings = totals.netProfit();
    sheet.totalEquity = roundMoney(sheet.ownersEquity + sheet.retainedEarnings);
    sheet.totalLiabilitiesAndEquity = roundMoney(sheet.totalLiabilities + sheet.totalEquity);
    // Compared in whole cents, so float noise can neither hide nor invent a one-cent gap.
    sheet.isBalanced = std::llround(sheet.totalAssets * 100) == std::llround(sheet.totalLiabilitiesAndEquity * 100);
    return sheet;
}

std::map<std::string, TrialBalanceAccountSummary> AccountingStore::computeTrialBalanceFromLedger() const {
    std::map<std::string, TrialBalanceAccountSummary> accounts;
    // Reversals and the entries they reverse are both walked, so they cancel.
    for (const auto& entry : journalEntries()) {
        for (const auto& posting : entry.postings) {
            auto& line = accounts[posting.accountId];
            if (posting.direction == BalanceDirection::debit) line.totalDebits += posting.amount;
            else line.totalCredits += posting.amount;
            line.accountName = posting.accountName;
        }
    }
    for (auto& [id, line] : accounts) {
        line.accountId = id;
        line.totalDebits = roundMoney(line.totalDebits);
        line.totalCredits = roundMoney(line.totalCredits);
        line.netBalance = roundMoney(line.totalDebits - line.totalCredits);
    }
    return accounts;
}

}  // namespace vorstel
