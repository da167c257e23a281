// Each of the seventeen calculations the assistant calls by name, run once through the tool
// executor as a tool call runs it, over books of 10,000, 100,000 and 1,000,000 transactions with
// their recurring items, invoices, bills and journal (BM_Tool/<tool>/<transactions>; target: every
// one under 2 ms at any size, and flat), and the statements over the same books (BM_Statement). The views the store caches (the journal's index, the
// active transactions and their kept sums) are built beforehand, as after the first figure on
// unchanged books. The runs go size by size, so only one size of books is in memory at a time;
// VORSTEL_BENCH_NO_MILLION=1 leaves the 1,000,000 books out.
//
// BM_ToolOnAwkwardBooks runs every tool over books of the same size in an awkward shape: every
// title and note 2,000 characters long, or every record on one day. No tool should grow out of line
// with the plain books there.
#include "books/LaidOutBooks.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "reports/ReportEngine.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using bench::benchNow;

// Generated books laid out in a store with their recurring items, and the tools over them.
struct ToolBooks {
    std::vector<RecurringItem> recurringItems;  // the generated ones, until they are laid out
    bench::LaidOutBooks books;
    FinancialTools tools{*books.store, FinancialTools::Environment{.clock = *books.parts.clock,
                                                                   .calendar = Calendar::utc(),
                                                                   .localeId = "en_AU",
                                                                   .auditLog = books.parts.database}};
    ToolExecutor executor{tools, *books.store,
                          ToolExecutor::Environment{.clock = *books.parts.clock, .calendar = Calendar::utc()}};

    explicit ToolBooks(const bench::SyntheticBooksOptions& options)
        : ToolBooks(bench::generateSyntheticBooks(options, benchNow())) {}
    explicit ToolBooks(bench::SyntheticBooks generated)
        : recurringItems(std::move(generated.snapshot.recurringItems)), books(std::move(generated), benchNow()) {
        StoreTestAccess(*books.store).setRecurringItems(std::move(recurringItems));
    }
};

// The books of one size, made on first use; asking for another size lets the last one go.
ToolBooks& booksOf(int transactions) {
    static std::unique_ptr<ToolBooks> books;
    static int size = 0;
    if (!books || size != transactions) {
        books.reset();
        books = std::make_unique<ToolBooks>(bench::SyntheticBooksOptions{.transactions = transactions});
        size = transactions;
    }
    return *books;
}

// The arguments the assistant would give each tool; a correction names the newest transaction.
ToolArguments argumentsFor(ToolName tool, const AccountingStore& store) {
    switch (tool) {
        case ToolName::getRevenue: return {{"period", "thisMonth"}};
        case ToolName::getExpenses: return {{"period", "thisYear"}};
        case ToolName::findTransactions: return {{"query", "coffee"}};
        case ToolName::addTransaction: return {{"amount", "42.5"}, {"merchant", "Officeworks"}, {"type", "expense"}};
        case ToolName::correctTransactionCategory:
            return {{"transactionId", store.transactions().front().id.text()}, {"newCategory", "Travel"}};
        case ToolName::simulateScenario: return {{"hypotheticalExpense", "2400"}, {"description", "New laptop"}};
        default: return {};
    }
}

void BM_Tool(benchmark::State& state, ToolName tool) {
    ToolBooks& books = booksOf(static_cast<int>(state.range(0)));
    const StructuredToolCall call(tool, argumentsFor(tool, *books.books.store));
    for (auto _ : state) {
        auto result = books.executor.execute(call);
        if (!result.success && !result.requiresConfirmation) state.SkipWithError(result.outputText.c_str());
        benchmark::DoNotOptimize(result.outputText.data());
    }
}

