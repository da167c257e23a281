// The aged receivables and payables: outstanding documents by contact and days overdue.

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <map>

namespace vorstel {

// One outstanding invoice or bill in a common shape, so agedReport can serve both reports. amount
// is what is still unpaid, not the document's total.
struct ReportEngine::AgedItem {
    std::string who;
    std::string number;
    Date due;
    Date issued;
    double amount = 0;
};

// Returns an index from 0 to 4 into both Buckets and ageColumns, so the limits here must match
// those headings. Due today or later gives 0, 30 days overdue gives 1, 31 gives 2 and 91 gives 4.
int ReportEngine::bucket(int daysOverdue) {
    if (daysOverdue < 1) return 0;
    if (daysOverdue <= 30) return 1;
    if (daysOverdue <= 60) return 2;
    if (daysOverdue <= 90) return 3;
    return 4;
}

// asAt sets the ages and the heading; it is not passed to openMoneyOwed or balanceRemaining.
ReportData ReportEngine::agedReceivablesReport(Date asAt) const {
    std::vector<AgedItem> items;
    for (const auto& invoice : PeriodFigures(books_).openMoneyOwed())
        items.push_back(
            {invoice.clientName, invoice.number, invoice.dueDate, invoice.issueDate, invoice.balanceRemaining()});
    return agedReport("Aged Receivables", items, asAt);
}

ReportData ReportEngine::agedPayablesReport(Date asAt) const {
    const BookFigures figures(books_);
    std::vector<AgedItem> items;
    for (const auto& bill : books_.bills()) {
        // Drafts and other bills not yet posted, and archived ones, are not counted as owed.
        if (bill.lifecycle != BillLifecycle::posted || bill.archived) continue;
        items.push_back({bill.supplier, bill.number, bill.dueDate, bill.issueDate, figures.billOutstanding(bill)});
    }
    return agedReport("Aged Payables", items, asAt);
}

ReportData ReportEngine::agedReport(std::string title, const std::vector<AgedItem>& items, Date asAt) const {
    using Buckets = std::array<std::vector<LedgerLine>, 5>;
    // Contacts by exact name; the map's order settles equal totals by name.
    std::map<std::string, Buckets> byContact;
    for (const auto& item : items) {
        // Written as a negated test so that NaN is dropped along with zero and negative amounts.
        // It comes before byContact is touched, so a contact with nothing outstanding gets no row.
        if (!(item.amount > 0)) continue;
        const int days = calendar().wholeDaysBetween(item.due, asAt);
        // AgedItem carries no id, so the line gets a random one, and nullopt links it to no
        // transaction.
        byContact[item.who][bucket(days)].push_back(
            {Uuid::random(), item.issued, item.number + " \u00b7 " + item.who, item.amount, std::nullopt});
    }
    const ReportRange range = ReportRange::make(asAt, asAt, calendar());
    const std::string subtitle = asAtText(asAt);
    // Makes six cells: one for each bucket, then a total holding the lines of all five.
    const auto cells = [&](const std::string& name, const Buckets& buckets) {
        std::vector<ReportCell> row;
        std::vector<LedgerLine> all;
        for (std::size_t b = 0; b < buckets.size(); ++b) {
            row.push_back(cell(name + " \u00b7 " + std::string(ageColumns[b]), subtitle, range, buckets[b]));
            all.insert(all.end(), buckets[b].begin(), buckets[b].end());
        }
        row.push_back(cell(name + " \u00b7 " + std::string(ageColumns[5]), subtitle, range, std::move(all)));
        return row;
    };

    // Points into byContact instead of copying the buckets. The map must not change from here on.
    std::vector<std::pair<double, const std::pair<const std::string, Buckets>*>> order;
    Buckets everyone;
    for (const auto& contact : byContact) {
        double sum = 0;
        for (std::size_t b = 0; b < contact.second.size(); ++b) {
            for (const auto& line : contact.second[b]) sum += line.amount;
            everyone[b].insert(everyone[b].end(), contact.second[b].begin(), contact.second[b].end());
        }
        order.emplace_back(sum, &contact);
    }
    // Largest total first. The sort has to be stable, or contacts with equal totals would lose
    // their name order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<ReportRow> rows;
    for (const auto& [sum, contact] : order)
        rows.push_back({contact->first, ReportRowKind::line, contact->first, cells(contact->first, contact->second)});
    // Added even with no contacts, so an empty report still shows a total row.
    rows.push_back({"total", ReportRowKind::total, "Total", cells("All", everyone)});

    ReportData report{std::move(title), {range}, std::move(rows)};
    report.columns = std::vector<std::string>(ageColumns.begin(), ageColumns.end());
    report.asAt = true;
    return report;
}

}  // namespace vorstel
