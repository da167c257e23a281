// The assistant's answers without a language model over the synthetic books: 100,000 ordinary
// transactions (with their invoices, bills, stock and 200 recurring items), asked one question for
// each of the router's routes. A question is answered while the person waits for the chat's reply,
// so every route must stay under 100 ms. The learning memory knows one of the books' categories, so
// the category route answers from the books rather than falling through.
#include "books/AssistantBooks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace vorstel {
namespace {

struct Route {
    std::string_view name;
    std::string_view question;
    bool afterAnAnswer = false;  // asked right after an answer that named a figure
};

constexpr std::array<Route, 21> kRoutes{{
    {"follow-up why", "why?", true},
    {"what-if", "what if I spend 500 on a laptop"},
    {"cash tightness", "why is cash tight this month"},
    {"safe to spend", "how much can I safely spend"},
    {"money owed", "who owes me money"},
    {"search", "did we already put through that printer"},
    {"typed entry", "spent 40 on fuel"},
    {"correction", "move the 45.5 charge to software"},
    {"comparison", "compare vs last month"},
    {"upcoming bills", "what bills are coming up"},
    {"tax reserve", "how much tax do I owe"},
    {"merchant history", "how much have I spent with uber"},
    {"category spend", "what did we spend on advertising"},
    {"subscriptions", "show my subscriptions"},
    {"stock", "anything running low in stock"},
    {"books health", "do my books look ok"},
    {"the assistant", "what model are you"},
    {"expense advice", "what can I claim"},
    {"pocket money", "what's my pocket money"},
    {"small talk", "thanks mate"},
    {"default", "purple elephants dance"},
}};

struct Harness : bench::AssistantBooks {
    Harness() {
        auto generated = bench::generateSyntheticBooks({.transactions = 100'000, .years = 5, .recurringItems = 200},
                                                       bench::benchNow());
        StoreTestAccess access(*books.store);
        access.setRecurringItems(std::move(generated.snapshot.recurringItems));
        access.setStockItems(std::move(generated.snapshot.stockItems));
        memory.memory.recordCategoryUsage("Advertising", TransactionType::expense);
    }
};

void BM_QuestionRouterRoute(benchmark::State& state) {
    static Harness harness;
    const Route& route = kRoutes[static_cast<std::size_t>(state.range(0))];
    std::optional<ConversationContext> context;
    if (route.afterAnAnswer) {
        context.emplace();
        context->lastMetric = "safe_to_spend";
    }
    std::size_t length = 0;
    for (auto _ : state) {
        const AgentExecutionResult answer =
            harness.assistant.router().processUserQuery(route.question, *harness.books.store, context);
        length = answer.text.size();
        benchmark::DoNotOptimize(length);
    }
    state.SetLabel(std::string(route.name));
    state.counters["transactions"] = static_cast<double>(harness.books.store->transactions().size());
}
BENCHMARK(BM_QuestionRouterRoute)->DenseRange(0, kRoutes.size() - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
