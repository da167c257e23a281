#pragma once
// BookFigures: the whole-book figures of the open books — totals, the tax rates, owner money, the
// cash position, bills coming due, safe to spend and the daily amount — and the widget's figures.
//
// A read-only view: it holds a reference to the store, reads it through its const accessors and
// keeps nothing between calls, so every figure is worked out afresh from the books as they stand.
// Making one costs nothing; make it where the figures are needed and do not keep it past the store.
//
// Thread-safety: as the store's accessors, on the main thread only.
//
// Whole-book totals and owner money count only ledgerTransactions() (the book's own currency).
// Money owners put in or take out is kept out of profit: netProfit, the tax reserve and the
// statements leave owner contributions out of income and owner draws out of expenses, while the
// cash figures still count both.
//
// The GST/VAT an amount includes is the tax office's, not the business's: profit and the tax
// reserve are taken on amounts less the tax on sales and, where the book's tax system credits it,
// less the tax on purchases (TaxOfficeShare). Safe to spend holds back the GST/VAT owed as the
// journal's tax accounts stand (salesTaxOwed), since cash still holds it.

#include "figures/SafeToSpendBreakdown.h"
#include "figures/TaxOfficeShare.h"
#include "kit/Date.h"
#include "model/Bill.h"
#include "store/AccountingStore.h"
#include "store/StoreServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class BookFigures {
public:
    explicit BookFigures(const AccountingStore& books) : books_(books) {}

    static constexpr double defaultIncomeTaxReserveRate = 0.2;

    // The whole-book sums of the ledger transactions, not yet rounded: read from the sums the
    // store's compact records keep up (a few sums, whatever the size of the book), or gathered in
    // one walk over the records when an amount of a part of a cent leaves those sums inexact.
    // Every transaction falls in one of: refund, owner contribution, operating income, owner draw,
    // operating expense (a refund that also reads as owner money counts as owner money only).
    // Customer credit given back (CategoryKind::takesBackIncome) lowers income and operating
    // income, its share of the credit's tax the income's tax: it is never an expense.
    struct Totals {
        double income = 0;         // incomes that are not refunds
        double expenses = 0;       // every expense
        double refunds = 0;        // incomes whose category starts with the refund prefix
        double deductible = 0;     // tax-deductible operating expenses
        double contributions = 0;  // owner contributions
        double draws = 0;          // owner draws
        double operatingIncome = 0;
        double operatingExpenses = 0;
        double operatingRefunds = 0;  // refunds that are not owner money
        double personallyPaid = 0;    // expenses paid from the owner's personal funds
        // The GST/VAT the operating amounts above include (includedTaxCents).
        double incomeTax = 0;
        double expensesTax = 0;
        double deductibleTax = 0;
        double refundsTax = 0;
        TaxOfficeShare share;  // which of those taxes profit leaves out

        double totalIncome() const;
        double totalExpenses() const;
        // Trading profit: operating income − operating expenses + operating refunds, each less the
        // tax office's share of it, to cents.
        double netProfit() const;
        // What the income-tax reserve is taken on, to cents (may be 0 or below): operating income
        // less the deductible spending, which money back from suppliers lowers; tax office's share
        // left out of each, as netProfit leaves it.
        double taxableProfit() const;
        // The deductible spending taxableProfit takes off, to cents: deductible expenses less money
        // back from suppliers, each less the tax office's share.
        double netDeductible() const;
    };
    Totals totals() const;

    // The active transactions in the book's own currency (or in none given), newest first, and
    // those in another currency, which no figure counts.
    std::vector<Transaction> ledgerTransactions() const;
    std::vector<Transaction> foreignCurrencyTransactions() const;

    // Incomes that are not refunds (owner money included: it is cash in).
    double totalIncome() const;
    // Expenses (owner draws included) less refunds.
    double totalExpenses() const;
    // Tax-deductible expenses, owner draws left out.
    double totalDeductible() const;
    // Trading profit of the whole book: operating income − operating expenses + refunds.
    double netProfit() const;
    double totalOwnerContributions() const;
    double totalOwnerDraws() const;

    // The book's sales-tax rate: the custom rate when above 0, else the country's default.
    double currentTaxRate() const;
    // The income-tax reserve share: the stored rate when above 0, else 0.2 in business use and 0
    // in personal use.
    double incomeTaxReserveRate() const;
    bool isPersonalMode() const;
    // Totals::taxableProfit × the reserve rate; 0 when that profit is not above 0.
    double taxReserved() const;
    double taxReserveFrom(const Totals& totals) const;

    // The journal's GST/VAT accounts in the book's own currency, in whole cents: what was paid on
    // purchases (Tax Receivable, debits − credits) and what was collected on sales (Tax Payable,
    // credits − debits), less what was settled against them. Read from the kept journal totals.
    struct JournalTax {
        std::int64_t paidCents = 0;
        std::int64_t collectedCents = 0;
        bool balances = true;  // the journal's debits and credits agree
    };
    JournalTax journalTax() const;
    // The GST/VAT owed to the tax office as the books stand, to cents: tax collected less the tax
    // paid on purchases where the tax system credits it (TaxOfficeShare), from the journal, so a
    // payment to the tax office booked against Tax Payable lowers it. Below 0 when a refund is
    // due; 0 in personal use.
    double salesTaxOwed() const;

    // Supplier bills. A posted or void bill is read at the rate it was posted at, a draft (and a
    // bill posted before the rate was kept) at billRate(), the current rate (Bill::figureRate).
    double billRate() const;
    // The total and what is still owed (never below 0), in currency units.
    double billTotal(const Bill& bill) const;
    double billOutstanding(const Bill& bill) const;
    // Draft, Cancelled, Paid, Overdue (due before the start of `now`'s day), Unpaid or Part paid.
    BillDisplayStatus billStatus(const Bill& bill, Date now) const;
    // Every stored bill's supplier once (exact text; empty ones left out), in code-point order.
    std::vector<std::string> billSuppliers() const;
    // The first stored bill that `bill` (saved or not) may repeat, the test posting refuses on.
    std::optional<Bill> possibleDuplicate(const Bill& bill) const;

    // Recurring expense items falling due from the start of `from`'s day through the day `days`−1
    // days later (today only for 0 or less), plus what is owed on posted, unarchived bills due
    // before the end of that window, overdue ones included.
    double upcomingBills(int days, Date from) const;
    // The same window: how many payments fall due in it (each occurrence of a recurring expense,
    // each posted bill still owed) and what they come to.
    struct Commitments {
        std::int64_t count = 0;
        double total = 0;
    };
    Commitments upcomingCommitments(int days, Date from) const;
    // The next 30 and the next 7 days from now.
    double upcomingBills() const;
    double upcomingBillsNext7Days() const;

    // Bank accounts first (those in use in the book's currency: AccountBalances::cashCents), then the
    // confirmed opening balance, then the transactions.
    CashPosition currentBusinessCashPosition() const;
    CashPosition cashPositionFrom(const Totals& totals) const;
    SafeToSpendBreakdown safeToSpendBreakdown(int horizonDays = 30) const;
    SafeToSpendBreakdown safeToSpendFrom(const Totals& totals, int horizonDays) const;
    double safeToSpend() const;
    // Safe to spend now, as it will stand once `entry` is recorded, and the change (before safe to
    // spend's floor of 0): the cash the entry moves (none for money from the owner's personal
    // funds) less the income-tax reserve it adds or frees and less the GST/VAT it adds to what is
    // owed. What every entry card shows as its runway impact.
    struct SafeToSpendChange {
        double current = 0;
        double projected = 0;
        double delta = 0;
    };
    SafeToSpendChange safeToSpendChange(const Transaction& entry, int horizonDays = 30) const;
    // Safe to spend spread over the days left in this month, today included.
    double dailyPocketMoney() const;
    std::string cashLabel() const;

private:
    Totals summedTotals() const;
    Totals walkedTotals() const;

    const AccountingStore& books_;
};

// The figures the widget shows, as the books give them: safe to spend, the daily amount, this
// month's income and expenses, and the payments due in the next 30 days. The application passes
// this as the store's widget figure source.
WidgetFigures bookWidgetFigures(const AccountingStore& store);

}  // namespace vorstel
