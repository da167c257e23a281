// The profit and revenue of a window (QuestionRouter): this month unless the question names today,
// the week or the year. The figures are the Overview's (PeriodFigures, written as it writes them):
// money in and out as it moved, tax included, and the net profit of its headline, without the
// GST/VAT that is the tax office's. The answer says so, and where the reports' figures differ.

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/PeriodFigures.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"

#include <string>

namespace vorstel {

namespace {

struct Window {
    AccountingTimeScope scope;
    const char* words;  // "this month": as the answer names it
};

Window windowOf(std::string_view normalized) {
    if (text::containsAny(normalized, {"today", "so far today"})) return {AccountingTimeScope::day, "today"};
    if (text::containsAny(normalized, {"week", "7 days", "seven days"}))
        return {AccountingTimeScope::week, "in the last 7 days"};
    if (text::containsAny(normalized, {"year", "annual", "12 months"})) return {AccountingTimeScope::year, "this year"};
    return {AccountingTimeScope::month, "this month"};
}

}  // namespace

AgentExecutionResult QuestionRouter::handlePeriodFigures(std::string_view normalized,
                                                         const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    // Grouped in the person's locale, as the Overview writes the same figures.
    const auto money = [&](double amount) { return moneytext::grouped(amount, deps_.localeId, sign); };
    const std::string tax(taxWord(TaxEngine::currentSystem(store.currentBusiness().country)));
    const Window window = windowOf(normalized);
    const PeriodFigures figures(store);
    const PeriodFigures::Flows flows = figures.flowsFor(window.scope);
    // The Overview's headline: the same money less the tax office's share of it.
    const double profit = figures.netProfitFor(window.scope);
    const std::string reports = " The Profit & Loss report counts what was invoiced and billed, excl. " + tax + ".";
    const std::string basis = "Money received and paid, incl. " + tax + ", as the Overview counts it." + reports;
    const std::string profitBasis = "Net profit is the money received and paid, excl. " + tax +
                                    ", as the Overview counts it; money in and out are as they moved, incl. " + tax +
                                    "." + reports;
    const bool wantsProfit = text::containsAny(normalized, {"profit", "make", "made", "net", "loss"});
    AgentExecutionResult result =
        wantsProfit ? routeranswer::readOnly("✦ **Net profit " + std::string(window.words) + ": " + money(profit) +
                                                 "**\n\n• **Money in**: " + money(flows.income) +
                                                 "\n• **Money out**: " + money(flows.expenses) + "\n\n" + profitBasis,
                                             0.95, {"getRevenue", "getExpenses"})
                    : routeranswer::readOnly(
                          "✦ **Revenue " + std::string(window.words) + ": " + money(flows.income) + "**\n\n" + basis,
                          0.95, {"getRevenue"});
    return routeranswer::withButton(std::move(result), "View Reports", "reports");
}

}  // namespace vorstel
