/*
 * Writes the answers about free cash, cash now, runway, tight cash and the tax to set aside, and
 * the follow-up that explains them. BookFigures and FinancialTools work out the amounts; the code
 * here chooses which lines to show, their sign and their wording. Each handler except the
 * follow-up first checks that the store holds something to answer from, so that a zero from empty
 * books is not given as a finding. No state passes between handlers, and those that quote safe to
 * spend ask for the breakdown with the same horizon constant.
 */
#include "language/QuestionRouter.h"

#include "figures/BookFigures.h"
#include "finance/ToolAnswerText.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "language/RouterAnswerText.h"

#include <utility>

namespace vorstel {

using routeranswer::readOnly;

namespace {

// Takes a fraction, not a percentage: 0.25 becomes 25 and reads "25%". No decimals are written, so
// a rate such as 0.125 loses its half point in the text.
std::string percent(double fraction) { return numbertext::fixed(fraction * 100, 0) + "%"; }

}  // namespace

// Reads as a subtraction from the cash down: the deductions are negated before they are written,
// and the estimate stands in the headline. The bills line is shown even at zero, while tax, sales
// tax and buffer appear only above zero.
AgentExecutionResult QuestionRouter::handleSafeToSpendQuery(const AccountingStore& store) {
    const std::string sign = store.moneySign();
    // All four must be missing before the question is turned away. Recurring items count here,
    // unlike in handleCurrentCash, because a bill alone already bears on what is free to spend,
    // though it says nothing about the cash held now.
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance && store.recurringItems().empty())
        return readOnly("No cash balance, transactions, or bills are recorded yet.", 0.99, {"getSafeToSpend"});

    const BookFigures figures(store);
    // The horizon constant is shared with the follow-up and the tightness answer, so the three
    // quote the same estimate for the same books. The "(30d)" in the text is written out and does
    // not follow a change to the constant.
    const SafeToSpendBreakdown b = figures.safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    // The optional lines carry their own line break, so one that is left out leaves no blank line
    // in the list.
    const std::string taxLine = b.taxReserveAmount > 0
                                    ? "• **Tax Reserve Set-Aside**: " + moneytext::whole(-b.taxReserveAmount, sign) +
                                          " (" + percent(b.taxRateUsed) + ")\n"
                                    : "";
    const std::string owedLine =
        b.salesTaxOwedAmount > 0
            ? "• **" + b.taxName() + " Owed**: " + moneytext::whole(-b.salesTaxOwedAmount, sign) + "\n"
            : "";
    const std::string bufferLine =
        b.safetyBufferAmount > 0 ? "• **Safety Buffer**: " + moneytext::whole(-b.safetyBufferAmount, sign) + "\n" : "";
    // No evidence is attached: the store's evidence for this figure is a placeholder, not its records.
    AgentExecutionResult result =
        readOnly("✦ **Safe to Spend**: **" + moneytext::whole(b.estimatedSafeToSpend, sign) + "**\n\n• **" +
                     figures.cashLabel() + "**: " + moneytext::whole(b.businessCashAvailable, sign) + "\n" + taxLine +
                     owedLine + "• **Upcoming Bills (30d)**: " + moneytext::whole(-b.upcomingBillsAmount, sign) + "\n" +
                     bufferLine + "\n*" + b.explanation + "*",
                 0.99, {"getSafeToSpend"});
    // The calculation lines are made from the same breakdown as the text, so the two cannot show
    // different amounts.
    result.lines = toolanswer::safeToSpendLines(b, figures.cashLabel(), sign);
    return result;
}

AgentExecutionResult QuestionRouter::handleCurrentCash(const FinancialTools& tools, const AccountingStore& store) {
    const std::string sign = store.moneySign();
    // An opening balance alone is enough to answer from, even with no account or entry recorded.
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance)
        return readOnly("No cash balance or transactions are recorded yet.", 0.99, {"getCurrentCash"});
    const BusinessCashPositionResult cash = tools.getCurrentCash();
    AgentExecutionResult result = readOnly(toolanswer::currentCash(cash, sign).outputText, 0.99, {"getCurrentCash"});
    result.lines = toolanswer::currentCashLines(cash, BookFigures(store).cashLabel(), sign);
    result.actionLabel = "View Activity";
    result.actionTarget = "activity";
    return result;
}

AgentExecutionResult QuestionRouter::handleRunway(const FinancialTools& tools, const AccountingStore& store) {
    if (store.activeTransactions().empty() && store.financialAccounts().empty() &&
        !store.currentBusiness().openingBalance)
        return readOnly("No cash balance or transactions are recorded yet, so there is no runway to work out.", 0.99,
                        {"getRunway"});
    const RunwayResult runway = tools.getRunway();
    std::string headline = "✦ **Cash Runway**";
    // The months are tested first, and by presence rather than value, so a runway of zero months
    // still gets its figure; 4.5 reads "about 4.5 months". Without months, a net of zero or more
    // reads "not running down". A negative net without months leaves the headline bare, and the
    // explanation below has to carry the answer.
    if (runway.monthsUntilBuffer) headline += ": about " + numbertext::fixed(*runway.monthsUntilBuffer, 1) + " months";
    else if (runway.netPerMonth >= 0) headline += ": not running down";
    AgentExecutionResult result = readOnly(headline + "\n\n" + runway.explanation, 0.99, {"getRunway"});
    result.lines = runway.lines;
    result.actionLabel = "View Activity";
    result.actionTarget = "activity";
    return result;
}

