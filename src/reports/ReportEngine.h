#pragma once
// ReportEngine: the statements of the books read from the double-entry journal: the ledger
// queries every figure and drill-down goes through, and the six reports built on them (profit and
// loss, balance sheet, trial balance, general ledger, cash summary, cash flow). A function object
// over the store's read-only view: it keeps nothing between calls and costs nothing to make.
//
// Rules every figure follows:
// - A posting counts in its account's natural direction (debits for assets and expenses, credits
//   for liabilities, equity and revenue; ids outside the chart are debit-normal), times the
//   multiplier the query names, rounded to cents line by line.
// - An entry counts on its effective date: a reversing entry on the date of the entry it reverses
//   (one level deep), every other entry on its own. The dates and each account's postings are
//   indexed once and kept up to date as entries are added (the store's journal index).
// - Entries booking a transaction in another currency than the books' are left out and counted
//   (ReportData::foreignCurrencyEntriesLeftOut): their amounts are not in the books' currency. The
//   store keeps them apart (ForeignCurrencyEntries); the statements read the accounts' sums and
//   take those entries' postings off, so a few of them do not send a statement down the walk.
// - A cell's drill resolves to exactly the lines whose rounded sum is the cell.
// Each report reads the journal once, whatever the number of accounts and columns.
//
// Thread-safety: as the store's accessors, on the main thread only.

#include "reports/GSTPeriod.h"
#include "reports/GSTSummary.h"
#include "reports/ReportData.h"
#include "reports/ReportRange.h"
#include "store/AccountingStore.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

// Account id → multiplier on its natural amount (normally 1 or −1).
using AccountMap = std::map<std::string, double>;

struct AccountName {
    std::string id;
    std::string name;

    bool operator==(const AccountName&) const = default;
};

class ReportEngine {
public:
    ReportEngine(const AccountingStore& books, std::string localeId);

    const Calendar& calendar() const { return books_.calendar(); }
    const std::string& localeId() const { return localeId_; }

    // ---- Ledger queries -------------------------------------------------------------------------

