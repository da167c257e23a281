// The four quick statements: profit and loss and cash flow of a reporting window, the balance
// sheet now, and the trial balance of the journal.
#include "figures/QuickStatements.h"

#include "engines/StockEngine.h"
#include "figures/BookFigures.h"
#include "figures/InvoicePaymentTax.h"
#include "figures/PeriodFigures.h"
#include "figures/ReportingWindow.h"
#include "figures/TradingEntries.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace vorstel {

namespace {

// round(part ÷ whole × 1000) ÷ 10: per cent with one decimal, halves away from zero.
double percentOneDecimal(double part, double whole) { return std::round(part / whole * 1000.0) / 10.0; }

}  // namespace

ReportingWindow QuickStatements::windowOf(AccountingTimeScope period) const {
    return ReportingWindow::of(period, books_.clock().now(), books_.calendar());
}

ProfitAndLossStatement QuickStatements::generateProfitAndLoss(AccountingTimeScope period) const {
    ProfitAndLossStatement statement = profitAndLoss(windowOf(period), TaxOfficeShare::of(books_));
    statement.periodName = std::string(rawValue(period));
    return statement;
}

ProfitAndLossStatement QuickStatements::generateProfitAndLoss(const ReportingWindow& window) const {
    return profitAndLoss(window, TaxOfficeShare::of(books_));
}

ProfitAndLossStatement QuickStatements::profitAndLoss(const ReportingWindow& window,
                                                      const TaxOfficeShare& share) const {
    const CompactTransactions& records = books_.activeRecords();

    double sales = 0;
    double other = 0;
    double costOfGoods = 0;
    // Operating lines by category text, in the order of the texts. Owner money in and out is not
    // trading (forEachTradingSum).
    struct Line {
        double amount = 0;
        std::int64_t count = 0;  // of the window's records: a category none is left in has no line
    };
    // A refund is not revenue: it lowers the line of the category it gives money back to.
    std::map<std::uint32_t, Line> operatingByNumber;
    std::map<std::uint32_t, Line> refundsByNumber;
    CategoryKindsByNumber kinds(records);
    forEachTradingSum(books_, window, [&](const CompactSum& sum, double gross) {
        const CategoryKind& kind = kinds.of(sum.category);
        const double amount =
            share.ownPart(sum.isIncome(), sum.has(CompactTransaction::refundsExpense), gross, sum.taxAmount());
        if (sum.isIncome() && sum.has(CompactTransaction::refundsExpense)) {
            Line& line = refundsByNumber[sum.category];
            line.amount += amount;
            line.count += sum.count;
        } else if (sum.isIncome()) {
            (kind.sales ? sales : other) += amount;
        } else if (kind.costOfGoods) {
            costOfGoods += amount;
        } else {
            Line& line = operatingByNumber[sum.category];
            line.amount += amount;
            line.count += sum.count;
        }
    });
    // A payment received against an invoice gives up its share of the invoice's tax, which its
    // income transaction does not hold.
    if (share.onSales) {
        CategoryKinds paymentKinds;
        InvoicePaymentTax(books_).forEachPayment([&](const Transaction& income, std::int64_t tax) {
            if (!window.contains(income.date) || !paymentKinds.isTrading(income) || income.refundsExpense()) return;
            (paymentKinds.of(income.category.str()).sales ? sales : other) -= fromCents(tax);
        });
    }
    std::map<std::string_view, double> operatingLines;
    for (const auto& [number, line] : operatingByNumber)
        if (line.count > 0) operatingLines.emplace(records.categories()[number], line.amount);
    for (const auto& [number, line] : refundsByNumber) {
        if (line.count <= 0) continue;
        std::string_view refunded = records.categories()[number];
        if (refunded.starts_with(CanonicalCOA::refundPrefix)) refunded.remove_prefix(CanonicalCOA::refundPrefix.size());
        if (isCostOfGoodsCategory(refunded)) costOfGoods -= line.amount;
        else operatingLines[refunded] -= line.amount;
    }
    std::vector<CategoryExpenseBreakdown> lines;
    lines.reserve(operatingLines.size());
    for (const auto& [category, amount] : operatingLines) lines.push_back({std::string(category), amount, 0});

    ProfitAndLossStatement statement;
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
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const CategoryExpenseBreakdown& a, const CategoryExpenseBreakdown& b) { return a.amount > b.amount; });
    statement.operatingExpenses = std::move(lines);
    statement.netProfit = roundMoney(statement.grossProfit - statement.totalOperatingExpenses);
    return statement;
}

