// The general ledger, the cash summary and the cash flow.

#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "reports/LedgerTally.h"
#include "reports/ReportEngine.h"

namespace vorstel {
namespace {

const std::string kCash = "1010";

// Side totals arrive as currency units in a double, while the cells take whole cents. Rounding to
// the nearest cent matters because 0.29 * 100 is 28.999999999999996 in binary, which a bare cast
// would cut to 28.
std::int64_t sideCents(double rounded) { return static_cast<std::int64_t>(std::llround(rounded * 100)); }

}  // namespace

// Builds one row per account, grouped by type, with four cells read from three tally columns:
// opening from 0, debits and credits from 1, closing from 2. The tally is made once, up front, and
// the loops only read it.
ReportData ReportEngine::generalLedgerReport(const ReportRange& range) const {
    // Ends the day before the range starts, so an entry dated on the start day falls in the range
    // alone and is not counted twice when the two columns are joined.
    const ReportRange before =
        ReportRange::make(ReportRange::earliest(calendar()), calendar().addingDays(range.start, -1), calendar());
    const ReportRange cumulative = upTo(range.end);
    // Columns: 0 before, 1 the range, 2 up to its end (the first two together, when they meet).
    Tally counted = range.start <= range.end ? tally({before, range}) : tally({before, range, cumulative});
    // Appends column 2, which the closing figures read. A range that runs backwards cannot be
    // joined this way: from 10 June to 1 June, the days before it reach 9 June, past the end, so
    // the tally above counts its third column directly.
    if (range.start <= range.end) counted.addUnion(0, 1);
    const std::string openingText = "Opening, before " + dayText(range.start);
    const std::string summary = range.summary(calendar(), localeId_);
    const std::string closingText = asAtText(range.end);

    std::vector<ReportRow> rows;
    double debitTotal = 0, creditTotal = 0;
    for (const AccountType type : {AccountType::asset, AccountType::liability, AccountType::equity,
                                   AccountType::revenue, AccountType::expense}) {
        // Rows wait here until the type is done, since the heading goes in only when at least one
        // account was kept.
        std::vector<ReportRow> typeRows;
        for (const auto& account : counted.listed({type}, {2})) {
            const AccountMap map{{account.id, 1}};
            const std::int64_t opening = counted.cents(map, 0);
            const double debits = counted.side(account.id, 1, BalanceDirection::debit);
            const double credits = counted.side(account.id, 1, BalanceDirection::credit);
            const std::int64_t closing = counted.cents(map, 2);
            // All four figures must be zero to drop an account. One with 50.00 debited and 50.00
            // credited in the range may have zero balances at both ends but still shows its
            // movement.
            if (opening == 0 && debits == 0 && credits == 0 && closing == 0) continue;
            typeRows.push_back(
                {account.id,
                 ReportRowKind::line,
                 account.id + " " + account.name,
                 {tallyCell(opening, account.name, map, before, openingText),
                  tallyCell(sideCents(debits), account.name, map, range, "Debits, " + summary, BalanceDirection::debit),
                  tallyCell(sideCents(credits), account.name, map, range, "Credits, " + summary,
                            BalanceDirection::credit),
                  tallyCell(closing, account.name, map, cumulative, closingText)}});
            debitTotal += debits;
            creditTotal += credits;
        }
        if (typeRows.empty()) continue;
        const std::string heading(rawValue(type));
        rows.push_back({"h-" + heading, ReportRowKind::section, heading, {}});
        for (auto& row : typeRows) rows.push_back(std::move(row));
    }
    rows.push_back(
        {"total", ReportRowKind::total, "Total", {{0}, {roundMoney(debitTotal)}, {roundMoney(creditTotal)}, {0}}});

    ReportData report{"General Ledger", {range}, std::move(rows)};
    report.columns = std::vector<std::string>{"Opening", "Debits", "Credits", "Closing"};
    report.foreignCurrencyEntriesLeftOut = counted.foreignEntries;
    return report;
}

// Column i of the tally, of the cells and of the report all stand for ranges[i], so the order of
// the ranges must be kept throughout.
ReportData ReportEngine::cashSummaryReport(const std::vector<ReportRange>& ranges) const {
    const Tally counted = tally(ranges);
    const AccountMap cash{{kCash, 1}};
    std::vector<ReportCell> in, out, net;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::string summary = ranges[i].summary(calendar(), localeId_);
        in.push_back(tallyCell(sideCents(counted.side(kCash, i, BalanceDirection::debit)), "Money received", cash,
                               ranges[i], summary, BalanceDirection::debit));
        out.push_back(tallyCell(sideCents(counted.side(kCash, i, BalanceDirection::credit)), "Money spent", cash,
                                ranges[i], summary, BalanceDirection::credit));
        net.push_back(tallyCell(counted.cents(cash, i), "Net movement", cash, ranges[i], summary));
    }
    ReportData report{"Cash Summary",
                      ranges,
                      {{"in", ReportRowKind::line, "Money received", std::move(in)},
                       {"out", ReportRowKind::line, "Money spent", std::move(out)},
                       {"net", ReportRowKind::total, "Net movement", std::move(net)}}};
    report.foreignCurrencyEntriesLeftOut = counted.foreignEntries;
    return report;
}

