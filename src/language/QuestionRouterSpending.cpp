/*
 * Answers questions about money going out: this month against the last, this month by category,
 * one category's recorded total, and recurring costs. The comparison and the recurring costs come
 * ready-made from FinancialTools, the breakdown is built on PeriodFigures, and the category total
 * is added up directly from the store's entries. Each handler stands alone, returns early when
 * there is nothing to show, and otherwise builds a text and passes it through routeranswer for its
 * button. The figures differ in reach, so two answers about the same category need not agree.
 */
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/Insights.h"
#include "figures/PeriodFigures.h"
#include "finance/ToolAnswerText.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

AgentExecutionResult QuestionRouter::handleSpendingComparison(const FinancialTools& tools,
                                                              const AccountingStore& store) {
    const std::string sign = store.moneySign();
    // Asked before any comparison is made, so that an empty book gets a plain sentence and not a
    // table of zeros.
    if (store.activeTransactions().empty())
        return routeranswer::readOnly("No transactions are recorded yet, so there is nothing to compare.", 0.99,
                                      {"compareSpending"});

    const PeriodComparisonResult c = tools.compareSpending(AccountingTimeScope::month, AccountingTimeScope::month);
    std::string text = "✦ **Month-over-Month Comparison**:\n\n" + c.summaryExplanation +
                       "\n\n• **This Month Expenses**: " + moneytext::whole(c.currentExpenses, sign) +
                       "\n• **Last Month Expenses**: " + moneytext::whole(c.previousExpenses, sign) +
                       "\n• **Net Change**: " + moneytext::signedWhole(c.expensesChange, sign);
    // The heading is written only when there are drivers to put under it. At most three are shown,
    // in the order the comparison gives them, each as a signed change and not as the amount spent.
    if (!c.topExpenseDrivers.empty()) {
        text += "\n\n**Top Spending Drivers**:\n";
        const std::size_t shown = std::min<std::size_t>(c.topExpenseDrivers.size(), 3);
        for (std::size_t i = 0; i < shown; ++i) {
            const ExpenseCategoryDriver& driver = c.topExpenseDrivers[i];
            text += "• **" + driver.category + "**: " + moneytext::signedWhole(driver.change, sign) + "\n";
        }
    }
    AgentExecutionResult result = routeranswer::withButton(
        routeranswer::readOnly(std::move(text), 0.98, {"compareSpending", "getLargestExpenseChanges"}),
        "See Full Report", "reports");
    // Backs this month's expenses only; last month's figure and the change have no evidence of
    // their own. It is set on the finished result, which withButton has already returned.
    result.evidence = Insights(store).getEvidenceForMetric("this_month_expenses");
    return result;
}

AgentExecutionResult QuestionRouter::handleSpendingBreakdown(const AccountingStore& store) {
    const std::string sign = store.moneySign();
    std::vector<std::pair<std::string, double>> spent;
    double total = 0;
    for (const auto& [category, amount] : PeriodFigures(store).thisMonthSpendByCategory()) {
        // Leaves out categories with nothing spent and those that refunds brought below zero, and,
        // being written as a negation, a value that is not a number. The total adds only what is
        // kept: 300, 100 and -50 give 400, so the shares are 75% and 25%.
        if (!(amount > 0.004)) continue;
        spent.emplace_back(category, amount);
        total += amount;
    }
    // Past this point at least one amount above zero is in the list, so total is above zero, which
    // the division for the percentages relies on.
    if (spent.empty())
        return routeranswer::withButton(
            routeranswer::readOnly("No spending is recorded this month yet.", 0.95, {"getExpenses"}),
            "See where money went", "where_money_went");
    // Largest first. Stable, so categories with equal amounts keep the order PeriodFigures gave
    // them and the answer does not change between two calls on the same data.
    std::stable_sort(spent.begin(), spent.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text = "✦ **Where your money went this month: " + moneytext::whole(total, sign) + "**\n";
    const std::size_t shown = std::min<std::size_t>(spent.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        // A share of the whole total, not of the five shown, so the listed shares may add up to
        // less than 100. Each is rounded on its own as well: three equal categories read 33% each.
        const long long percent = std::llround(spent[i].second / total * 100);
        text += "\n• **" + text::capitalised(spent[i].first) + "**: " + moneytext::whole(spent[i].second, sign) + " (" +
                std::to_string(percent) + "%)";
    }
    // The remaining categories are only counted here; their amounts are already part of the total
    // in the heading.
    if (spent.size() > shown) text += "\n• " + std::to_string(spent.size() - shown) + " more categories";
    const std::string_view tax = taxWord(TaxEngine::currentSystem(store.currentBusiness().country));
    text += "\n\nMoney paid, incl. " + std::string(tax) +
            ", less refunds, as the Overview counts it; money the owner "
            "took out is not spending.";
    return routeranswer::withButton(routeranswer::readOnly(std::move(text), 0.95, {"getExpenses"}),
                                    "See where money went", "where_money_went");
}

// Adds up every active expense in the category whatever its date, unlike the breakdown above,
// which keeps to this month.
AgentExecutionResult QuestionRouter::handleCategorySpendQuery(const std::string& category,
                                                              const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const std::string wanted = text::lowercased(category);
    std::vector<const Transaction*> matches;
    double total = 0;
    for (const Transaction& t : store.activeTransactions()) {
        // The whole category name must match, apart from upper and lower case: "fuel" does not
        // take in "fuel card". Only expenses count, so a refund filed under the category neither
        // lowers the total nor appears in the list.
        if (t.type != TransactionType::expense || text::lowercased(t.category) != wanted) continue;
        matches.push_back(&t);
        total += t.amount;
    }
    if (matches.empty())
        return routeranswer::readOnly("No " + wanted + " expenses are recorded.", 0.99, {"findTransactions"});

    std::string lines;
    // The total and the count cover every match; only the first three, in the store's order, are
    // written out.
    const std::size_t shown = std::min<std::size_t>(matches.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) lines += "\n";
        lines += "• " + matches[i]->title.str() + " on " + formatDate(matches[i]->date) + ": " +
                 moneytext::whole(matches[i]->amount, sign);
    }
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + category +
                                   " Spending**:\n\n• **Total Recorded**: " + moneytext::whole(total, sign) +
                                   "\n• **Transactions Count**: " + std::to_string(matches.size()) + "\n\n" + lines,
                               0.95, {"findTransactions"}),
        "View Category", "activity");
}

AgentExecutionResult QuestionRouter::handleSubscriptionsQuery(const FinancialTools& tools,
                                                              const AccountingStore& store) {
    const std::string sign = store.moneySign();
    const std::vector<RecurringItem> items = tools.getRecurringSubscriptions();
    // With nothing recorded, the button leads to the place where a recurring cost can be added,
    // not to an empty list.
    if (items.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly(
                "✦ **No recurring subscriptions recorded.** You can add fixed monthly costs in Coming Up.", 0.95,
                {"getRecurringSubscriptions"}),
            "Add Subscription", "coming_up");
    }

    // A month's cost: each money-out item by how often it falls due in a year, over twelve months.
    std::vector<RecurringItem> costs;
    // Recurring items may also bring money in, and adding those would overstate the monthly cost.
    std::copy_if(items.begin(), items.end(), std::back_inserter(costs),
                 [](const RecurringItem& item) { return item.type == TransactionType::expense; });
    // Going by the year puts items with different rhythms on one footing: 1200 once a year and 50
    // a month come to 1800 a year, so 150 a month.
    const double monthly = toolanswer::yearlyTotal(costs) / 12;

    std::string lines;
    // Every recurring item gets a line; unlike the other lists here, this one is not cut short.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) lines += "\n";
        lines += "• **" + items[i].name + "**: " + moneytext::whole(items[i].amount, sign) + " · Day " +
                 std::to_string(items[i].dayOfMonth) + " of month (" + items[i].category + ")";
    }
    AgentExecutionResult result = routeranswer::readOnly(
        "✦ **Recurring Subscriptions (" + moneytext::whole(monthly, sign) + "/mo)**:\n\n" + lines, 0.98,
        {"getRecurringSubscriptions"});
    // Has to be set before the result is moved into withButton on the way out.
    result.lines = tools.getRecurringCostReview();
    return routeranswer::withButton(std::move(result), "View Coming Up", "coming_up");
}

}  // namespace vorstel
