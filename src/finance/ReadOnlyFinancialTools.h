#pragma once
// ReadOnlyFinancialTools: the read calculations the assistant's tool executor and question
// router may run over the open books. None of them changes anything, keeps a cache or fails; each
// reads the books afresh at the call. FinancialTools is the one implementation.
//
// Thread-safety: main thread only, like the store the calculations read.

#include "figures/PeriodComparisonResult.h"
#include "figures/SafeToSpendBreakdown.h"
#include "finance/FinancialToolResults.h"
#include "kit/Date.h"
#include "model/AccountingTimeScope.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class ReadOnlyFinancialTools {
public:
    virtual ~ReadOnlyFinancialTools() = default;

    virtual SafeToSpendBreakdown getSafeToSpend(int horizonDays) const = 0;
    virtual BusinessCashPositionResult getCurrentCash() const = 0;
    virtual TaxReserveResult getTaxReserve() const = 0;
    virtual UpcomingBillsResult getUpcomingBills(int days, Date referenceDate) const = 0;
    virtual MoneyOwedResult getMoneyOwed() const = 0;
    virtual PeriodComparisonResult compareSpending(AccountingTimeScope period1, AccountingTimeScope period2) const = 0;
    virtual SimulationResult simulateScenario(std::optional<double> hypotheticalExpense,
                                              std::optional<double> hypotheticalIncome, const std::string& description,
                                              std::optional<double> availableFunds,
                                              std::optional<double> bufferOverride) const = 0;
    virtual CashTightnessDiagnosisResult diagnoseCashTightness() const = 0;
    virtual std::vector<Transaction> findTransactions(const TransactionFilterQuery& query) const = 0;

protected:
    ReadOnlyFinancialTools() = default;
    ReadOnlyFinancialTools(const ReadOnlyFinancialTools&) = default;
    ReadOnlyFinancialTools& operator=(const ReadOnlyFinancialTools&) = default;
};

}  // namespace vorstel
