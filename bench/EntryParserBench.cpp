// One typed or spoken entry read against memories that have learnt 5,000 merchants and an entry
// history of 1,000 transactions. A parse runs on the main thread as the person presses return or
// stops speaking; each must stay under 5 ms. The lines take each way a merchant is found: a learnt
// merchant, the keyword table, and an unknown name the merchant memory is searched for (the slowest).
#include "kit/Calendar.h"
#include "language/EntryParser.h"
#include "support/LearntMemory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kLearntMerchants = 5'000;
constexpr int kHistory = 1'000;

constexpr std::array<std::string_view, 12> kWords{"harbour", "north",  "cedar",  "metro", "bright",  "corner",
                                                  "studio",  "supply", "garden", "union", "coastal", "summit"};

struct Memories : testing::LearntMemory {
    Calendar calendar = Calendar::make("Australia/Sydney").value();
    EntryParser parser{{memory, merchants, clock, calendar, {}, nullptr, nullptr}};
    NewestFirstView<Transaction> history;

    Memories() : LearntMemory(Date::fromReferenceSeconds(781'000'000)) {
        std::vector<Transaction> earlier;
        for (int i = 0; i < kLearntMerchants; ++i) {
            Transaction t;
            t.title = std::string(kWords[i % kWords.size()]) + " " + std::string(kWords[(i / 12) % kWords.size()]) +
                      " " + std::to_string(i);
            t.amount = 10 + i % 90;
            t.category = "Category " + std::to_string(i % 30);
            memory.learn(t, i % 4 == 0 ? std::optional(RepeatFrequency::monthly) : std::nullopt);
            if (i < kHistory) {
                t.title = "Payee " + std::to_string(i) + " " + std::string(kWords[i % kWords.size()]);
                earlier.push_back(t);
            }
        }
        history = NewestFirstView<Transaction>(std::move(earlier));
        writer.flush();
    }
};

Memories& memories() {
    static Memories shared;
    return shared;
}

constexpr std::array<std::string_view, 3> kTyped{"cedar harbour 4017 84.50 monthly on the 3rd",
                                                 "paid 40 at Acme hardware yesterday",
                                                 "Bought Zorblax gadgets for 45 dollars"};
constexpr std::array<std::string_view, 3> kSpoken{"spent forty five at cedar harbour 4017 last friday",
                                                  "spent forty five at the hardware shop on the twenty first",
                                                  "zorblax gadgets twenty five dollars and fifty cents"};

void BM_QuickEntry(benchmark::State& state) {
    Memories& m = memories();
    const std::string_view line = kTyped[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(m.parser.parseQuickEntry(line, m.history));
    state.SetLabel(std::string(line));
}
BENCHMARK(BM_QuickEntry)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_SpokenEntry(benchmark::State& state) {
    Memories& m = memories();
    const std::string_view line = kSpoken[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(m.parser.parseVoiceEntry(line, TransactionType::expense, m.history));
    state.SetLabel(std::string(line));
}
BENCHMARK(BM_SpokenEntry)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The same typed line against a whole book's 100,000 transactions as the history, prepared once as
// a caller parsing against the store's transactions keeps it (preparing it on every parse would
// cost far more than the parse).
void BM_QuickEntryBookHistory(benchmark::State& state) {
    Memories& m = memories();
    std::vector<Transaction> book;
    book.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        Transaction t = m.history[static_cast<std::size_t>(i) % m.history.size()];
        t.title = t.title.str() + " " + std::to_string(i);
        book.push_back(std::move(t));
    }
    const SuggestionHistory prepared(NewestFirstView<Transaction>(std::move(book)));
    for (auto _ : state) benchmark::DoNotOptimize(m.parser.parseQuickEntry(kTyped[2], prepared));
}
BENCHMARK(BM_QuickEntryBookHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorstel
