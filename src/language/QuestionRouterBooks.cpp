/*
 * Answers three questions about the books themselves: which stock is low, what needs attention,
 * and which expenses are commonly deductible. The first two read the store afresh on each call and
 * tell an empty store apart from one with nothing to report, so a lack of records is not presented
 * as good news. The third is fixed text. Each answer is read-only and carries one button, and
 * since the methods are static and share no state they can run in any order.
 */
#include "figures/Insights.h"
#include "finance/ToolAnswerText.h"
#include "kit/NumberText.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"

#include <algorithm>

namespace vorstel {

AgentExecutionResult QuestionRouter::handleStockQuery(const AccountingStore& store) {
    const std::vector<StockItem>& items = store.stockItems();
    if (items.empty())
        return routeranswer::withButton(routeranswer::readOnly("No stock items are being tracked yet.", 0.99),
                                        "View Stock", "stock");

    std::string lines;
    std::int64_t low = 0;
    for (const StockItem& item : items) {
        // An item switched off is left out even when its stock is low, so it appears neither in
        // the list nor in the count of the headline.
        if (!item.isActive || !item.isLowStock()) continue;
        // The count is tested before it goes up, so the first item gets no line break: with two
        // low items the test sees 0, then 1, and one break falls between them.
        if (low++ > 0) lines += "\n";
        lines += "• **" + item.name + "**: " + numbertext::fixed(item.quantityOnHand, 0) + " " + item.unitOfMeasure +
                 " left (min " + numbertext::fixed(item.reorderPoint, 0) + ")";
    }
    if (low == 0) {
        return routeranswer::withButton(
            routeranswer::readOnly("✦ **Stock levels healthy.** None of your " + std::to_string(items.size()) +
                                       " tracked products are below reorder thresholds.",
                                   0.95),
            "View Stock", "stock");
    }
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + routeranswer::counted(low, "product") + " running low**:\n\n" + lines, 0.95),
        "Reorder Stock", "stock");
}

AgentExecutionResult QuestionRouter::handleBooksHealthCheck(const AccountingStore& store) {
    // This has to come before the attention list is read: a store with no entries could also give
    // an empty list and would then be told its books are in great shape. One transaction or one
    // invoice is enough to go on.
    if (store.activeTransactions().empty() && store.invoices().empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly("There are no transactions or invoices recorded yet, so I can't assess the books.",
                                   0.99),
            "View Activity", "activity");
    }
    const std::vector<AttentionCandidate> items = Insights(store).getAttentionCandidates();
    if (items.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly("✦ **Your books are in great shape.**\n\nAll recorded transactions are balanced, "
                                   "no unallocated receipts are pending, and receivables are up to date.",
                                   0.98),
            "View Activity", "activity");
    }
    std::string lines;
    // Only the lines are capped, while the headline counts the whole list: seven items give "7
    // items" above three bullets, and two items give two.
    const std::size_t shown = std::min<std::size_t>(items.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) lines += "\n";
        lines += "• " + items[i].title + ": " + items[i].detail;
    }
    // The button follows the first item listed, and front() relies on the empty case having
    // returned above. Label and target fall back separately, so an item with a target but no label
    // still opens its own target under "View Details".
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + routeranswer::counted(static_cast<std::int64_t>(items.size()), "item") +
                                   " need attention**:\n\n" + lines,
                               0.95),
        items.front().actionLabel.value_or("View Details"),
        items.front().actionTarget.value_or(std::string(AttentionCandidate::kActivityTarget)));
}

AgentExecutionResult QuestionRouter::handleExpenseAdviceQuery() {
    return routeranswer::withButton(
        routeranswer::readOnly(
            "✦ **Common Deductible Expense Categories**:\n\n• **Office & Supplies**: Low-cost equipment, stationery, "
            "packaging, printer ink.\n• **Software & Subscriptions**: Cloud services, SaaS subscriptions, web "
            "hosting, domain names.\n• **Vehicle & Travel**: Business travel, client visits, fuel (business % "
            "only).\n• **Professional Fees**: Accounting, legal, business insurance, merchant fees.\n\n*Golden "
            "Rule*: An expense is deductible if it was directly incurred in generating your assessable business "
            "revenue. Make sure to attach digital receipts in Activity!",
            0.98),
        "Add Expense", "activity");
}

}  // namespace vorstel
