// Each of the seventeen calculations the assistant calls by name, run once through the tool
// executor as a tool call runs it, over books of 100,000 transactions with their invoices, bills
// and journal (target: every one under 5 ms). The views the store caches (the journal's index, the
// active transactions) are built beforehand, as after the first figure on unchanged books.
#include "books/LaidOutBooks.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

namespace vorstel {
namespace {

using bench::benchNow;

struct ToolBooks {
    bench::LaidOutBooks books{bench::SyntheticBooksOptions{.transactions = 100'000}, benchNow()};
    FinancialTools tools{*books.store, FinancialTools::Environment{.clock = *books.parts.clock,
                                                                   .calendar = Calendar::utc(),
                                                                   .localeId = "en_AU",
                                                                   .auditLog = books.parts.database}};
    ToolExecutor executor{tools, *books.store,
                          ToolExecutor::Environment{.clock = *books.parts.clock, .calendar = Calendar::utc()}};
};

ToolBooks& sharedBooks() {
    static ToolBooks books;
    return books;
}

void BM_Tool(benchmark::State& state, ToolName tool, ToolArguments arguments) {
    ToolBooks& books = sharedBooks();
    const StructuredToolCall call(tool, std::move(arguments));
    for (auto _ : state) {
        auto result = books.executor.execute(call);
        if (!result.success && !result.requiresConfirmation) state.SkipWithError(result.outputText.c_str());
        benchmark::DoNotOptimize(result.outputText.data());
    }
}

BENCHMARK_CAPTURE(BM_Tool, getSafeToSpend, ToolName::getSafeToSpend, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getCurrentCash, ToolName::getCurrentCash, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getTaxReserve, ToolName::getTaxReserve, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getUpcomingBills, ToolName::getUpcomingBills, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getMoneyOwed, ToolName::getMoneyOwed, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getRevenue, ToolName::getRevenue, {{"period", "thisMonth"}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getExpenses, ToolName::getExpenses, {{"period", "thisYear"}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, compareSpending, ToolName::compareSpending, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getLargestExpenseChanges, ToolName::getLargestExpenseChanges, {})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getLargestExpenses, ToolName::getLargestExpenses, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getRecurringSubscriptions, ToolName::getRecurringSubscriptions, {})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, findTransactions, ToolName::findTransactions, {{"query", "coffee"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, addTransaction, ToolName::addTransaction,
                  {{"amount", "42.5"}, {"merchant", "Officeworks"}, {"type", "expense"}})
    ->Unit(benchmark::kMillisecond);
// A correction names a transaction of the books: the newest.
void BM_CorrectTransactionCategory(benchmark::State& state) {
    const std::string id = sharedBooks().books.store->transactions().front().id.text();
    BM_Tool(state, ToolName::correctTransactionCategory, {{"transactionId", id}, {"newCategory", "Travel"}});
}
BENCHMARK(BM_CorrectTransactionCategory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, simulateScenario, ToolName::simulateScenario,
                  {{"hypotheticalExpense", "2400"}, {"description", "New laptop"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, diagnoseCashTightness, ToolName::diagnoseCashTightness, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, getRunway, ToolName::getRunway, {})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
