#pragma once
// The report model: every report (profit and loss, balance sheet, trial balance, general ledger,
// cash summary, cash flow and those built on them) is one ReportData: a title, the ranges it
// covers, rows of labelled cells, and for each cell a drill naming the journal lines behind the
// figure. Screens, the assistant's tools, CSV and PDF read this one shape. Built afresh for each
// use and never stored.
//
// Thread-safety: plain values, any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/ChartOfAccounts.h"
#include "reports/ReportRange.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

// One journal line as a drill-down lists it.
struct LedgerLine {
    Uuid id;    // the posting's id for a journal line
    Date date;  // the entry's effective date
    std::string memo;
    double amount = 0;  // in the drill's terms: signed and multiplied, or the raw side amount
    std::optional<Uuid> transactionId{};

    bool operator==(const LedgerLine&) const = default;
};

// How to list the journal lines behind a figure. Resolved by ReportEngine::resolve.
struct ReportDrill {
    std::string title;
    std::map<std::string, double> accounts;  // account id → multiplier on its natural amount
    ReportRange range;
    std::string subtitle{};
    std::optional<std::vector<LedgerLine>> fixedLines{};  // when set, exactly these lines
    std::optional<BalanceDirection> side{};               // only postings on this side, unsigned
    std::optional<CashClass> cash{};                      // only entries of this class

    // title|subtitle|side|cash, e.g. "Revenue|1 Jul 2025 – 31 Jul 2025||".
    std::string id() const;

    bool operator==(const ReportDrill&) const = default;
};

struct ReportCell {
    double value = 0;  // rounded to cents by the builder
    std::optional<ReportDrill> drill{};

    bool operator==(const ReportCell&) const = default;
};

enum class ReportRowKind { section, line, subtotal, total };

struct ReportRow {
    std::string id;  // unique within the report: short keys for headings and totals, account ids
    ReportRowKind kind = ReportRowKind::line;
    std::string label;
    std::vector<ReportCell> cells{};  // one per range (or per column); none for a section

    bool operator==(const ReportRow&) const = default;
};

// One exported row: its kind and its texts, label first.
struct ExportRow {
    ReportRowKind kind = ReportRowKind::line;
    std::vector<std::string> cells;

    bool operator==(const ExportRow&) const = default;
};

struct ReportData {
    std::string title;
    std::vector<ReportRange> ranges;  // the selected range first, then the comparison
    std::vector<ReportRow> rows;
    std::optional<std::vector<std::string>> columns{};  // explicit column titles; no change columns
    bool asAt = false;                                  // figures as at each range's end
    std::optional<std::string> warning{};               // a failed consistency check, in a sentence
    // Journal entries left out because they book a transaction in another currency than the
    // books'; screens say so beside the figures.
    int foreignCurrencyEntriesLeftOut = 0;

    // The figure columns' titles (no label column): `columns` as given; else one per range (its
    // end day when `asAt`, else its summary), then "Change" and "Change %" for two or more ranges.
    std::vector<std::string> columnTitles(const Calendar& calendar, const std::string& localeId) const;
    // Each row as texts: a section its label only; other rows the label, money(value) per cell,
    // and with no `columns` and two or more cells the change and its percentage ("20.0%", empty
    // against 0).
    std::vector<ExportRow> exportRows(const std::function<std::string(double)>& money) const;
    // Whether any cell is not 0.
    bool hasFigures() const;
    // The first row with this id, or nothing.
    const ReportRow* row(std::string_view id) const;

    bool operator==(const ReportData&) const = default;
};

}  // namespace vorstel
