#pragma once
// ReportKind: the thirteen reports the desktop offers, in their fixed order. A kind's raw value is
// its title ("Profit & Loss" … "Account Transactions"), which saved report definitions store as
// their `kind` and the assistant names reports by; listing the cases gives them in that order.
//
// reportData builds a kind's report with the engine: Profit & Loss over `ranges` (narrowed to
// `account` when given); Balance Sheet, Cash Flow, Cash Summary and GST over `ranges`; Trial
// Balance, General Ledger and Bank Reconciliation over `range`; Sales and Expenses grouped by
// `group`, else the kind's first grouping; the aged reports as at `now`; Account Transactions for
// `ledgerAccount`, else the first of the engine's ledger account choices, else the empty account.
//
// Each kind has a one-line description and is listed under one of three index groups; the group
// order ("Financial statements", "Sales & spending", "Accounting & tax") is not the kinds' order.
//
// Thread-safety: as the report engine, on the main thread.

#include "engines/CountryTaxSystem.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "reports/ReportData.h"
#include "reports/ReportRange.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class ReportEngine;

enum class ReportKind {
    profitAndLoss,
    balanceSheet,
    cashFlow,
    cashSummary,
    trialBalance,
    generalLedger,
    sales,
    expenses,
    agedReceivables,
    agedPayables,
    gst,
    bankReconciliation,
    accountTransactions,
};

template <>
struct EnumRaw<ReportKind> {
    static constexpr std::array<EnumCase<ReportKind>, 13> cases{{
        {ReportKind::profitAndLoss, "Profit & Loss"},
        {ReportKind::balanceSheet, "Balance Sheet"},
        {ReportKind::cashFlow, "Cash Flow"},
        {ReportKind::cashSummary, "Cash Summary"},
        {ReportKind::trialBalance, "Trial Balance"},
        {ReportKind::generalLedger, "General Ledger"},
        {ReportKind::sales, "Sales"},
        {ReportKind::expenses, "Expenses"},
        {ReportKind::agedReceivables, "Aged Receivables"},
        {ReportKind::agedPayables, "Aged Payables"},
        {ReportKind::gst, "GST"},
        {ReportKind::bankReconciliation, "Bank Reconciliation"},
        {ReportKind::accountTransactions, "Account Transactions"},
    }};
};

// The one-line description of a kind, as the reports index lists it.
std::string_view blurb(ReportKind kind);
// The title and description the index shows in books of `system`: the tax report is called by the
// book's own tax ("VAT" in VAT books), as its page is; every other kind by its raw value.
std::string shownTitle(ReportKind kind, CountryTaxSystem system);
std::string shownBlurb(ReportKind kind, CountryTaxSystem system);
// The index group a kind is listed under: one of groups().
std::string_view group(ReportKind kind);
// The three index groups, in the order the index shows them.
const std::array<std::string_view, 3>& groups();
// Whether the report can add a comparison column (it is built over `ranges`).
bool comparable(ReportKind kind);
// Whether the report can be narrowed to one account: only the profit and loss.
bool hasAccountFilter(ReportKind kind);

// False for the two aged reports, which are as at a day; true for every kind over a period.
bool usesDates(ReportKind kind);

// The groupings a kind offers, in order: Sales and Expenses have three, the others none.
const std::vector<std::string>& groupings(ReportKind kind);

struct ReportChoices {
    std::vector<ReportRange> ranges;
    ReportRange range;
    std::optional<std::string> group{};
    std::optional<std::string> account{};
    std::optional<std::string> ledgerAccount{};
    Date now;
};

ReportData reportData(ReportKind kind, const ReportEngine& engine, const ReportChoices& choices);

}  // namespace vorstel
