// The three accounting statements: profit and loss, balance sheet and trial balance.

#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "reports/LedgerTally.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorstel {

// The figure is taken as given and not recomputed from the drill. Callers must pass the accounts,
// multipliers and range that produced the cents, or the drill would explain another amount.
ReportCell tallyCell(std::int64_t cents, std::string title, AccountMap accounts, ReportRange range,
                     std::string subtitle, std::optional<BalanceDirection> side, std::optional<CashClass> cash) {
    ReportDrill drill{std::move(title), std::move(accounts), range, std::move(subtitle), std::nullopt, side, cash};
    return {fromCents(cents), std::move(drill)};
}

// A multiplier of 1 adds an account to a figure and -1 subtracts it.
AccountMap accountMap(const std::vector<AccountName>& accounts, double multiplier) {
    AccountMap map;
    for (const auto& account : accounts) map.emplace(account.id, multiplier);
    return map;
}

// Where both maps hold an id, the first one's multiplier stays; they are not added. The statements
// join maps of different account types or separate parts of the expense list, so each account
// keeps one sign.
AccountMap joined(AccountMap first, const AccountMap& second) {
    for (const auto& [id, multiplier] : second) first.emplace(id, multiplier);
    return first;
}

namespace {

// Every column position, so 3 gives 0, 1, 2. The statements pass it to listed to ask about all
// their ranges at once.
std::vector<std::size_t> indices(std::size_t count) {
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < count; ++i) all[i] = i;
    return all;
}

// A heading has no cells at all, unlike a line or total, which has one per column.
ReportRow section(std::string id, std::string label) {
    return {std::move(id), ReportRowKind::section, std::move(label), {}};
}

}  // namespace

// One tally over all ranges supplies every figure, and the rows differ only in the account maps
// they apply to it. With an account given, the totals cover that account alone.
ReportData ReportEngine::profitAndLossReport(const std::vector<ReportRange>& ranges,
                                             const std::optional<std::string>& account) const {
    const Tally counted = statementTally(ranges);
    const auto all = indices(ranges.size());
    // Filters the lists before any map is built, so rows and totals narrow together. Headings and
    // total rows stay even when a list ends up empty.
    auto keep = [&](std::vector<AccountName> list) {
        if (account) std::erase_if(list, [&](const AccountName& a) { return a.id != *account; });
        return list;
    };
    const auto revenue = keep(counted.listed({AccountType::revenue}, all));
    const auto expenses = keep(counted.listed({AccountType::expense}, all));
    std::vector<AccountName> costOfSales, operating;
    // An expense account belongs to cost of sales when its id begins with "5"; every other expense
    // is operating, so none is dropped or counted twice.
    for (const auto& e : expenses) (e.id.starts_with("5") ? costOfSales : operating).push_back(e);

    const AccountMap r = accountMap(revenue, 1), c = accountMap(costOfSales, 1), o = accountMap(operating, 1);
    // Profit is expressed as signed accounts rather than as a difference of finished figures, so
    // its cell can drill into the postings behind it. Revenue 1,000.00, cost of sales 400.00 and
    // operating expenses 250.00 give gross 600.00 and net 350.00.
    const AccountMap gross = joined(r, accountMap(costOfSales, -1));
    const AccountMap net = joined(gross, accountMap(operating, -1));

    std::vector<std::string> subtitles;
    for (const auto& range : ranges) subtitles.push_back(range.summary(calendar(), localeId_));
    auto cells = [&](const AccountMap& map, const std::string& title) {
        std::vector<ReportCell> out;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            out.push_back(tallyCell(counted.cents(map, i), title, map, ranges[i], subtitles[i]));
        return out;
    };
    std::vector<ReportRow> rows;
    auto accountRows = [&](const std::vector<AccountName>& list) {
        // The multiplier is 1 for costs as well, so they print as positive amounts; only the
        // profit maps subtract them.
        for (const auto& a : list) rows.push_back({a.id, ReportRowKind::line, a.name, cells({{a.id, 1}}, a.name)});
    };
    auto totalRow = [&](std::string id, ReportRowKind kind, std::string label, const AccountMap& map) {
        // The label is copied, not moved, into the row because cells still needs it as the drill's
        // title.
        rows.push_back({std::move(id), kind, label, cells(map, label)});
    };
    // The journal's figures: income when it is invoiced or sold and costs when they are billed or
    // bought, the book's tax set aside in its own accounts. Other screens show money as it moved,
    // tax included, so the totals say which they are.
    const std::string tax(taxWord(TaxEngine::currentSystem(books_.currentBusiness().country)));
    // Starts with a comma and closes the bracket that each label opens: with "GST" as the tax
    // word, the first total reads "Total revenue (invoiced, excl. GST)".
    const std::string excluded = ", excl. " + tax + ")";
    rows.push_back(section("h-rev", "Revenue"));
    accountRows(revenue);
    totalRow("t-rev", ReportRowKind::subtotal, "Total revenue (invoiced" + excluded, r);
    rows.push_back(section("h-cogs", "Cost of sales"));
    accountRows(costOfSales);
    totalRow("t-cogs", ReportRowKind::subtotal, "Total cost of sales", c);
    totalRow("gp", ReportRowKind::subtotal, "Gross profit", gross);
    rows.push_back(section("h-opex", "Operating expenses"));
    accountRows(operating);
    totalRow("t-opex", ReportRowKind::subtotal, "Total operating expenses (billed" + excluded, o);
    totalRow("np", ReportRowKind::total, "Net profit (invoiced and billed" + excluded, net);

    ReportData report{"Profit & Loss", ranges, std::move(rows)};
    report.foreignCurrencyEntriesLeftOut = counted.foreignEntries;
    return report;
}