AgentExecutionResult QuestionRouter::handleCashTightnessDiagnostics(const FinancialTools& tools,
                                                                    const AccountingStore& store) {
    const std::string sign = store.moneySign();
    // The widest of these checks: invoices and recurring items count too, so a business with only
    // an unpaid invoice still gets a diagnosis.
    if (store.activeTransactions().empty() && store.invoices().empty() && store.recurringItems().empty() &&
        store.financialAccounts().empty() && !store.currentBusiness().openingBalance)
        return readOnly("There is no financial activity recorded yet, so there is nothing to diagnose.", 0.99,
                        {"diagnoseCashTightness"});

    const CashTightnessDiagnosisResult d = tools.diagnoseCashTightness();
    // Taken from the breakdown that handleSafeToSpendQuery uses, so someone who asks both
    // questions sees one estimate.
    const SafeToSpendBreakdown b = BookFigures(store).safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    std::string text = "✦ **Cash Flow & Tightness Diagnostics**:\n\n";
    // The reasons and the actions each lose their heading along with their bullets when the list
    // is empty; the balances between them are written either way.
    if (!d.primaryReasons.empty()) {
        text += "**What happened**:\n";
        for (const auto& reason : d.primaryReasons) text += "• " + reason + "\n";
        text += "\n";
    }
    text += "**Key Balances**:\n• **This Month Income**: " + moneytext::whole(d.thisMonthIncome, sign) +
            "\n• **This Month Expenses**: " + moneytext::whole(d.thisMonthExpenses, sign) +
            "\n• **Safe to Spend**: " + moneytext::whole(b.estimatedSafeToSpend, sign) + "\n";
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
    const std::string sign = store.moneySign();
    // Only transactions count here. An account or an opening balance gives cash but no profit, so
    // it leaves nothing to work a reserve from.
    if (store.activeTransactions().empty())
        return readOnly("No transactions are recorded yet, so there is no tax position to calculate.", 0.99,
                        {"getTaxReserve"});
    const TaxReserveResult t = tools.getTaxReserve();
    AgentExecutionResult result = readOnly(
        "✦ **Estimated Tax Reserve (all time): " + moneytext::whole(t.taxReserveAmount, sign) +
            "**\n\n• **Tax System**: " + t.taxSystem + " (" + percent(t.taxRate) +
            " rate)\n• **Taxable Profit**: " + moneytext::whole(t.taxableProfit, sign) +
            "\n• **Total Deductibles Claimed**: " + moneytext::whole(t.totalDeductibles, sign) +
            "\n\n*Note: This is an estimated set-aside reserve calculated from your recorded business numbers.*",
        0.99, {"getTaxReserve"});
    result.lines = toolanswer::taxReserveLines(t, sign);
    result.actionLabel = "View Tax Summary";
    result.actionTarget = "tax";
    return result;
}

// Explains the estimate even for empty books, since it has no early return. The total, the sales
// tax owed and the buffer come from the breakdown, while cash, bills and income tax come from
// calls of their own. A change to how one source counts must therefore reach the others, or the
// lines stop adding up to the total.
AgentExecutionResult QuestionRouter::handleFollowUpWhy(const FinancialTools& tools,
                                                       const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const BookFigures figures(store);
    const SafeToSpendBreakdown b = figures.safeToSpendBreakdown(FinancialTools::kSafeToSpendHorizonDays);
    // Uses the breakdown's horizon, so that the bills listed cover the same days as the estimate.
    // The clock comes from the dependencies, which is why this method is not static like the
    // others here.
    const UpcomingBillsResult bills =
        tools.getUpcomingBills(FinancialTools::kSafeToSpendHorizonDays, deps_.clock.now());
    const TaxReserveResult tax = tools.getTaxReserve();
    const CashPosition cash = figures.currentBusinessCashPosition();

    // Decides both the set-aside line and the closing sentence. The sentence mentions tax when
    // either kind applies: with a reserve of 0 and sales tax owed of 120, the set-aside line is
    // missing but the tax wording stays.
    const bool reservesTax = tax.taxReserveAmount > 0;
    const std::string taxLine =
        reservesTax ? "• **Estimated Tax Set-Aside**: " + moneytext::whole(-tax.taxReserveAmount, sign) + " (" +
                          percent(tax.taxRate) + " on taxable profit)\n"
                    : "";
    const std::string owedLine =
        b.salesTaxOwedAmount > 0
            ? "• **" + b.taxName() + " Owed**: " + moneytext::whole(-b.salesTaxOwedAmount, sign) + "\n"
            : "";
    const std::string bufferLine =
        b.safetyBufferAmount > 0 ? "• **Safety Buffer**: " + moneytext::whole(-b.safetyBufferAmount, sign) + "\n" : "";
    // No evidence is attached, as with the safe-to-spend answer: the store's is a placeholder.
    AgentExecutionResult result =
        readOnly("✦ **Safe-to-Spend Breakdown & Why**:\n\n• **" + figures.cashLabel() +
                     "**: " + moneytext::whole(cash.cash, sign) + " (" +
                     std::string(toolanswer::provenanceText(cash.provenance)) + ")\n" + taxLine + owedLine +
                     "• **Upcoming Bills (30d)**: " + moneytext::whole(-bills.totalAmount, sign) + " across " +
                     std::to_string(bills.items.size()) + " fixed commitments\n" + bufferLine +
                     "\n**Estimated Safe to Spend**: **" + moneytext::whole(b.estimatedSafeToSpend, sign) + "**\n\n" +
                     (reservesTax || b.salesTaxOwedAmount > 0
                          ? "This ensures you never spend funds reserved for tax or fixed commitments."
                          : "This ensures you never spend money already committed to bills."),
                 0.98, {"getSafeToSpend", "getCurrentCash", "getTaxReserve", "getUpcomingBills"});
    result.lines = toolanswer::safeToSpendLines(b, figures.cashLabel(), sign);
    return result;
}

}  // namespace vorstel
