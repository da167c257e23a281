#include "language/QuestionRouter.h"

#include "figures/BookFigures.h"
#include "kit/NumberText.h"

#include <utility>

namespace vorstel {
namespace {

// "$" + "%.0f": a negative figure keeps its minus after the dollar sign ("$-120").
std::string dollars(double amount) { return "$" + numbertext::fixed(amount, 0); }
std::string percent(double fraction) { return numbertext::fixed(fraction * 100, 0) + "%"; }

AgentExecutionResult readOnlyAnswer(std::string text, std::vector<std::string> calculations, double confidence) {
    AgentExecutionResult result;
    result.text = std::move(text);
    result.operationKind = AgentOperationKind::readOnly;
    result.toolCallsMade = std::move(calculations);
    result.confidence = confidence;
    return result;
}

}  // namespace

AgentExecutionResult QuestionRouter::handleSafeToSpendQuery(const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance && store.recurringItems().empty())
        return readOnlyAnswer("No cash balance, transactions, or bills are recorded yet.", {"getSafeToSpend"}, 0.99);

    const BookFigures figures(store);
    const SafeToSpendBreakdown b = figures.safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    const std::string taxLine =
        b.taxReserveAmount > 0
            ? "• **Tax Reserve Set-Aside**: -" + dollars(b.taxReserveAmount) + " (" + percent(b.taxRateUsed) + ")\n"
            : "";
    const std::string bufferLine =
        b.safetyBufferAmount > 0 ? "• **Safety Buffer**: -" + dollars(b.safetyBufferAmount) + "\n" : "";
    // No evidence is attached: the store's evidence for this figure is a placeholder, not its records.
    return readOnlyAnswer("✦ **Safe to Spend**: **" + dollars(b.estimatedSafeToSpend) + "**\n\n• **" +
                              figures.cashLabel() + "**: " + dollars(b.businessCashAvailable) + "\n" + taxLine +
                              "• **Upcoming Bills (30d)**: -" + dollars(b.upcomingBillsAmount) + "\n" + bufferLine +
                              "\n*" + b.explanation + "*",
                          {"getSafeToSpend"}, 0.99);
}

AgentExecutionResult QuestionRouter::handleCashTightnessDiagnostics(const FinancialTools& tools,
                                                                    const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.invoices().empty() && store.recurringItems().empty() &&
        store.financialAccounts().empty() && !store.currentBusiness().openingBalance)
        return readOnlyAnswer("There is no financial activity recorded yet, so there is nothing to diagnose.",
                              {"diagnoseCashTightness"}, 0.99);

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
        readOnlyAnswer(std::move(text), {"diagnoseCashTightness", "getSafeToSpend", "compareSpending"}, 0.98);
    result.actionLabel = "View Reports";
    result.actionTarget = "reports";
    return result;
}

AgentExecutionResult QuestionRouter::handleTaxReserve(const FinancialTools& tools, const AccountingStore& store) {
    if (store.activeTransactions().empty())
        return readOnlyAnswer("No transactions are recorded yet, so there is no tax position to calculate.",
                              {"getTaxReserve"}, 0.99);
    const TaxReserveResult t = tools.getTaxReserve();
    AgentExecutionResult result = readOnlyAnswer(
        "✦ **Estimated Tax Reserve: " + dollars(t.taxReserveAmount) + "**\n\n• **Tax System**: " + t.taxSystem + " (" +
            percent(t.taxRate) + " rate)\n• **Taxable Profit**: " + dollars(t.taxableProfit) +
            "\n• **Total Deductibles Claimed**: " + dollars(t.totalDeductibles) +
            "\n\n*Note: This is an estimated set-aside reserve calculated from your recorded business numbers.*",
        {"getTaxReserve"}, 0.99);
    result.actionLabel = "View Tax Summary";
    result.actionTarget = "tax";
    return result;
}

}  // namespace vorstel