// Works in three passes: list every range to count, tally them together, then join columns and
// read the cells. One tally serves all the ranges, so the columns are found through stored
// indices.
ReportData ReportEngine::cashFlowReport(const std::vector<ReportRange>& ranges) const {
    // Per range: the days before it, the range, and up to its end, which is the union of the two
    // when the range runs forwards.
    struct Columns {
        ReportRange before;
        ReportRange upToEnd;
        // Positions in the tally, not dates. upToAt stays 0 for a forward range until its union is
        // added, so it must not be read before then.
        std::size_t beforeAt = 0, rangeAt = 0, upToAt = 0;
    };
    std::vector<ReportRange> tallied;
    std::vector<Columns> columns;
    for (const auto& r : ranges) {
        Columns c{ReportRange::make(ReportRange::earliest(calendar()), calendar().addingDays(r.start, -1), calendar()),
                  upTo(r.end)};
        // The size before each push is the index the pushed range gets. A forward range followed
        // by a backward one takes columns 0 and 1, then 2, 3 and 4.
        c.beforeAt = tallied.size();
        tallied.push_back(c.before);
        c.rangeAt = tallied.size();
        tallied.push_back(r);
        if (r.start > r.end) {
            c.upToAt = tallied.size();
            tallied.push_back(c.upToEnd);
        }
        columns.push_back(c);
    }
    Tally counted = tally(tallied);
    // Unions need the counted columns, so they come after the tally; backward ranges already have
    // a column of their own and are passed over.
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].start <= ranges[i].end)
            columns[i].upToAt = counted.addUnion(columns[i].beforeAt, columns[i].rangeAt);
    const AccountMap cash{{kCash, 1}};
    std::vector<ReportCell> open, operating, investing, financing, net, close;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::string summary = ranges[i].summary(calendar(), localeId_);
        const Columns& c = columns[i];
        open.push_back(tallyCell(counted.cents(cash, c.beforeAt), "Opening balance", cash, c.before,
                                 "Before " + dayText(ranges[i].start)));
        operating.push_back(tallyCell(counted.cents(cash, c.rangeAt, CashClass::operating), "Cash from operations",
                                      cash, ranges[i], summary, std::nullopt, CashClass::operating));
        investing.push_back({0, std::nullopt});
        financing.push_back(tallyCell(counted.cents(cash, c.rangeAt, CashClass::financing), "Cash from financing", cash,
                                      ranges[i], summary, std::nullopt, CashClass::financing));
        // No cash class here: this is the account's whole movement in the range, not the sum of
        // the rows above. For a forward range, an opening of 500.00 and a movement of -120.00 give
        // a closing of 380.00.
        net.push_back(tallyCell(counted.cents(cash, c.rangeAt), "Net cash movement", cash, ranges[i], summary));
        close.push_back(
            tallyCell(counted.cents(cash, c.upToAt), "Closing balance", cash, c.upToEnd, asAtText(ranges[i].end)));
    }
    ReportData report{"Cash Flow",
                      ranges,
                      {{"open", ReportRowKind::subtotal, "Opening balance", std::move(open)},
                       {"h-op", ReportRowKind::section, "Operating activities", {}},
                       {"op", ReportRowKind::line, "Cash from operations", std::move(operating)},
                       {"h-inv", ReportRowKind::section, "Investing activities", {}},
                       {"inv", ReportRowKind::line, "Cash from investing", std::move(investing)},
                       {"h-fin", ReportRowKind::section, "Financing activities", {}},
                       {"fin", ReportRowKind::line, "Cash from financing", std::move(financing)},
                       {"net", ReportRowKind::subtotal, "Net cash movement", std::move(net)},
                       {"close", ReportRowKind::total, "Closing balance", std::move(close)}}};
    // Each entry counts once, however many of the report's columns it falls in.
    report.foreignCurrencyEntriesLeftOut = counted.foreignEntries;
    return report;
}

}  // namespace vorstel
