// editTransaction's run step over 100,000 active transactions, once for each step of record picking
// that decides: a text equal to one key (exact), a text inside keys (containing, which also reads
// every key) and words in another order that no key holds whole (loose, which scores every key).
// The step runs on the main thread while the person waits: target well under 50 ms.
#include "agent/AgentManageTools.h"
#include "books/LaidOutBooks.h"
#include "kit/Text.h"
#include "language/LanguageService.h"

#include <benchmark/benchmark.h>

namespace vorstel {
namespace {

using bench::benchNow;

struct EditRequest {
    bench::LaidOutBooks books{bench::SyntheticBooksOptions{.transactions = 100'000}, benchNow()};
    InMemorySettings settings;
    ManualMainQueue queue;
    UnavailableModelBackend qwen;
    LanguageService language{LanguageService::Services{settings, queue, qwen}};
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};

    EditRequest() { AgentManageTools::attach(tools); }

    const Transaction& sample() const { return books.store->activeTransactions()[50'000]; }

    void run(benchmark::State& state, const std::string& match) {
        const AgentTool* tool = tools.named("editTransaction");
        const auto context = AgentToolContext::make(*books.store, {"fix " + match}, books.parts.clock->now(), language);
        for (auto _ : state) benchmark::DoNotOptimize(tool->run({{"match", match}, {"title", "Renamed"}}, context));
        state.counters["transactions"] = static_cast<double>(books.store->activeTransactions().size());
    }
};

void BM_AgentPickExact(benchmark::State& state) {
    EditRequest request;
    request.run(state, request.sample().title.str() + " " + request.sample().category.str());
}
BENCHMARK(BM_AgentPickExact)->Unit(benchmark::kMillisecond);

void BM_AgentPickContaining(benchmark::State& state) {
    EditRequest request;
    request.run(state, request.sample().title.str());
}
BENCHMARK(BM_AgentPickContaining)->Unit(benchmark::kMillisecond);

void BM_AgentPickLoose(benchmark::State& state) {
    EditRequest request;
    // The category before the title: no key holds the words in this order.
    request.run(state, "the " + request.sample().category.str() + " payment for " + request.sample().title.str());
}
BENCHMARK(BM_AgentPickLoose)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
