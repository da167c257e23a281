/*
 * Turns a report kind into the wording, list group and options offered for it, and into the engine
 * call that builds it. The small lookups depend on their arguments alone, while reportData picks
 * one ReportEngine method per kind and hands it the part of the choices that method needs: several
 * ranges, a single range or the current date. The lookups and that dispatch have to agree, since a
 * kind described as comparable must also be built from several ranges.
 */
#include "reports/ReportKind.h"

#include "reports/ReportEngine.h"

namespace vorstel {

// The views point at string literals, so they stay valid for the whole run. The switch has no
// default, which lets a compiler that warns about unhandled enumerators point here when a kind is
// added.
std::string_view blurb(ReportKind kind) {
    switch (kind) {
        case ReportKind::profitAndLoss: return "Revenue, costs and net profit for a period.";
        case ReportKind::balanceSheet: return "What you own and owe, as at a date.";
        case ReportKind::cashFlow: return "Opening balance, cash movement and closing balance.";
        case ReportKind::cashSummary: return "Money received, money spent and the net movement.";
        case ReportKind::trialBalance: return "Every account's balance; debits equal credits.";
        case ReportKind::generalLedger: return "Postings by account with opening and closing balance.";
        case ReportKind::sales: return "Sales by category, customer or month.";
        case ReportKind::expenses: return "Spending by category, supplier or month.";
        case ReportKind::agedReceivables: return "What customers owe, by how overdue it is.";
        case ReportKind::agedPayables: return "What you owe suppliers, by how overdue it is.";
        case ReportKind::gst: return "GST collected, credits and net, with the transactions.";
        case ReportKind::bankReconciliation: return "Bank lines matched, unmatched and not on the bank.";
        case ReportKind::accountTransactions: return "One account's activity with a running balance.";
    }
    // Reached only by a value outside the cases above, which gets an empty text.
    return {};
}

// Only the GST report is renamed by tax system; the others show their raw value whatever the
// system.
std::string shownTitle(ReportKind kind, CountryTaxSystem system) {
    return kind == ReportKind::gst ? std::string(taxName(system)) : std::string(rawValue(kind));
}

std::string shownBlurb(ReportKind kind, CountryTaxSystem system) {
    if (kind != ReportKind::gst) return std::string(blurb(kind));
    // Tested before the general wording because this text speaks of tax due and mentions no
    // credits. Elsewhere the tax name is put in front: a name of "VAT" gives "VAT collected,
    // credits and net, with the transactions."
    if (system == CountryTaxSystem::unitedStates) return "Sales tax collected and due, with the transactions.";
    return std::string(taxName(system)) + " collected, credits and net, with the transactions.";
}

// group() picks these by position, so reordering the names moves reports to another heading. The
// array is static, so the returned reference outlives the call.
const std::array<std::string_view, 3>& groups() {
    static constexpr std::array<std::string_view, 3> names{"Financial statements", "Sales & spending",
                                                           "Accounting & tax"};
    return names;
}

std::string_view group(ReportKind kind) {
    switch (kind) {
        case ReportKind::profitAndLoss:
        case ReportKind::balanceSheet:
        case ReportKind::cashFlow:
        case ReportKind::cashSummary: return groups()[0];
        case ReportKind::sales:
        case ReportKind::expenses:
        case ReportKind::agedReceivables:
        case ReportKind::agedPayables: return groups()[1];
        case ReportKind::trialBalance:
        case ReportKind::generalLedger:
        case ReportKind::gst:
        case ReportKind::bankReconciliation:
        case ReportKind::accountTransactions: return groups()[2];
    }
    // A value outside the cases falls into the last group, so the result is never empty.
    return groups()[2];
}

// True for exactly the kinds that reportData builds from choices.ranges; the others read one range
// or the current date. Because of the default, a new kind is not comparable until it is listed
// here.
bool comparable(ReportKind kind) {
    switch (kind) {
        case ReportKind::profitAndLoss:
        case ReportKind::balanceSheet:
        case ReportKind::cashFlow:
        case ReportKind::cashSummary:
        case ReportKind::sales:
        case ReportKind::expenses:
        case ReportKind::gst: return true;
        default: return false;
    }
}

// Matches the one case in reportData that passes choices.account; the account transactions report
// reads choices.ledgerAccount instead.
bool hasAccountFilter(ReportKind kind) { return kind == ReportKind::profitAndLoss; }

// The two aged reports are built as at choices.now and ignore any chosen range.
bool usesDates(ReportKind kind) { return kind != ReportKind::agedReceivables && kind != ReportKind::agedPayables; }

// Kinds without groupings share one static empty list, so the reference is valid for every kind.
// Order matters: the first entry is what reportData uses when no grouping is chosen.
const std::vector<std::string>& groupings(ReportKind kind) {
    static const std::vector<std::string> none;
    if (kind == ReportKind::sales) return ReportEngine::salesGroupings();
    if (kind == ReportKind::expenses) return ReportEngine::expenseGroupings();
    return none;
}

ReportData reportData(ReportKind kind, const ReportEngine& engine, const ReportChoices& choices) {
    // Run only by the sales and expenses cases. A chosen grouping is passed on unchecked, and the
    // engine groups by category when it does not recognise the name.
    const auto grouping = [&] {
        if (choices.group) return *choices.group;
        const auto& offered = groupings(kind);
        return offered.empty() ? std::string() : offered.front();
    };
    switch (kind) {
        case ReportKind::profitAndLoss: return engine.profitAndLossReport(choices.ranges, choices.account);
        case ReportKind::balanceSheet: return engine.balanceSheetReport(choices.ranges);
        case ReportKind::cashFlow: return engine.cashFlowReport(choices.ranges);
        case ReportKind::cashSummary: return engine.cashSummaryReport(choices.ranges);
        case ReportKind::trialBalance: return engine.trialBalanceReport(choices.range);
        case ReportKind::generalLedger: return engine.generalLedgerReport(choices.range);
        case ReportKind::sales: return engine.spendingOrSalesReport(true, grouping(), choices.ranges);
        case ReportKind::expenses: return engine.spendingOrSalesReport(false, grouping(), choices.ranges);
        case ReportKind::agedReceivables: return engine.agedReceivablesReport(choices.now);
        case ReportKind::agedPayables: return engine.agedPayablesReport(choices.now);
        case ReportKind::gst: return engine.gstReport(choices.ranges);
        case ReportKind::bankReconciliation: return engine.bankReconciliationReport(choices.range);
        // An explicit choice wins, and the journal's accounts are looked up only without one. They
        // come by ascending id, so with "1000" and "4000" posted to, "1000" is shown. With no
        // postings the id stays empty, which the engine accepts like any other id.
        case ReportKind::accountTransactions: {
            std::string account;
            if (choices.ledgerAccount) {
                account = *choices.ledgerAccount;
            } else if (auto offered = engine.ledgerAccountChoices(); !offered.empty()) {
                account = offered.front().id;
            }
            return engine.accountTransactionsReport(account, choices.range);
        }
    }
    // Reached only by a value outside the cases; the caller gets a default-constructed report.
    return {};
}

}  // namespace vorstel
