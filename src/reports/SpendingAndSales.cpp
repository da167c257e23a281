// The sales and expenses reports: revenue or expense postings grouped by category, counterparty or
// month.

#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace vorstel {
namespace {

// customer and supplier share one value; the sales flag of spendingOrSalesReport decides which of
// them a counterparty key means.
enum class Grouping { category, counterparty, month };

// The match is exact and case-sensitive, and a text it doesn't know is grouped by category without
// an error. The words must therefore stay the same as those in salesGroupings and
// expenseGroupings.
Grouping groupingOf(std::string_view text) {
    if (text == "Month") return Grouping::month;
    if (text == "Customer" || text == "Supplier / payee") return Grouping::counterparty;
    return Grouping::category;
}

// Erases every occurrence of the prefix, wherever it stands. The search resumes at the erased
// position because the following text has moved there. A refund's category thus gives the same key
// as the category itself, and the two net against each other in one row.
std::string withoutRefundPrefix(std::string category) {
    const std::string_view prefix = CanonicalCOA::refundPrefix;
    for (auto at = category.find(prefix); at != std::string::npos; at = category.find(prefix, at))
        category.erase(at, prefix.size());
    return category;
}

}  // namespace

const std::vector<std::string>& ReportEngine::salesGroupings() {
    static const std::vector<std::string> groupings{"Category", "Customer", "Month"};
    return groupings;
}

const std::vector<std::string>& ReportEngine::expenseGroupings() {
    static const std::vector<std::string> groupings{"Category", "Supplier / payee", "Month"};
    return groupings;
}

// Works in two passes: first each range's ledger lines are sorted into groups by key, then the
// keys kept are ordered and each becomes a row with one cell per range. The total is built from
// the full set of lines, not from the rows.
ReportData ReportEngine::spendingOrSalesReport(bool sales, std::string_view grouping,
                                               const std::vector<ReportRange>& ranges) const {
    const Grouping by = groupingOf(grouping);
    const std::string title = sales ? "Sales" : "Expenses";
    // Every chart account of the type: one without postings in the ranges adds no line.
    const AccountType type = sales ? AccountType::revenue : AccountType::expense;
    AccountMap accounts;
    for (const auto& account : CanonicalCOA::allAccounts())
        if (account.type == type) accounts.emplace(account.id, 1);

    // Built once per call; where two records share a key the first in its array wins.
    // The month grouping needs none of them.
    std::unordered_map<Uuid, const Transaction*> transactions;
    std::unordered_map<Uuid, const Invoice*> invoices;
    // Keyed by the bill's journal entry, not its own id, because keyOf starts from an entry. A
    // bill without an entry can't be found here.
    std::unordered_map<Uuid, const Bill*> billsByEntry;
    if (by != Grouping::month) {
        transactions.reserve(books_.transactions().size());
        for (const auto& transaction : books_.transactions()) transactions.emplace(transaction.id, &transaction);
        invoices.reserve(books_.invoices().size());
        for (const auto& invoice : books_.invoices()) invoices.emplace(invoice.id, &invoice);
        for (const auto& bill : books_.bills())
            if (bill.journalEntryId) billsByEntry.emplace(*bill.journalEntryId, &bill);
    }

    const auto& journal = books_.journalEntries();
    // Gives each line exactly one key, so no amount is counted in two groups. An invoice is tried
    // before a bill, and a bill before a transaction.
    const auto keyOf = [&](const JournalEntry& entry, Date date) -> std::string {
        if (by == Grouping::month) {
            const auto parts = calendar().components(date);
            char key[16];
            // Zero padding makes text order the same as date order ("2025-09" before "2025-10")
            // and fixes the positions labelOf reads back.
            std::snprintf(key, sizeof key, "%04d-%02d", parts.year, parts.month);
            return key;
        }
        const auto bill = billsByEntry.find(entry.id);
        const Transaction* transaction = nullptr;
        if (entry.transactionId) {
            const auto found = transactions.find(*entry.transactionId);
            if (found != transactions.end()) transaction = found->second;
        }
        // An invoice id without a matching record falls through to the tests below. A sale known
        // only by its transaction is keyed "No customer"; an expense takes the transaction's
        // title.
        if (by == Grouping::counterparty) {
            if (entry.invoiceId) {
                const auto invoice = invoices.find(*entry.invoiceId);
                if (invoice != invoices.end()) return invoice->second->clientName;
            }
            if (bill != billsByEntry.end()) return bill->second->supplier;
            if (transaction != nullptr && !sales) return transaction->title.str();
            return sales ? "No customer" : "Other";
        }
        // The id alone is enough here: the entry counts under "Invoices" even when no invoice
        // record matches.
        if (entry.invoiceId) return "Invoices";
        if (bill != billsByEntry.end()) return "Bills";
        if (transaction != nullptr && !transaction->category.empty())
            return sales ? transaction->category.str() : withoutRefundPrefix(transaction->category.str());
        return "Uncategorised";
    };

    // Per range: group key → its lines, and every line for the total.
    struct Column {
        std::unordered_map<std::string, std::vector<LedgerLine>> groups;
        std::unordered_map<std::string, double> sums;
        std::vector<LedgerLine> all;
    };
    std::vector<Column> columns(ranges.size());
    std::vector<std::string> keys;
    std::unordered_map<std::string, bool> kept;  // key → not zero in some range
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        std::vector<std::uint32_t> entries;
        // entries runs parallel to the returned lines: entries[l] is the journal position of line
        // l, which keyOf needs because it looks at the entry's links.
        columns[i].all = ledgerLines(accounts, ranges[i], std::nullopt, std::nullopt, false, &entries);
        for (std::size_t l = 0; l < entries.size(); ++l) {
            const LedgerLine& line = columns[i].all[l];
            std::string key = keyOf(journal.stored(entries[l]), line.date);
            columns[i].sums[key] += line.amount;
            auto& group = columns[i].groups[key];
            // kept outlives the loop over ranges, so a key seen in two ranges enters keys once.
            // The empty test comes first and spares a lookup for each further line of a group.
            if (group.empty() && kept.emplace(key, false).second) keys.push_back(key);
            group.push_back(line);
        }
        // Line amounts are whole cents: a sum under half a cent is what nets to zero.
        for (const auto& [key, sum] : columns[i].sums)
            if (roundMoney(sum) != 0) kept[key] = true;
    }
    // A sale of 50.00 and its reversal in the same range sum to 0, so the row goes unless another
    // range has a figure for that key. Its lines still stand behind the total.
    std::erase_if(keys, [&](const std::string& key) { return !kept[key]; });
    if (by == Grouping::month) {
        std::sort(keys.begin(), keys.end());
    } else {
        // A key missing from the first range counts as 0 there, so groups found only in a later
        // range sort below the positive ones.
        const auto firstSum = [&](const std::string& key) {
            if (columns.empty()) return 0.0;
            const auto found = columns[0].sums.find(key);
            return found == columns[0].sums.end() ? 0.0 : found->second;
        };
        // Largest first by the first range's sum, then by name, which keeps the order stable
        // between runs although the sums come from unordered maps.
        std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
            const double sa = firstSum(a), sb = firstSum(b);
            return sa != sb ? sa > sb : a < b;
        });
    }

    // Turns "2025-07" back into a date in July 2025 and formats it for the locale; if the calendar
    // gives no date, the raw key is shown.
    const auto labelOf = [&](const std::string& key) {
        if (by != Grouping::month) return key;
        const auto first = calendar().date({std::stoi(key.substr(0, 4)), std::stoi(key.substr(key.size() - 2)), 1, 12});
        return first ? formatDateSkeleton(*first, "yMMM", localeId_, calendar().timeZoneId()) : key;
    };
    std::vector<std::string> summaries;
    for (const auto& range : ranges) summaries.push_back(range.summary(calendar(), localeId_));

    std::vector<ReportRow> rows;
    for (const auto& key : keys) {
        ReportRow row{key, ReportRowKind::line, labelOf(key)};
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // The lines are moved out, which works because each key is visited once. A range
            // without the key still gets a cell with no lines, so cells stay aligned with ranges.
            auto group = columns[i].groups.find(key);
            row.cells.push_back(
                cell(row.label, summaries[i], ranges[i],
                     group == columns[i].groups.end() ? std::vector<LedgerLine>{} : std::move(group->second)));
        }
        rows.push_back(std::move(row));
    }
    // Moves each column's full list away, so nothing after this may read it.
    ReportRow total{"total", ReportRowKind::total, "Total"};
    for (std::size_t i = 0; i < ranges.size(); ++i)
        total.cells.push_back(
            cell(sales ? "Total sales" : "Total expenses", summaries[i], ranges[i], std::move(columns[i].all)));
    rows.push_back(std::move(total));
    ReportData report{title, ranges, std::move(rows)};
    report.foreignCurrencyEntriesLeftOut = foreignEntriesLeftOut(accounts, ranges);
    return report;
}

}  // namespace vorstel