// Only the end of each range affects the figures, as a balance includes everything posted up to
// that day. The report itself keeps the ranges it was given.
ReportData ReportEngine::balanceSheetReport(const std::vector<ReportRange>& ranges) const {
    std::vector<ReportRange> cumulative;
    for (const auto& range : ranges) cumulative.push_back(upTo(range.end));
    const Tally counted = statementTally(cumulative);
    const auto all = indices(cumulative.size());
    const auto assets = counted.listed({AccountType::asset}, all);
    const auto liabilities = counted.listed({AccountType::liability}, all);
    const auto equity = counted.listed({AccountType::equity}, all);
    const auto revenue = counted.listed({AccountType::revenue}, all);
    const auto expenses = counted.listed({AccountType::expense}, all);

    const AccountMap a = accountMap(assets, 1), l = accountMap(liabilities, 1);
    // Profit to date is worked out from all revenue and expenses up to the day, so it needs no
    // closing entry in the journal. Assets 900.00 balance with liabilities 300.00, equity accounts
    // 400.00 and earnings 200.00 (revenue 500.00 less expenses 300.00).
    const AccountMap earnings = joined(accountMap(revenue, 1), accountMap(expenses, -1));
    const AccountMap e = joined(accountMap(equity, 1), earnings);
    const AccountMap le = joined(l, e);

    std::vector<std::string> subtitles;
    for (const auto& range : ranges) subtitles.push_back(asAtText(range.end));
    // Drills take the cumulative range, not the chosen one, so that they cover the same postings
    // as the figure.
    auto cells = [&](const AccountMap& map, const std::string& title) {
        std::vector<ReportCell> out;
        for (std::size_t i = 0; i < cumulative.size(); ++i)
            out.push_back(tallyCell(counted.cents(map, i), title, map, cumulative[i], subtitles[i]));
        return out;
    };
    std::vector<ReportRow> rows;
    auto accountRows = [&](const std::vector<AccountName>& list) {
        for (const auto& acc : list)
            rows.push_back({acc.id, ReportRowKind::line, acc.name, cells({{acc.id, 1}}, acc.name)});
    };
    rows.push_back(section("h-a", "Assets"));
    accountRows(assets);
    rows.push_back({"t-a", ReportRowKind::subtotal, "Total assets", cells(a, "Total assets")});
    rows.push_back(section("h-l", "Liabilities"));
    accountRows(liabilities);
    rows.push_back({"t-l", ReportRowKind::subtotal, "Total liabilities", cells(l, "Total liabilities")});
    rows.push_back(section("h-e", "Equity"));
    accountRows(equity);
    // A computed row, not an account: its id is no account id, and its drill covers every revenue
    // and expense account listed.
    rows.push_back(
        {"re", ReportRowKind::line, "Retained earnings (profit to date)", cells(earnings, "Retained earnings")});
    rows.push_back({"t-e", ReportRowKind::subtotal, "Total equity", cells(e, "Total equity")});
    rows.push_back(
        {"t-le", ReportRowKind::total, "Total liabilities and equity", cells(le, "Total liabilities and equity")});

    ReportData report{"Balance Sheet", ranges, std::move(rows)};
    report.asAt = true;
    report.foreignCurrencyEntriesLeftOut = counted.foreignEntries;
    // Looked up once the rows are in the report, since the pointers lead into its own list; adding
    // a row while they are in use could leave them dangling. The ids must match the two rows
    // pushed above.
    const ReportRow* totalAssets = report.row("t-a");
    const ReportRow* totalLe = report.row("t-le");
    // The values are doubles made from cents, so a gap under half a cent is rounding noise while a
    // gap of one cent counts. One column out of balance is enough for the warning.
    for (std::size_t i = 0; i < std::min(totalAssets->cells.size(), totalLe->cells.size()); ++i)
        if (std::fabs(totalAssets->cells[i].value - totalLe->cells[i].value) >= 0.005) {
            report.warning = std::string(kBalanceSheetWarning);
            break;
        }
    return report;
}

