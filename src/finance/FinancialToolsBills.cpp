// What falls due and what is owed: upcoming bills, money owed and the recurring costs.
#include "finance/FinancialTools.h"

#include "finance/ToolAnswerText.h"

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/TransactionWalk.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "kit/TextTable.h"
#include "model/BillLifecycle.h"

#include <algorithm>
#include <optional>

namespace vorstel {

namespace {

// Supplier bills listed beside the recurring items carry these in the item's place.
constexpr std::string_view kBillCategory = "Bills";
constexpr std::string_view kBillFrequency = "One time";

// Longer windows than this cannot be placed in the calendar (it spans some millions of years).
constexpr int kLongestWindowDays = 1'000'000'000;

}  // namespace

UpcomingBillsResult FinancialTools::getUpcomingBills(int days, Date referenceDate) const {
    const Calendar& calendar = env_.calendar;
    const Date start = calendar.startOfDay(referenceDate);
    const int span = std::max(days - 1, 0);
    const Date end = span > kLongestWindowDays ? start : calendar.addingDays(start, span);
    UpcomingBillsResult result;
    result.horizonDays = days;
    if (span > 0 && end == start) {    // the calendar could not form the window's end
        result.formattedTotal = "$0";  // a fixed text, whatever the book's currency
        return result;
    }

    double sum = 0;
    for (const auto& item : store_.recurringItems()) {
        if (item.type != TransactionType::expense) continue;
        item.forEachOccurrence(start, end, calendar, [&](Date due) {
            result.items.push_back(RecurringCommitmentOccurrence{Uuid::random(), item.id, item.name, item.amount, due,
                                                                 item.category, item.frequency});
            sum += item.amount;
            return true;
        });
    }

    // Posted supplier bills are money already committed, exactly as safe to spend counts them:
    // those due by the end of the window's last day, overdue ones included.
    const Date afterWindow = calendar.addingDays(end, 1);
    for (const auto& bill : store_.bills()) {
        if (bill.lifecycle != BillLifecycle::posted || bill.archived || !(bill.dueDate < afterWindow)) continue;
        const double owed = BookFigures(store_).billOutstanding(bill);
        if (!(owed > 0)) continue;
        result.items.push_back(RecurringCommitmentOccurrence{Uuid::random(), bill.id, bill.supplier, owed, bill.dueDate,
                                                             std::string(kBillCategory), std::string(kBillFrequency)});
        sum += owed;
    }

    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const auto& a, const auto& b) { return a.dueDate < b.dueDate; });
    result.totalAmount = roundMoney(sum);
    result.formattedTotal = store_.formatMoney(result.totalAmount, false);
    return result;
}

MoneyOwedResult FinancialTools::getMoneyOwed() const {
    const Date moment = now();
    const Calendar& calendar = env_.calendar;
    MoneyOwedResult result;
    double overdueSum = 0;
    for (const auto& invoice : store_.invoices()) {
        if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::voided) continue;
        const double remaining = invoice.balanceRemaining();
        // Judged from the date alone: a "sent" invoice past its day is overdue, one due later
        // today is not, whatever its status says.
        const bool overdue = invoice.dueDate < moment && !calendar.isSameDay(invoice.dueDate, moment);
        if (overdue) {
            ++result.overdueInvoicesCount;
            overdueSum += remaining;
        }
        result.invoices.push_back(InvoiceSummaryItem{invoice.id, invoice.number, invoice.clientName,
                                                     invoice.grossTotal(), remaining, invoice.dueDate, overdue,
                                                     std::string(rawValue(invoice.status))});
    }
    result.openInvoicesCount = static_cast<std::int64_t>(result.invoices.size());
    result.overdueAmount = roundMoney(overdueSum);
    result.totalOwed = PeriodFigures(store_).totalMoneyOwed();
    result.formattedTotal = store_.formatMoney(result.totalOwed, false);
    return result;
}

std::vector<RecurringItem> FinancialTools::getRecurringSubscriptions() const {
    // Costs only: a recurring income is money coming in, not something the person pays for.
    std::vector<RecurringItem> items;
    for (const auto& item : store_.recurringItems())
        if (item.type == TransactionType::expense) items.push_back(item);
    std::stable_sort(items.begin(), items.end(),
                     [](const RecurringItem& a, const RecurringItem& b) { return a.dayOfMonth < b.dayOfMonth; });
    return items;
}

std::vector<CalculationLine> FinancialTools::getRecurringCostReview() const {
    const auto items = getRecurringSubscriptions();
    // One walk over the books finds the earliest date of each distinct title (books repeat their
    // titles); each title and each item name is case-folded once, and an item is first seen on the
    // earliest title it occurs in.
    TextTable<Date> earliestByTitle;
    walkTransactions(store_.activeTransactions(), readsFigures | readsCategoryAndDate,
                     [&](const Transaction& transaction) {
                         auto [earliest, added] = earliestByTitle.tryEmplace(transaction.title, transaction.date);
                         if (!added && transaction.date < *earliest) *earliest = transaction.date;
                     });
    std::vector<std::pair<std::string, Date>> foldedTitles;
    foldedTitles.reserve(earliestByTitle.size());
    for (const auto& entry : earliestByTitle.entries())
        foldedTitles.emplace_back(text::caseFolded(entry.key), entry.value);
    std::vector<std::optional<Date>> firstSeen(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = text::caseFolded(items[i].name);
        for (const auto& [title, date] : foldedTitles) {
            if (firstSeen[i] && *firstSeen[i] <= date) continue;
            if (title.find(name) != std::string::npos) firstSeen[i] = date;
        }
    }

    const Date moment = now();
    std::vector<CalculationLine> lines;
    lines.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const std::string yearly = dollars(item.amount * toolanswer::occurrencesPerYear(item)) + " a year · ";
        if (!firstSeen[i]) {
            lines.emplace_back(item.name, dollars(item.amount), FigureSource::projected,
                               yearly + "not yet seen in the ledger");
            continue;
        }
        const auto from = env_.calendar.components(*firstSeen[i]);
        const auto to = env_.calendar.components(moment);
        int months = (to.year - from.year) * 12 + (to.month - from.month);
        if (to.day < from.day) --months;  // a month is whole only once its day comes round again
        const int shown = std::max(months, 1);
        lines.emplace_back(item.name, dollars(item.amount), FigureSource::recorded,
                           yearly + std::to_string(shown) + " month" + (shown > 1 ? "s" : "") + " on record");
    }
    return lines;
}

}  // namespace vorstel