CashFlowStatement QuickStatements::generateCashFlow(AccountingTimeScope period) const {
    // Money as it moved: nothing is left out for the tax office.
    const ProfitAndLossStatement pl = profitAndLoss(windowOf(period), TaxOfficeShare{});
    CashFlowStatement flow;
    flow.periodName = std::string(rawValue(period));
    flow.cashFromOperations = pl.totalRevenue;
    flow.cashPaidForInventory = pl.cogs;
    flow.cashPaidForExpenses = pl.totalOperatingExpenses;
    flow.netCashChange = roundMoney(flow.cashFromOperations - (flow.cashPaidForInventory + flow.cashPaidForExpenses));
    return flow;
}

BalanceSheetStatement QuickStatements::generateBalanceSheet() const {
    const Date now = books_.clock().now();
    const BookFigures book(books_);
    const BookFigures::Totals totals = book.totals();
    const BookFigures::JournalTax journal = book.journalTax();

    BalanceSheetStatement sheet;
    sheet.asOfDate = now;
    // The cash every screen shows (the accounts' balances, or the transactions and the owner's
    // opening balance while there are no accounts), overdrawn or not.
    sheet.cashAndBank = book.cashPositionFrom(totals).cash;
    sheet.accountsReceivable = PeriodFigures(books_).totalMoneyOwed();
    sheet.inventoryAsset = StockEngine::calculateTotalInventoryValuation(books_.stockItems());
    // The GST actually paid and collected, as the journal booked it.
    sheet.taxReceivable = fromCents(journal.paidCents);
    sheet.totalAssets =
        roundMoney(sheet.cashAndBank + sheet.accountsReceivable + sheet.inventoryAsset + sheet.taxReceivable);

    sheet.accountsPayable = book.upcomingBills(30, now);
    sheet.taxPayable = roundMoney(book.taxReserveFrom(totals) + fromCents(journal.collectedCents));
    sheet.accruedExpenses = 0;
    sheet.totalLiabilities = roundMoney(sheet.accountsPayable + sheet.taxPayable);

    // A quick sheet from the books' figures: equity is what the assets leave over the
    // liabilities, so its two sides agree by construction. Whether the books themselves balance
    // is the journal's trial balance.
    sheet.ownersEquity = 0;
    sheet.retainedEarnings = roundMoney(sheet.totalAssets - sheet.totalLiabilities);
    sheet.totalEquity = sheet.retainedEarnings;
    sheet.totalLiabilitiesAndEquity = roundMoney(sheet.totalLiabilities + sheet.totalEquity);
    sheet.isBalanced = journal.balances;
    return sheet;
}

std::map<std::string, TrialBalanceAccountSummary> QuickStatements::computeTrialBalanceFromLedger() const {
    std::map<std::string, TrialBalanceAccountSummary> accounts;
    const JournalTotals& totals = books_.journalTotals();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    if (totals.exact() && foreign.totals().exact()) {
        // Whole cents summed as the journal grew, less the entries in another currency: the
        // rounded sums of the amounts that count.
        const auto& byAccount = totals.byAccount();
        const auto renamed = foreign.countedNames(totals, books_.journalEntries());
        for (std::uint32_t number = 0; number < byAccount.size(); ++number) {
            if (!byAccount[number].posted) continue;
            const std::string& id = totals.accounts().id(number);
            const AccountTotals account = foreign.counted(byAccount[number], id);
            if (!account.posted) continue;
            const auto name = renamed.find(number);
            TrialBalanceAccountSummary line;
            line.accountId = id;
            line.accountName = name != renamed.end() ? name->second : account.accountName;
            line.totalDebits = fromCents(account.debitCents);
            line.totalCredits = fromCents(account.creditCents);
            line.netBalance = roundMoney(line.totalDebits - line.totalCredits);
            accounts.emplace(id, std::move(line));
        }
        return accounts;
    }
    // Reversals and the entries they reverse are both walked, so they cancel.
    for (const auto& entry : books_.journalEntries()) {
        if (foreign.books(entry)) continue;
        for (const auto& posting : entry.postings) {
            auto& line = accounts[std::string(posting.accountId())];
            if (posting.direction == BalanceDirection::debit) line.totalDebits += posting.amount;
            else line.totalCredits += posting.amount;
            line.accountName = posting.accountName();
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
