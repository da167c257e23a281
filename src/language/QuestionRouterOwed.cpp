/*
 * Lists what customers owe the business and what the business must soon pay. Both handlers take a
 * finished result from the tools, answer an empty one in a sentence, and otherwise write a few
 * lines under a headline. The totals and counts come from the whole result, so they also cover
 * items that are not listed.
 */
#include "finance/ToolAnswerText.h"
#include "kit/MoneyText.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"

#include <algorithm>

namespace vorstel {

using routeranswer::counted;

AgentExecutionResult QuestionRouter::handleMoneyOwed(const FinancialTools& tools, const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const MoneyOwedResult owed = tools.getMoneyOwed();
    // An empty result has two meanings, and the store tells them apart: no invoice was ever
    // recorded, or none of those recorded is still open.
    if (owed.invoices.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly(
                store.invoices().empty() ? "No invoices are recorded yet." : "No unpaid invoices are recorded.", 0.99,
                {"getMoneyOwed"}),
            "View Invoices", "invoices");
    }

    std::string lines;
    // With six open invoices the headline says six and gives the sum for all of them, above four
    // lines. The order is the one the tools return.
    const std::size_t shown = std::min<std::size_t>(owed.invoices.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        const InvoiceSummaryItem& invoice = owed.invoices[i];
        if (i > 0) lines += "\n";
        lines += "• **" + invoice.clientName + "** (Invoice #" + invoice.number +
                 "): " + moneytext::whole(invoice.balanceRemaining, sign) + " due " + formatDate(invoice.dueDate) +
                 (invoice.isOverdue ? " ⚠️ OVERDUE" : "");
    }
    // Taken from the result's own overdue figures rather than from the lines above, so the note
    // can count an invoice that was not listed. The verb follows the count: 1 takes "is", 3 takes
    // "are".
    const std::string overdue = owed.overdueInvoicesCount >= 1
                                    ? "\n\n*" + counted(owed.overdueInvoicesCount, "invoice") + " totaling " +
                                          moneytext::whole(owed.overdueAmount, sign) +
                                          (owed.overdueInvoicesCount == 1 ? " is" : " are") + " overdue.*"
                                    : "";
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + moneytext::whole(owed.totalOwed, sign) + " owed across " +
                                   counted(owed.openInvoicesCount, "open invoice") + "**:\n\n" + lines + overdue,
                               0.99, {"getMoneyOwed"}),
        "View Money Owed", "money_owed");
}

AgentExecutionResult QuestionRouter::handleUpcomingBills(const FinancialTools& tools,
                                                         const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    // Has the same horizon and clock as the follow-up in the cash answers, so both show the same
    // bill total. The "30 days" in the wording is fixed text and must be changed along with the
    // constant.
    const UpcomingBillsResult bills =
        tools.getUpcomingBills(FinancialTools::kSafeToSpendHorizonDays, deps_.clock.now());
    // Tells a business with no recurring items from one whose items simply do not fall due within
    // the window.
    if (bills.items.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly(store.recurringItems().empty() ? "No recurring bills are recorded yet."
                                                                  : "No recorded bills are due in the next 30 days.",
                                   0.99, {"getUpcomingBills"}),
            "View Coming Up", "coming_up");
    }

    std::string lines;
    // Items are single occurrences, so one commitment due more than once in the window can take
    // several lines and is counted each time. Eight occurrences give "8 bills" and their full
    // total above five lines.
    const std::size_t shown = std::min<std::size_t>(bills.items.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        const RecurringCommitmentOccurrence& bill = bills.items[i];
        if (i > 0) lines += "\n";
        lines += "• **" + bill.name + "**: " + moneytext::whole(bill.amount, sign) + " on " + formatDate(bill.dueDate) +
                 " (" + bill.frequency + ")";
    }
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + moneytext::whole(bills.totalAmount, sign) + " committed across " +
                                   counted(static_cast<std::int64_t>(bills.items.size()), "bill") +
                                   " in the next 30 days**:\n\n" + lines,
                               0.99, {"getUpcomingBills"}),
        "View Coming Up", "coming_up");
}

}  // namespace vorstel
