#pragma once
// QuickStatements: the four quick statements of the open books — profit and loss and cash flow of a
// reporting window, the balance sheet now, and the trial balance of the journal — over a read-only
// view of the store. Worked out afresh on every call; nothing is kept.
//
// Thread-safety: as the store's accessors, on the main thread only. Holds a reference to the store
// and costs nothing to make.

#include "figures/FinancialStatements.h"
#include "figures/ReportingWindow.h"
#include "figures/TaxOfficeShare.h"
#include "model/AccountingTimeScope.h"
#include "store/AccountingStore.h"

#include <map>
#include <string>

namespace vorstel {

class QuickStatements {
public:
    explicit QuickStatements(const AccountingStore& books) : books_(books) {}

    // Windows as PeriodFigures' (figures/ReportingWindow.h); ledger transactions only. Profit and
    // loss counts amounts less the tax office's GST/VAT (TaxOfficeShare), as every profit figure
    // does; the cash flow counts money as it moved, tax included.
    ProfitAndLossStatement generateProfitAndLoss(AccountingTimeScope period) const;
    // The same statement over any window (a calendar month of the Overview's chart); its period
    // name is empty.
    ProfitAndLossStatement generateProfitAndLoss(const ReportingWindow& window) const;
    BalanceSheetStatement generateBalanceSheet() const;
    CashFlowStatement generateCashFlow(AccountingTimeScope period) const;
    // Account code → its totals over every journal entry held but those in another currency than
    // the books' (ForeignCurrencyEntries), which the report engine leaves out too.
    std::map<std::string, TrialBalanceAccountSummary> computeTrialBalanceFromLedger() const;

private:
    ProfitAndLossStatement profitAndLoss(const ReportingWindow& window, const TaxOfficeShare& share) const;
    ReportingWindow windowOf(AccountingTimeScope period) const;

    const AccountingStore& books_;
};

}  // namespace vorstel