// Size by size, every tool at that size, so one size of books is made once.
const bool kToolsRegistered = [] {
    std::vector<int> sizes = {10'000, 100'000};
    if (!std::getenv("VORSTEL_BENCH_NO_MILLION")) sizes.push_back(1'000'000);
    for (int size : sizes)
        for (ToolName tool : toolname::allCases())
            benchmark::RegisterBenchmark(("BM_Tool/" + std::string(toolname::rawValue(tool))).c_str(),
                                         [tool](benchmark::State& state) { BM_Tool(state, tool); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// The statements over the same books (BM_Statement/<statement>/<transactions>; target: each under 1 ms
// at any size, and flat): the quick balance sheet and profit and loss of the store, and the report
// engine's profit and loss and balance sheet of the financial year, this quarter and this month,
// each with the period before beside it, as the reports page shows them.
using Statement = std::function<double(const AccountingStore&)>;

ReportRange periodOf(ReportPeriod period, const AccountingStore& store) {
    return periodRange(period, benchNow(), std::nullopt, store.calendar());
}

double reportTotal(const ReportData& report) {
    double sum = 0;
    for (const auto& row : report.rows)
        for (const auto& cell : row.cells) sum += cell.value;
    return sum;
}

const std::vector<std::pair<std::string, Statement>>& statements() {
    static const std::vector<std::pair<std::string, Statement>> all = [] {
        std::vector<std::pair<std::string, Statement>> list{
            {"QuickBalanceSheet",
             [](const AccountingStore& s) { return QuickStatements(s).generateBalanceSheet().totalAssets; }},
            {"QuickProfitAndLossYear",
             [](const AccountingStore& s) {
                 return QuickStatements(s).generateProfitAndLoss(AccountingTimeScope::year).netProfit;
             }},
        };
        for (const auto& [name, period] :
             {std::pair{"Year", ReportPeriod::financialYear}, std::pair{"Quarter", ReportPeriod::thisQuarter},
              std::pair{"Month", ReportPeriod::thisMonth}}) {
            auto ranges = [period](const AccountingStore& s) {
                const ReportRange range = periodOf(period, s);
                return std::vector<ReportRange>{range, range.previous(s.calendar())};
            };
            list.emplace_back(std::string("ReportProfitAndLoss") + name, [ranges](const AccountingStore& s) {
                return reportTotal(ReportEngine(s, "en_AU").profitAndLossReport(ranges(s)));
            });
            list.emplace_back(std::string("ReportBalanceSheet") + name, [ranges](const AccountingStore& s) {
                return reportTotal(ReportEngine(s, "en_AU").balanceSheetReport(ranges(s)));
            });
        }
        return list;
    }();
    return all;
}

void BM_Statement(benchmark::State& state, const Statement& statement) {
    ToolBooks& books = booksOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(statement(*books.books.store));
}

const bool kStatementsRegistered = [] {
    std::vector<int> sizes = {10'000, 100'000};
    if (!std::getenv("VORSTEL_BENCH_NO_MILLION")) sizes.push_back(1'000'000);
    for (int size : sizes)
        for (const auto& [name, statement] : statements())
            benchmark::RegisterBenchmark(("BM_Statement/" + name).c_str(),
                                         [&statement](benchmark::State& state) { BM_Statement(state, statement); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// The awkward shapes, by the benchmark's first argument.
enum Shape : int { longMemos, oneDay };

ToolBooks& awkwardBooks(Shape shape) {
    static std::map<Shape, std::unique_ptr<ToolBooks>> made;
    auto& slot = made[shape];
    if (!slot) {
        bench::SyntheticBooksOptions options{.transactions = 100'000};
        if (shape == longMemos) options.memoLength = 2000;
        else options.oneDay = true;
        slot = std::make_unique<ToolBooks>(options);
    }
    return *slot;
}

void BM_ToolOnAwkwardBooks(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    const ToolName tool = toolname::allCases()[static_cast<std::size_t>(state.range(1))];
    ToolBooks& books = awkwardBooks(shape);
    state.SetLabel(std::string(shape == longMemos ? "long memos " : "one day ") +
                   std::string(toolname::rawValue(tool)));
    const StructuredToolCall call(tool, argumentsFor(tool, *books.books.store));
    for (auto _ : state) {
        auto result = books.executor.execute(call);
        if (!result.success && !result.requiresConfirmation) state.SkipWithError(result.outputText.c_str());
        benchmark::DoNotOptimize(result.outputText.data());
    }
}
void everyToolOnEachShape(benchmark::internal::Benchmark* b) {
    for (int shape : {longMemos, oneDay})
        for (int tool = 0; tool < static_cast<int>(toolname::allCases().size()); ++tool) b->Args({shape, tool});
}
BENCHMARK(BM_ToolOnAwkwardBooks)->Apply(everyToolOnEachShape)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
