// The analysis reports on synthetic books of 100,000 transactions (about 300,000 postings), 5,000
// invoices and 2,000 supplier bills, laid out in memory: sales and expenses by each grouping over
// the financial year with the year before beside it, both aged reports, one GST quarter's summary
// and its GST report, the account transactions of 1010, the bank reconciliation for the year and
// the overview's profit of the last twelve months.
// The journal's index and the store's list of active transactions are built
// before timing, as after the first report on unchanged books.
#include "books/BenchStore.h"
#include "books/LaidOutBooks.h"
#include "figures/MonthFigures.h"
#include "kit/DateCoding.h"
#include "reports/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using bench::benchNow;

struct Books : bench::LaidOutBooks {
    GSTPeriod quarter = GSTPeriod::recent(2, benchNow(), store->calendar())[1];

    Books() : LaidOutBooks({.transactions = 100000, .invoices = 5000, .bills = 2000}, benchNow()) {}
};

Books& books() {
    static Books opened;
    return opened;
}

void measure(benchmark::State& state, const std::function<std::size_t(const ReportEngine&, const Books&)>& build) {
    const Books& b = books();
    const ReportEngine engine(*b.store, "en_AU");
    std::size_t rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = build(engine, b));
    state.counters["rows"] = static_cast<double>(rows);
}

void registerAll() {
    using Build = std::function<std::size_t(const ReportEngine&, const Books&)>;
    std::vector<std::pair<std::string, Build>> all;
    for (const bool sales : {true, false})
        for (const std::string grouping : {"Category", "Customer", "Month"})
            all.emplace_back((sales ? "Sales" : "Expenses") + std::string("By") + grouping,
                             [sales, grouping](const ReportEngine& e, const Books& b) {
                                 return e.spendingOrSalesReport(sales, grouping, b.ranges).rows.size();
                             });
    all.emplace_back("AgedReceivables", [](const ReportEngine& e, const Books&) {
        return e.agedReceivablesReport(benchNow()).rows.size();
    });
    all.emplace_back("AgedPayables",
                     [](const ReportEngine& e, const Books&) { return e.agedPayablesReport(benchNow()).rows.size(); });
    all.emplace_back("GSTSummary",
                     [](const ReportEngine& e, const Books& b) { return e.gstSummary(b.quarter).lines.size(); });
    all.emplace_back("GSTReport", [](const ReportEngine& e, const Books& b) {
        return e.gstReport({ReportRange{b.quarter.start, b.quarter.end}}).rows.size();
    });
    all.emplace_back("AccountTransactions1010", [](const ReportEngine& e, const Books& b) {
        return e.accountTransactionsReport("1010", b.ranges[0]).rows.size();
    });
    all.emplace_back("BankReconciliation", [](const ReportEngine& e, const Books& b) {
        return e.bankReconciliationReport(b.ranges[0]).rows.size();
    });
    all.emplace_back("MonthProfits12", [](const ReportEngine&, const Books& b) {
        return MonthFigures(*b.store).monthProfits(12).size();
    });
    for (auto& [name, build] : all)
        benchmark::RegisterBenchmark(("BM_" + name).c_str(), measure, build)->Unit(benchmark::kMillisecond);
}

const bool registered = (registerAll(), true);

}  // namespace
}  // namespace vorstel
