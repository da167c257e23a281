// Each of the seventeen calculations the assistant calls by name, run once through the tool
// executor as a tool call runs it, over books of 100,000 transactions with their recurring items,
// invoices, bills and journal (target: every one under 5 ms). The views the store caches (the
// journal's index, the active transactions) are built beforehand, as after the first figure on
// unchanged books.
//
// BM_ToolOnAwkwardBooks runs every tool over books of the same size in an awkward shape: every
// title and note 2,000 characters long, or every record on one day. No tool should grow out of line
// with the plain books there.
#include "books/LaidOutBooks.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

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

ToolBooks& sharedBooks() {
    static ToolBooks books(bench::SyntheticBooksOptions{.transactions = 100'000});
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

// The arguments of the calls above, for each tool.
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
