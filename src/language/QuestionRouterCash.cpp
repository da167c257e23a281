#include "language/QuestionRouter.h"

#include "figures/BookFigures.h"
#include "finance/ToolAnswerText.h"
#include "kit/NumberText.h"
#include "language/RouterAnswerText.h"

#include <utility>

namespace vorstel {

using routeranswer::readOnly;
using toolanswer::dollars;

namespace {

std::string percent(double fraction) { return numbertext::fixed(fraction * 100, 0) + "%"; }

}  // namespace

AgentExecutionResult QuestionRouter::handleSafeToSpendQuery(const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance && store.recurringItems().empty())
        return readOnly("No cash balance, transactions, or bills are recorded yet.", 0.99, {"getSafeToSpend"});

    const BookFigures figures(store);
    const SafeToSpendBreakdown b = figures.safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    const std::string taxLine =
        b.taxReserveAmount > 0
            ? "• **Tax Reserve Set-Aside**: " + dollars(-b.taxReserveAmount) + " (" + percent(b.taxRateUsed) + ")\n"
            : "";
    const std::string bufferLine =
        b.safetyBufferAmount > 0 ? "• **Safety Buffer**: " + dollars(-b.safetyBufferAmount) + "\n" : "";
    // No evidence is attached: the store's evidence for this figure is a placeholder, not its records.
    AgentExecutionResult result =
        readOnly("✦ **Safe to Spend**: **" + dollars(b.estimatedSafeToSpend) + "**\n\n• **" + figures.cashLabel() +
                     "**: " + dollars(b.businessCashAvailable) + "\n" + taxLine + "• **Upcoming Bills (30d)**: " +
                     dollars(-b.upcomingBillsAmount) + "\n" + bufferLine + "\n*" + b.explanation + "*",
                 0.99, {"getSafeToSpend"});
    result.lines = toolanswer::safeToSpendLines(b, figures.cashLabel());
    return result;
}

AgentExecutionResult QuestionRouter::handleCurrentCash(const FinancialTools& tools, const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance)
        return readOnly("No cash balance or transactions are recorded yet.", 0.99, {"getCurrentCash"});
    const BusinessCashPositionResult cash = tools.getCurrentCash();
    AgentExecutionResult result = readOnly(toolanswer::currentCash(cash).outputText, 0.99, {"getCurrentCash"});
    result.lines = toolanswer::currentCashLines(cash, BookFigures(store).cashLabel());
    result.actionLabel = "View Activity";
    result.actionTarget = "activity";
    return result;
}

AgentExecutionResult QuestionRouter::handleCashTightnessDiagnostics(const FinancialTools& tools,
                                                                    const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.invoices().empty() && store.recurringItems().empty() &&
        store.financialAccounts().empty() && !store.currentBusiness().openingBalance)
        return readOnly("There is no financial activity recorded yet, so there is nothing to diagnose.", 0.99,
                        {"diagnoseCashTightness"});

    const CashTightnessDiagnosisResult d = tools.diagnoseCashTightness();
    const SafeToSpendBreakdown b = BookFigures(store).safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    std::string text = "✦ **Cash Flow & Tightness Diagnostics**:\n\n";
    if (!d.primaryReasons.empty()) {
        text += "**What happened**:\n";
        for (const auto& reason : d.primaryReasons) text += "• " + reason + "\n";
        text += "\n";
    }
    text += "**Key Balances**:\n• **This Month Income**: " + dollars(d.thisMonthIncome) +
            "\n• **This Month Expenses**: " + dollars(d.thisMonthExpenses) +
            "\n• **Safe to Spend**: " + dollars(b.estimatedSafeToSpend) + "\n";
    if (!d.recommendedActions.empty()) {
        text += "\n**Recommended Actions**:\n";
        for (const auto& action : d.recommendedActions) text += "• " + action + "\n";
    }
    AgentExecutionResult result =
        readOnly(std::move(text), 0.98, {"diagnoseCashTightness", "getSafeToSpend", "compareSpending"});
    result.actionLabel = "View Reports";
    result.actionTarget = "reports";
    return result;
}

AgentExecutionResult QuestionRouter::handleTaxReserve(const FinancialTools& tools, const AccountingStore& store) {
    if (store.activeTransactions().empty())
        return readOnly("No transactions are recorded yet, so there is no tax position to calculate.", 0.99,
                        {"getTaxReserve"});
    const TaxReserveResult t = tools.getTaxReserve();
    AgentExecutionResult result = readOnly(
        "✦ **Estimated Tax Reserve: " + dollars(t.taxReserveAmount) + "**\n\n• **Tax System**: " + t.taxSystem + " (" +
            percent(t.taxRate) + " rate)\n• **Taxable Profit**: " + dollars(t.taxableProfit) +
            "\n• **Total Deductibles Claimed**: " + dollars(t.totalDeductibles) +
            "\n\n*Note: This is an estimated set-aside reserve calculated from your recorded business numbers.*",
        0.99, {"getTaxReserve"});
    result.lines = toolanswer::taxReserveLines(t);
    result.actionLabel = "View Tax Summary";
    result.actionTarget = "tax";
    return result;
}

AgentExecutionResult QuestionRouter::handleFollowUpWhy(const FinancialTools& tools,
                                                       const AccountingStore& store) const {
    const BookFigures figures(store);
    const SafeToSpendBreakdown b = figures.safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    const UpcomingBillsResult bills =
        tools.getUpcomingBills(FinancialTools::kSafeToSpendHorizonDays, deps_.clock.now());
    const TaxReserveResult tax = tools.getTaxReserve();
    const CashPosition cash = figures.currentBusinessCashPosition();

    const bool reservesTax = tax.taxReserveAmount > 0;
    const std::string taxLine = reservesTax ? "• **Estimated Tax Set-Aside**: " + dollars(-tax.taxReserveAmount) +
                                                  " (" + percent(tax.taxRate) + " on taxable profit)\n"
                                            : "";
    const std::string bufferLine =
        b.safetyBufferAmount > 0 ? "• **Safety Buffer**: " + dollars(-b.safetyBufferAmount) + "\n" : "";
    // No evidence is attached, as with the safe-to-spend answer: the store's is a placeholder.
    AgentExecutionResult result =
        readOnly("✦ **Safe-to-Spend Breakdown & Why**:\n\n• **" + figures.cashLabel() + "**: " + dollars(cash.cash) +
                     " (" + std::string(toolanswer::provenanceText(cash.provenance)) + ")\n" + taxLine +
                     "• **Upcoming Bills (30d)**: " + dollars(-bills.totalAmount) + " across " +
                     std::to_string(bills.items.size()) + " fixed commitments\n" + bufferLine +
                     "\n**Estimated Safe to Spend**: **" + dollars(b.estimatedSafeToSpend) + "**\n\n" +
                     (reservesTax ? "This ensures you never spend funds reserved for tax or fixed commitments."
                                  : "This ensures you never spend money already committed to bills."),
                 0.98, {"getSafeToSpend", "getCurrentCash", "getTaxReserve", "getUpcomingBills"});
    result.lines = toolanswer::safeToSpendLines(b, figures.cashLabel());
    return result;
}

}  // namespace vorstel
