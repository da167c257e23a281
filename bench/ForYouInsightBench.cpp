// The For You card over the synthetic books: 100,000 ordinary transactions (with their invoices,
// bills and stock the books hold more), 200 recurring items and 2,000 appointments, with a learning
// memory that knows the books' merchants. The home screen asks for it each time it is drawn, so it
// must stay under 50 ms. "every rule" asks two months after the books end, turns the recurring
// income into expenses and books nothing in the coming week, so no early rule answers and every
// rule makes its pass (the last one groups every expense by title); "as kept" asks on the books'
// last day, as they are.
#include "books/SyntheticBooks.h"
#include "kit/Calendar.h"
#include "language/ForYouInsight.h"
#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/TextEmbedding.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kAppointments = 2'000;

struct Books {
    Calendar calendar = Calendar::utc();
    Date now = calendar.date({2026, 12, 31, 12, 0, 0}).value();
    Date later = calendar.addingMonths(now, 2);
    bench::SyntheticBooks books =
        bench::generateSyntheticBooks({.transactions = 100'000, .years = 5, .recurringItems = 200}, now);
    std::vector<Appointment> appointments;
    std::vector<RecurringItem> expensesOnly;

    FakeClock clock{now};
    InMemorySettings settings;
    ManualMainQueue queue;
    SettingsWriteBehind writer{settings, queue, "com.vorstel.bench-memory"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{clock, writer, embeddings}};
    LearningMemoryEngine memory{{clock, writer, merchants}};

    Books() {
        // Newest first, as the screens hand them over.
        std::sort(books.snapshot.transactions.begin(), books.snapshot.transactions.end(),
                  [](const Transaction& a, const Transaction& b) { return a.date > b.date; });
        memory.learnIfMemoryEmpty(NewestFirst<Transaction>(books.snapshot.transactions));
        writer.flush();
        for (int i = 0; i < kAppointments; ++i) {
            Appointment a;
            a.id = Uuid::random();
            a.clientName = "Client " + std::to_string(i % 150);
            // Behind and well ahead of the coming week: none today, none this week.
            a.date = calendar.addingDays(later, i % 2 == 0 ? -1 - i % 700 : 8 + i % 300);
            a.price = 60 + i % 5 * 20;
            a.status = i % 2 == 0 ? AppointmentStatus::done : AppointmentStatus::upcoming;
            appointments.push_back(std::move(a));
        }
        expensesOnly = books.snapshot.recurringItems;
        for (RecurringItem& item : expensesOnly) item.type = TransactionType::expense;
    }
};

Books& books() {
    static Books shared;
    return shared;
}

void BM_ForYouCardEveryRule(benchmark::State& state) {
    Books& b = books();
    const ForYouInputs inputs{0, b.books.snapshot.transactions, b.expensesOnly, b.appointments};
    for (auto _ : state) benchmark::DoNotOptimize(generateForYouInsights(inputs, b.memory, b.later, b.calendar, "$"));
    const auto cards = generateForYouInsights(inputs, b.memory, b.later, b.calendar, "$");
    state.SetLabel(cards.empty() ? "no card" : cards[0].category);
    state.counters["transactions"] = static_cast<double>(b.books.snapshot.transactions.size());
}
BENCHMARK(BM_ForYouCardEveryRule)->Unit(benchmark::kMillisecond);

void BM_ForYouCardAsKept(benchmark::State& state) {
    Books& b = books();
    const ForYouInputs inputs{0, b.books.snapshot.transactions, b.books.snapshot.recurringItems, b.appointments};
    for (auto _ : state) benchmark::DoNotOptimize(generateForYouInsights(inputs, b.memory, b.now, b.calendar, "$"));
}
BENCHMARK(BM_ForYouCardAsKept)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorstel
