#include "reports/ReportKind.h"

#include "reports/ReportEngine.h"

namespace vorstel {

bool usesDates(ReportKind kind) { return kind != ReportKind::agedReceivables && kind != ReportKind::agedPayables; }

const std::vector<std::string>& groupings(ReportKind kind) {
    static const std::vector<std::string> none;
    if (kind == ReportKind::sales) return ReportEngine::salesGroupings();
    if (kind == ReportKind::expenses) return ReportEngine::expenseGroupings();
    return none;
}

ReportData reportData(ReportKind kind, const ReportEngine& engine, const ReportChoices& choices) {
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
    return {};
}

}  // namespace vorstel