// Finds the balances from sums already kept instead of walking the journal. Each balance is debits
// less credits in cents, so a credit balance is negative. An empty result means the sums can't
// answer, and balancesAsAt then walks the postings.
std::optional<ReportEngine::Balances> ReportEngine::balancesFromTotals(const ReportRange& cumulative) const {
    if (walkEveryPosting_) return std::nullopt;
    const JournalTotals& totals = books_.journalTotals();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    const JournalIndex& index = journalIndex();
    const DaySpan span = DaySpan::of(cumulative, calendar());
    // An empty journal passes trivially. Otherwise, if the earliest and latest dates are both
    // inside the span, so is every date between them, and the running totals need no cut.
    const bool everyEntryCounts =
        !index.earliestDate || (span.contains(*index.earliestDate) && span.contains(*index.latestDate));
    Balances balances;
    balances.foreignEntries = foreignEntriesWithin({span});
    if (totals.exact() && foreign.totals().exact() && everyEntryCounts) {
        // The running totals less the entries in another currency.
        const auto& byAccount = totals.byAccount();
        const auto renamed = foreign.countedNames(totals, books_.journalEntries());
        for (std::uint32_t number = 0; number < byAccount.size(); ++number) {
            if (!byAccount[number].posted) continue;
            const std::string& id = totals.accounts().id(number);
            const AccountTotals account = foreign.counted(byAccount[number], id);
            // Tested again after the subtraction: an account posted to only by entries in another
            // currency has nothing left and gets no balance.
            if (!account.posted) continue;
            std::string name = account.accountName;
            // The chart's name comes first, then the name found without the foreign entries, then
            // the one stored with the totals.
            if (const Account* chart = totals.accounts().chartAccount(number)) name = chart->name;
            else if (const auto found = renamed.find(number); found != renamed.end()) name = found->second;
            balances.accounts.push_back({{id, std::move(name)}, account.debitCents - account.creditCents});
        }
    } else {
        // Some entries count outside the range: the accounts' thirty-day sums inside it, and the
        // postings of the stretches the range's ends cut.
        const auto& journal = books_.journalEntries();
        const AccountPostings& postings = index.postingsByAccount;
        for (std::uint32_t number = 0; number < postings.accountCount(); ++number) {
            const auto within = countedWithin(number, span);
            // One account that can't be answered discards the whole result, so sums and walked
            // figures are never mixed in one report.
            if (!within) return std::nullopt;
            if (!within->oldest) continue;
            const std::string& id = postings.accounts().id(number);
            const Account* chart = postings.accounts().chartAccount(number);
            std::string name;
            if (chart != nullptr) {
                name = chart->name;
            } else {
                // Named as the walk names it: by its last posting in the oldest entry counted.
                const auto& records = postings.ofNumber(number);
                // Steps to the last posting of the same entry. If records 4, 5 and 6 belong to
                // entries 9, 9 and 12 and the oldest is 4, the name comes from record 5.
                std::size_t last = *within->oldest;
                while (last + 1 < records.size() && records[last + 1].entry == records[last].entry) ++last;
                name = records[last].posting(journal).accountName();
            }
            balances.accounts.push_back({{id, std::move(name)}, within->debitLessCreditCents});
        }
    }
    // Both branches collect by account number; the trial balance prints in this order, so it needs
    // sorting by id.
    std::sort(balances.accounts.begin(), balances.accounts.end(),
              [](const AccountBalance& a, const AccountBalance& b) { return a.account.id < b.account.id; });
    return balances;
}