    // Journal entry id → the date it counts on.
    const std::unordered_map<Uuid, Date>& effectiveDates() const;
    // The dates and each account's postings; built once per replacement of the journal and
    // extended as entries are added.
    const JournalIndex& journalIndex() const;
    // The lines of the accounts' postings in entries whose effective day lies in `range` (and of
    // class `cash`, when given): signed, multiplied and rounded amounts; with `side`, only that
    // side's postings at their stored amount. `sorted`: newest first, stable; else journal order.
    std::vector<LedgerLine> ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                        std::optional<BalanceDirection> side = std::nullopt,
                                        std::optional<CashClass> cash = std::nullopt, bool sorted = false) const;
    // The sum of those lines, rounded to cents.
    double ledgerTotal(const AccountMap& accounts, const ReportRange& range,
                       std::optional<BalanceDirection> side = std::nullopt,
                       std::optional<CashClass> cash = std::nullopt) const;
    // The accounts of `types` with a posting in any of `ranges`, by ascending id. A chart account
    // is named as in the chart; another id by its last posting in the ranges.
    std::vector<AccountName> accountIds(const std::set<AccountType>& types,
                                        const std::vector<ReportRange>& ranges) const;
    // Every revenue and expense account ever posted to: the profit and loss's account filter.
    std::vector<AccountName> profitAndLossAccounts() const;
    // A drill's lines as a person reads them (newest first), and their rounded sum.
    std::vector<LedgerLine> resolve(const ReportDrill& drill) const;
    double total(const ReportDrill& drill) const;
    // Transaction id → currency, for the transactions in another currency than the books'.
    const std::unordered_map<Uuid, std::string>& foreignCurrencyTransactions() const;

    // ---- Statements -----------------------------------------------------------------------------

    // Revenue, cost of sales (ids starting "5"), operating expenses, gross and net profit, one
    // column per range; `account` narrows it to that one account.
    ReportData profitAndLossReport(const std::vector<ReportRange>& ranges,
                                   const std::optional<std::string>& account = std::nullopt) const;
    // Assets, liabilities and equity with retained earnings (profit to date) as at each range's
    // end; warns when assets differ from liabilities plus equity.
    ReportData balanceSheetReport(const std::vector<ReportRange>& ranges) const;
    // Every account's balance as at the range's end in debit and credit columns; warns when the
    // totals differ.
    ReportData trialBalanceReport(const ReportRange& range) const;
    // Every account's opening, debits, credits and closing for one range, grouped by type.
    ReportData generalLedgerReport(const ReportRange& range) const;
    // The cash account's money received, spent and net movement per range.
    ReportData cashSummaryReport(const std::vector<ReportRange>& ranges) const;
    // Opening cash, cash from operations, investing (always 0) and financing, net, closing.
    ReportData cashFlowReport(const std::vector<ReportRange>& ranges) const;

    // ---- Analysis reports -----------------------------------------------------------------------

    // "Bank Reconciliation" for one range: the bank statement lines matched to a record, those not
    // (excluded lines in neither), and the active transactions no bank line of any date accounts
    // for. Money in counts positive, money out negative.
    ReportData bankReconciliationReport(const ReportRange& range) const;
    // "Account Transactions · " and the account's name (or the id when no posting names it): the
    // opening balance, one row per posting in the range oldest first (posting order on one day)
    // with debit, credit and running natural balance, and the closing balance. Any id is accepted.
    ReportData accountTransactionsReport(std::string_view account, const ReportRange& range) const;
    // Every account id any posting uses, named by its last posting, by ascending id.
    std::vector<AccountName> ledgerAccountChoices() const;

    // The grouping choices of the sales and the expenses report, in the order offered.
    static const std::vector<std::string>& salesGroupings();
    static const std::vector<std::string>& expenseGroupings();
    // "Sales" (revenue accounts, `sales`) or "Expenses" (expense accounts): one row per group with
    // lines in some range, one column per range, and the total row. `grouping` is compared exactly:
    // "Month" groups by month, "Customer" and "Supplier / payee" by counterparty, anything else by
    // category. Groups that net to zero in every range get no row; the total still lists their
    // lines. Months in order; other groups by their first range's sum, largest first, then by key.
    ReportData spendingOrSalesReport(bool sales, std::string_view grouping,
                                     const std::vector<ReportRange>& ranges) const;

    // One figure made from these lines: their sum rounded to cents (0 for none), with a drill of
    // this title, subtitle and range listing exactly the lines, newest first (stable), no
    // accounts, side or cash class.
    static ReportCell cell(std::string title, std::string subtitle, const ReportRange& range,
                           std::vector<LedgerLine> lines);

    // The age columns of the aged reports: five buckets of days overdue, then the total.
    static constexpr std::array<std::string_view, 6> ageColumns{"Current",    "1\u201330", "31\u201360",
                                                                "61\u201390", "90+",       "Total"};
    // 0 for 0 days or fewer, 1 for 1–30, 2 for 31–60, 3 for 61–90, 4 beyond.
    static int bucket(int daysOverdue);
    // Who owes the business at `asAt`: open invoices that are not drafts (archived ones too), by
    // client, each at what is left to pay now, aged in whole calendar days from its due day.
    ReportData agedReceivablesReport(Date asAt) const;
    // Whom the business owes: posted, unarchived bills by supplier, each at what is still owed now
    // (read at the rate the bill was posted at).
    ReportData agedPayablesReport(Date asAt) const;

    // The period's issued invoices (GST included, archived ones too), credit notes and bad debts,
    // posted bills (archived ones too, at their posting rate) and the transactions in the books'
    // currency that neither settle an invoice, pay a bill nor move owner money; a refund from a
    // supplier takes its GST off 1B and is no sale.
    GSTSummary gstSummary(const GSTPeriod& period) const;
    // G1, 1A, 1B and the net payable, one column per range.
    ReportData gstReport(const std::vector<ReportRange>& ranges) const;

    static constexpr std::string_view kBalanceSheetWarning =
        "This balance sheet does not balance: assets differ from liabilities plus equity. Some ledger entries are "
        "unbalanced.";
    static constexpr std::string_view kTrialBalanceWarning =
        "Debits and credits are not equal. Some ledger entries are unbalanced.";

