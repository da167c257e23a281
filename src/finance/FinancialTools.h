#pragma once
// FinancialTools: the assistant's named calculations over the one open accounting store.
// Each read calculation works its figures out from the store at the moment of the call and returns
// a plain record (FinancialToolResults.h); nothing is cached, so a call after a change sees it. A
// change the assistant wants comes back as a LedgerMutationProposal recorded in the proposal audit
// log as proposed; only the store's commit changes the books. Make one per question, over the
// store, and drop it afterwards.
//
// Money in composed sentences and calculation lines is the sentence form, moneytext::whole ("$"
// plus the amount written "%.0f", no grouping, "-$120" below zero), whatever the book's currency;
// proposal sentences use moneytext::cents; `formatted…` fields hold the store's own money text
// without decimals.
//
// Files: FinancialTools.cpp (cash, tax reserve, safe to spend), …Bills.cpp (upcoming bills,
// money owed, recurring costs), …Periods.cpp (period figures, largest expenses, search),
// …Runway.cpp (runway, scenarios, cash tightness), …Proposals.cpp (proposals). Proposals are carried
// out only by the store's commit; nothing here records at once.
//
// Thread-safety: main thread only, like the store. The tools hold references to the store and the
// clock; both must outlive them.

#include "figures/BookFigures.h"
#include "figures/PeriodComparisonResult.h"
#include "figures/SafeToSpendBreakdown.h"
#include "finance/CalculationLine.h"
#include "finance/FinancialToolResults.h"
#include "finance/MutatingFinancialTools.h"
#include "finance/ReadOnlyFinancialTools.h"
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerMutationProposal.h"
#include "model/AccountingTimeScope.h"
#include "model/RecurringItem.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#include "platform/Clock.h"
#include "store/AccountingStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class FinancialTools final : public ReadOnlyFinancialTools, public MutatingFinancialTools {
public:
    // What the calculations read beside the store: the same clock, calendar and locale the store
    // was made with, and the books' database for the proposal audit log (null: the shared one).
    struct Environment {
        const Clock& clock;
        Calendar calendar;
        std::string localeId = "en_AU";
        std::shared_ptr<AccountingDatabase> auditLog;
    };

    // The fixed horizon of runway, scenarios and the cash-tightness check.
    static constexpr int kSafeToSpendHorizonDays = 30;

    FinancialTools(AccountingStore& store, Environment environment);
    FinancialTools(const FinancialTools&) = delete;
    FinancialTools& operator=(const FinancialTools&) = delete;

    // ---- Cash, tax reserve and safe to spend (FinancialTools.cpp) -----------------------

    // The store's breakdown for the horizon, unchanged (the horizon is not checked here).
    SafeToSpendBreakdown getSafeToSpend(int horizonDays) const override;
    // The store's cash position, as the overview and the balance sheet show it.
    // `activeAccountsCount` counts accounts that are not archived.
    BusinessCashPositionResult getCurrentCash() const override;
    // `taxableProfit` is the reserve's own base: income − owner contributions − deductible
    // expenses, never below 0, so the reserve is always taxableProfit × taxRate rounded to cents.
    TaxReserveResult getTaxReserve() const override;

    // ---- Bills, money owed and recurring costs (FinancialToolsBills.cpp) -----------------

    // Recurring expenses falling due from the reference day through `days` − 1 days later (days of
    // 1 or less: the reference day alone), plus every unpaid posted supplier bill due by the end
    // of that window (overdue ones included), earliest first: the same money the store's
    // upcomingBills counts, though summed before rounding rather than per item. A window the
    // calendar cannot form gives no items and the text "$0".
    UpcomingBillsResult getUpcomingBills(int days, Date referenceDate) const override;
    MoneyOwedResult getMoneyOwed() const override;
    // getMoneyOwed with only the first `listed` open invoices in `invoices`; every count and sum is
    // still over all of them.
    MoneyOwedResult moneyOwed(std::size_t listed) const;
    // Every recurring expense, smallest day of the month first (stable); recurring income is no cost.
    std::vector<RecurringItem> getRecurringSubscriptions() const;
    // One line per recurring expense with its yearly cost and how long it has been seen in the books.
    std::vector<CalculationLine> getRecurringCostReview() const;

    // ---- Period figures, largest expenses and search (FinancialToolsPeriods.cpp) --------

    double getRevenue(AccountingTimeScope period) const;
    double getExpenses(AccountingTimeScope period) const;
    // Always this calendar month against the last: both windows named are ignored.
    PeriodComparisonResult compareSpending(AccountingTimeScope period1, AccountingTimeScope period2) const override;
    std::vector<ExpenseCategoryDriver> getLargestExpenseChanges() const;
    // The window's expenses in the book's currency, largest first (stable), at most `limit`
    // (none for 0 or a negative limit).
    std::vector<Transaction> getLargestExpenses(AccountingTimeScope period, int limit) const;
    // Active transactions (any currency) passing every filter present, newest first (stable).
    std::vector<Transaction> findTransactions(const TransactionFilterQuery& query) const override;
    // The same transactions as places in the store's list, for a caller that reads a few of many
    // matches: good until the books change.
    std::vector<const Transaction*> matchingTransactions(const TransactionFilterQuery& query) const;
    // How many transactions pass, and the newest of them (at most `listed`, and at most the query's
    // limit), as matchingTransactions lists them. A search by texts alone is counted from the
    // records' counts and finds its newest matches by date, without walking the book.
    struct TransactionMatches {
        std::size_t count = 0;
        std::vector<const Transaction*> newest;
    };
    TransactionMatches searchTransactions(const TransactionFilterQuery& query, std::size_t listed) const;

    // ---- Runway, scenarios and cash tightness (FinancialToolsRunway.cpp) -----------------

    RunwayResult getRunway() const;
    // `description` is accepted for the callers' sake and does not change the result.
    SimulationResult simulateScenario(std::optional<double> hypotheticalExpense,
                                      std::optional<double> hypotheticalIncome, const std::string& description,
                                      std::optional<double> availableFunds,
                                      std::optional<double> bufferOverride) const override;
    // Up to five reasons and exactly one action. The category driving the change is told as
    // "… decreased by $N." when its spending fell (the drivers come by size of change).
    CashTightnessDiagnosisResult diagnoseCashTightness() const override;

    // ---- Proposals (FinancialToolsProposals.cpp) ---------------------------------------------

    LedgerMutationProposal proposeAddTransaction(const std::string& title, double amount, TransactionType type,
                                                 const std::string& category, Date date,
                                                 std::optional<bool> isTaxDeductible,
                                                 const std::optional<std::string>& notes,
                                                 std::optional<RepeatFrequency> frequency, ProposalOrigin origin,
                                                 const std::optional<std::string>& rawUtterance) override;
    std::optional<LedgerMutationProposal> proposeCorrectCategory(
        const Uuid& id, const std::string& newCategory, bool remember, ProposalOrigin origin,
        const std::optional<std::string>& rawUtterance) override;

    // Whether a new entry is tax-deductible when the caller does not say: never for income or in
    // personal use; otherwise as the latest active expense in the same category (ignoring case)
    // was marked, and false for a category the books have not seen.
    bool defaultTaxDeductible(TransactionType type, const std::string& category) const;

private:
    Date now() const { return env_.clock.now(); }
    // moneytext::whole in the book's money sign: the money text of composed sentences and lines.
    std::string dollars(double amount) const;
    // The store's cash position; also the number of accounts in use and the whole-book totals the
    // position was worked out from, for a caller that needs them too.
    CashPosition usableCashPosition(std::int64_t* activeAccounts = nullptr,
                                    BookFigures::Totals* totals = nullptr) const;
    // "as at " + the latest active transaction's date (found by the caller's walk) in the locale's
    // numeric style, or "nothing recorded yet" without one.
    std::string recordedNote(std::optional<Date> latest) const;
    AccountingDatabase* auditLog() const;

    AccountingStore& store_;
    Environment env_;
};

}  // namespace vorstel