// Callers get debits less credits by either route, so the signs here must agree with those of
// balancesFromTotals.
ReportEngine::Balances ReportEngine::balancesAsAt(const ReportRange& cumulative) const {
    if (auto fromTotals = balancesFromTotals(cumulative)) return std::move(*fromTotals);
    const Tally counted = tally({cumulative});
    Balances balances;
    balances.foreignEntries = counted.foreignEntries;
    for (auto& account : counted.listed({AccountType::asset, AccountType::liability, AccountType::equity,
                                         AccountType::revenue, AccountType::expense},
                                        {0})) {
        // The tally counts an account positive on its normal side. A liability of 300.00 is 30000
        // here and is stored as -30000.
        const std::int64_t natural = counted.cents({{account.id, 1}}, 0);
        // Read before the account is moved into the list on the next line, because it needs the
        // id.
        const bool debitNormal = normalBalance(postingType(account.id)) == BalanceDirection::debit;
        balances.accounts.push_back({std::move(account), debitNormal ? natural : -natural});
    }
    return balances;
}

// Puts each account's balance up to the range's end day in one of two columns, by its sign. Sums
// are kept in whole cents, so comparing the columns is exact and needs no tolerance.
ReportData ReportEngine::trialBalanceReport(const ReportRange& range) const {
    const ReportRange cumulative = upTo(range.end);
    const std::string subtitle = asAtText(range.end);
    std::vector<ReportRow> rows;
    std::int64_t debitTotal = 0, creditTotal = 0;
    const Balances balances = balancesAsAt(cumulative);
    for (const auto& [account, balance] : balances.accounts) {
        const bool debitNormal = normalBalance(postingType(account.id)) == BalanceDirection::debit;
        if (balance == 0) continue;
        // 1 when the balance lies on the account's normal side, otherwise -1, so that the drill
        // agrees with the positive figure shown. A bank account overdrawn by 50.00 has balance
        // -5000 and appears as 50.00 under Credit with multiplier -1.
        const double multiplier = (debitNormal ? balance > 0 : balance < 0) ? 1 : -1;
        ReportCell filled =
            tallyCell(std::llabs(balance), account.name, {{account.id, multiplier}}, cumulative, subtitle);
        // Holds the other column's place, so every account row has two cells; it has no drill
        // because no postings stand behind it.
        ReportCell empty{0, std::nullopt};
        rows.push_back({account.id, ReportRowKind::line, account.id + " " + account.name,
                        balance > 0 ? std::vector<ReportCell>{filled, empty} : std::vector<ReportCell>{empty, filled}});
        (balance > 0 ? debitTotal : creditTotal) += std::llabs(balance);
    }
    rows.push_back({"total", ReportRowKind::total, "Total", {{fromCents(debitTotal)}, {fromCents(creditTotal)}}});

    ReportData report{"Trial Balance", {range}, std::move(rows)};
    // The two cells of a row are sides of one range, not two ranges, so the columns need their own
    // headings.
    report.columns = std::vector<std::string>{"Debit", "Credit"};
    report.asAt = true;
    report.foreignCurrencyEntriesLeftOut = balances.foreignEntries;
    if (debitTotal != creditTotal) report.warning = std::string(kTrialBalanceWarning);
    return report;
}

}  // namespace vorstel