private:
    struct Tally;
    // One pass over the journal: per account and per range, the natural cents, the raw debit and
    // credit sums and the natural cents split by cash class.
    Tally tally(const std::vector<ReportRange>& ranges) const;
    // The natural cents per account and range, and which accounts have a posting in each, from the
    // accounts' thirty-day sums (the postings of the stretches a range's ends cut read one by
    // one), less the postings of entries in another currency; the raw side sums and the cash
    // classes are left at zero. Nothing where the sums cannot give the walk's figures exactly (an
    // amount with a part of a cent, a sum out of range): tally() then.
    std::optional<Tally> naturalTally(const std::vector<ReportRange>& ranges) const;
    // naturalTally() where it holds, else tally().
    Tally statementTally(const std::vector<ReportRange>& ranges) const;
    // The account's balance over the postings dated within the span, as balanceWithin gives it,
    // less the postings of entries in another currency; `oldest` is its oldest counted record.
    std::optional<SpanBalance> countedWithin(std::uint32_t number, const DaySpan& span) const;
    // The entries in another currency that have postings and count on a day some span holds.
    int foreignEntriesWithin(const std::vector<DaySpan>& spans) const;
    // By account number (JournalIndex): where its postings in entries of another currency are in
    // its records, rising. Worked out once per engine: an engine lives for one read of the books.
    const std::vector<std::vector<std::uint32_t>>& foreignRecords() const;
    // Each account's balance as at a range's end, debit-positive in cents, by ascending id.
    struct AccountBalance {
        AccountName account;
        std::int64_t cents = 0;
    };
    struct Balances {
        std::vector<AccountBalance> accounts;
        int foreignEntries = 0;
    };
    Balances balancesAsAt(const ReportRange& cumulative) const;
    // The same from the journal's running totals when every entry counts on a day within the
    // range, else from the accounts' thirty-day sums, less the entries in another currency either
    // way; nothing when they do not hold it (an amount with a part of a cent).
    std::optional<Balances> balancesFromTotals(const ReportRange& cumulative) const;
    std::string asAtText(Date date) const;
    // The entries of another currency that ledgerLines leaves out of the accounts in any of the
    // ranges, each counted once.
    int foreignEntriesLeftOut(const AccountMap& accounts, const std::vector<ReportRange>& ranges) const;
    // A posting that ledgerLines would list, with its signed amount, before its memo is copied.
    struct LedgerMatch;
    // The matching postings of ledgerLines, in journal order when `journalOrder` (else grouped
    // by account, which is all a sum needs).
    std::vector<LedgerMatch> ledgerMatches(const AccountMap& accounts, const ReportRange& range,
                                           std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                           bool journalOrder) const;
    // ledgerLines, also giving where each line's entry is kept in the journal (NewestFirst::stored)
    // when `entries` is set.
    std::vector<LedgerLine> ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                        std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                        bool sorted, std::vector<std::uint32_t>* entries) const;
    struct AgedItem;
    ReportData agedReport(std::string title, const std::vector<AgedItem>& items, Date asAt) const;
    std::string dayText(Date date) const;
    ReportRange upTo(Date date) const;

    const AccountingStore& books_;
    std::string localeId_;
    mutable std::optional<std::vector<std::vector<std::uint32_t>>> foreignRecords_;
    // Set by the tests alone: every statement walks the postings, as books it cannot read from the
    // sums take it.
    bool walkEveryPosting_ = false;
    friend class ReportEngineTestAccess;
};

}  // namespace vorstel
