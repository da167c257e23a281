// What falls due and what is owed: upcoming bills, money owed and the recurring costs.
#include "finance/FinancialTools.h"

#include "finance/ToolAnswerText.h"

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/BillLifecycle.h"

#include <algorithm>
#include <cstdint>
#include <limits>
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

    for (const auto& item : store_.recurringItems()) {
        if (item.type != TransactionType::expense) continue;
        item.forEachOccurrence(start, end, calendar, [&](Date due) {
            result.items.push_back(RecurringCommitmentOccurrence{Uuid::random(), item.id, item.name, item.amount, due,
                                                                 item.category, item.frequency});
            return true;
        });
    }

    // Posted supplier bills are money already committed, exactly as safe to spend counts them:
    // those still owed and due by the end of the window's last day, overdue ones included, from the
    // bills the store keeps as owed (in order of due date).
    const Date afterWindow = calendar.addingDays(end, 1);
    store_.billsOwed().forEachDueBefore(afterWindow, [&](const Bill& bill, std::int64_t cents) {
        result.items.push_back(RecurringCommitmentOccurrence{Uuid::random(), bill.id, bill.supplier, fromCents(cents),
                                                             bill.dueDate, std::string(kBillCategory),
                                                             std::string(kBillFrequency)});
    });

    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const auto& a, const auto& b) { return a.dueDate < b.dueDate; });
    // What the items come to, as safe to spend counts it (the same items).
    result.totalAmount = BookFigures(store_).upcomingCommitments(days, referenceDate).total;
    result.formattedTotal = store_.formatMoney(result.totalAmount, false);
    return result;
}

MoneyOwedResult FinancialTools::getMoneyOwed() const { return moneyOwed(std::numeric_limits<std::size_t>::max()); }

MoneyOwedResult FinancialTools::moneyOwed(std::size_t listed) const {
    // Judged from the date alone: a "sent" invoice past its day is overdue, one due later today is
    // not, whatever its status says. So an invoice is overdue when it is due before today began.
    const Date today = env_.calendar.startOfDay(now());
    MoneyOwedResult result;
    // The counts and sums are kept with the invoices (AccountingStore::invoicesOwed); the walk
    // below then only lists the first invoices. Balances no whole cents hold are counted by it.
    const OwedInvoices& owed = store_.invoicesOwed();
    double overdueSum = 0;
    if (owed.exact()) {
        const OwedInvoices::Owed overdue = owed.dueBefore(today);
        result.openInvoicesCount = owed.all().count;
        result.overdueInvoicesCount = overdue.count;
        overdueSum = fromCents(overdue.cents);
    }
    for (const Invoice& invoice : store_.invoices()) {
        if (owed.exact() && result.invoices.size() >= listed) break;
        if (!invoice.isOwed()) continue;
        const double remaining = invoice.balanceRemaining();
        const bool overdue = invoice.dueDate < today;
        if (!owed.exact()) {
            ++result.openInvoicesCount;
            if (overdue) {
                ++result.overdueInvoicesCount;
                overdueSum += remaining;
            }
        }
        if (result.invoices.size() < listed)
            result.invoices.push_back(InvoiceSummaryItem{invoice.id, invoice.number, invoice.clientName,
                                                         invoice.grossTotal(), remaining, invoice.dueDate, overdue,
                                                         std::string(rawValue(invoice.status))});
    }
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
    // An item is first seen on the earliest record of any title holding its name (case-folded):
    // the records keep each distinct title folded, with its earliest date, and index the titles by
    // their runs of three bytes, so each name is looked for only in the few titles that may hold it.
    const CompactTransactions& records = store_.activeRecords();
    std::vector<std::optional<Date>> firstSeen(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = text::caseFolded(items[i].name);
        records.forEachTitleThatMayHold(name, [&](std::uint32_t title) {
            if (records.recordsTitled(title) == 0) return;
            if (records.foldedTitles()[title].find(name) == std::string::npos) return;
            const std::optional<Date> earliest = records.earliestTitled(title);
            if (earliest && (!firstSeen[i] || *earliest < *firstSeen[i])) firstSeen[i] = earliest;
        });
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
