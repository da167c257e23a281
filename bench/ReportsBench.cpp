// The report engine on synthetic books of 100,000 transactions (about 300,000 postings), laid out
// in memory: each of the six statements over the financial year with the year before beside it
// (the trial balance and general ledger take one range), the profit and loss and the balance sheet
// also over this quarter with the quarter before, and the largest drill-down of each,
// resolved to its lines as the drill-down drawer lists them. The effective dates are built before
// timing, as after the first report on unchanged books.
//
// The profit and loss, balance sheet and trial balance are also read from the same books with one
// ordinary transaction in a hundred in another currency, which every statement leaves out.
//
// Before timing, the engine's trial balance is checked against the journal's plain debit-minus-
// credit cents per account (bench/books), the entries of foreign transactions left out; a
// difference stops the benchmark with an error.
#include "books/BenchStore.h"
#include "books/LaidOutBooks.h"
#include "books/PlainTextJournal.h"
#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "reports/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vorstel {
namespace {

using bench::benchNow;

struct Books : bench::LaidOutBooks {
    std::optional<std::string> mismatch;
    std::vector<ReportRange> quarters;  // this quarter, then the one before

    Books(int transactions, int foreignEvery)
        : LaidOutBooks({.transactions = transactions, .foreignEvery = foreignEvery}, benchNow()) {
        checkTrialBalance(ReportEngine(*store, "en_AU"));
        const ReportRange quarter = periodRange(ReportPeriod::thisQuarter, benchNow(), std::nullopt, store->calendar());
        quarters = {quarter, quarter.previous(store->calendar())};
    }

    void checkTrialBalance(const ReportEngine& engine) {
        std::map<std::string, long long> ours;
        const auto trial = engine.trialBalanceReport(
            ReportRange::make(benchNow(), ReportRange::latest(store->calendar()), store->calendar()));
        for (const auto& row : trial.rows) {
            if (row.id == "total") continue;
            ours[row.id] = std::llround((row.cells[0].value - row.cells[1].value) * 100);
        }
        std::unordered_set<Uuid> foreign;
        for (const auto& t : store->transactions())
            if (t.currencyCode == bench::kForeignCurrencyCode) foreign.insert(t.id);
        std::vector<JournalEntry> counted;
        for (const auto& entry : store->journalEntries())
            if (!entry.transactionId || !foreign.contains(*entry.transactionId)) counted.push_back(entry);
        for (const auto& [id, cents] : bench::netCentsByAccount(counted))
            if (cents != 0 && ours[id] != cents)
                mismatch = "trial balance of " + id + ": " + std::to_string(ours[id]) + " against " +
                           std::to_string(cents) + " cents";
    }
};

Books& books() {
    static Books opened(100000, 0);
    return opened;
}

// The same books with one ordinary transaction in a hundred in another currency.
Books& foreignBooks() {
    static Books opened(100000, 100);
    return opened;
}

using Build = std::function<ReportData(const ReportEngine&, const std::vector<ReportRange>&)>;

const std::map<std::string, Build>& statements() {
    static const std::map<std::string, Build> all{
        {"ProfitAndLoss", [](const ReportEngine& e, const auto& r) { return e.profitAndLossReport(r); }},
        {"BalanceSheet", [](const ReportEngine& e, const auto& r) { return e.balanceSheetReport(r); }},
        {"TrialBalance", [](const ReportEngine& e, const auto& r) { return e.trialBalanceReport(r[0]); }},
        {"GeneralLedger", [](const ReportEngine& e, const auto& r) { return e.generalLedgerReport(r[0]); }},
        {"CashSummary", [](const ReportEngine& e, const auto& r) { return e.cashSummaryReport(r); }},
        {"CashFlow", [](const ReportEngine& e, const auto& r) { return e.cashFlowReport(r); }},
    };
    return all;
}

void measureStatement(benchmark::State& state, const std::string& name, bool quarters, bool foreign) {
    auto& b = foreign ? foreignBooks() : books();
    if (b.mismatch) {
        state.SkipWithError(b.mismatch->c_str());
        return;
    }
    const ReportEngine engine(*b.store, "en_AU");
    const Build& build = statements().at(name);
    const std::vector<ReportRange>& ranges = quarters ? b.quarters : b.ranges;
    for (auto _ : state) benchmark::DoNotOptimize(build(engine, ranges));
    state.counters["entries"] = static_cast<double>(b.store->journalEntries().size());
}

void measureLargestDrill(benchmark::State& state, const std::string& name) {
    auto& b = books();
    const ReportEngine engine(*b.store, "en_AU");
    const ReportData report = statements().at(name)(engine, b.ranges);
    std::optional<ReportDrill> largest;
    std::size_t most = 0;
    for (const auto& row : report.rows)
        for (const auto& cell : row.cells) {
            if (!cell.drill) continue;
            const std::size_t count = engine.resolve(*cell.drill).size();
            if (!largest || count > most) largest = *cell.drill, most = count;
        }
    if (!largest) {
        state.SkipWithError("no drill");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine.resolve(*largest));
    state.counters["lines"] = static_cast<double>(most);
}

void registerAll() {
    for (const auto& [name, build] : statements()) {
        benchmark::RegisterBenchmark(("BM_Report" + name).c_str(), measureStatement, name, false, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ReportLargestDrill" + name).c_str(), measureLargestDrill, name)
            ->Unit(benchmark::kMillisecond);
    }
    // The statements a quarter's figures are read for, with the quarter before beside it.
    for (const std::string name : {"ProfitAndLoss", "BalanceSheet"})
        benchmark::RegisterBenchmark(("BM_Report" + name + "Quarter").c_str(), measureStatement, name, true, false)
            ->Unit(benchmark::kMillisecond);
    // The three statements with one transaction in a hundred in another currency: the same order of
    // time as without.
    for (const std::string name : {"ProfitAndLoss", "BalanceSheet", "TrialBalance"})
        benchmark::RegisterBenchmark(("BM_Report" + name + "Foreign").c_str(), measureStatement, name, false, true)
            ->Unit(benchmark::kMillisecond);
    for (const std::string name : {"ProfitAndLoss", "BalanceSheet"})
        benchmark::RegisterBenchmark(("BM_Report" + name + "QuarterForeign").c_str(), measureStatement, name, true,
                                     true)
            ->Unit(benchmark::kMillisecond);
}

const bool registered = (registerAll(), true);

}  // namespace
}  // namespace vorstel
