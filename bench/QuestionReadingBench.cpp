// Reading one question by rule and one chat turn by rule, with 5,000 merchants learnt: both run on
// the main thread for every message a person sends, and each must stay under 5 ms. Most questions
// name no well-known merchant, so the interpretation asks the merchant memory, which scores every
// learnt merchant; that is the cost measured here.
#include "ask/DeterministicReading.h"
#include "language/SemanticInterpreter.h"
#include "support/LearntMemory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

namespace vorstel {
namespace {

constexpr int kMerchants = 5000;

// The 16 trades and 6 categories are paired by index, and both counts are even, so a trade meets
// just three of the categories: Bakery, at 0, 16 and 32, gets Supplies, Software and Repairs, then
// the pattern repeats from 48.
constexpr std::array<std::string_view, 16> kTrades{"Bakery", "Plumbing", "Print Shop", "Dental",   "Florist", "Garage",
                                                   "Tiles",  "Framing",  "Pharmacy",   "Cleaners", "Deli",    "Optics",
                                                   "Books",  "Studio",   "Fitness",    "Produce"};
constexpr std::array<std::string_view, 6> kCategories{"Supplies", "Meals", "Repairs", "Travel", "Software", "Rent"};

constexpr std::array<std::string_view, 8> kQuestions{
    "how much did i spend at the corner print place last week",
    "um so what's my current cash looking like",
    "who owes me money from the last few jobs",
    "compare rent with last month please",
    "can you tell me where all my money is going lately",
    "is the business in good condition or are we struggling",
    "make an invoice for sarah for $1,250 for the tiling job",
    "what should i watch out for before the end of the quarter",
};

constexpr std::array<std::string_view, 6> kTurns{
    "then can i purchase it or not",
    "actually make it 4500 instead of what I said before",
    "where did that 8000 figure come from, I never said that",
    "forget it, who owes me money",
    "thanks mate",
    "should i book the flights for the conference next month",
};

// The interpreter is built from the inherited memory and merchants as well as vectors. Bases are
// initialised first and members in declaration order, so vectors has to stay above interpreter.
struct Harness : testing::LearntMemory {
    OnDeviceSemanticVectorEngine vectors{nullptr};
    SemanticInterpreter interpreter{{memory, merchants, vectors}};

    // A fixed date keeps the starting point the same from run to run.
    Harness() : LearntMemory(Date::fromReferenceSeconds(800'000'000)) {
        for (int i = 0; i < kMerchants; ++i) {
            const auto n = static_cast<std::size_t>(i);
            // The number makes each name distinct, so the 16 trades yield 5,000 different names.
            // For i = 17 the name is "Plumbing No 17" and the category is Rent (17 % 6 = 5).
            const std::string name = std::string(kTrades[n % kTrades.size()]) + " No " + std::to_string(i);
            merchants.learn(name, kCategories[n % kCategories.size()], true, std::nullopt);
        }
        for (std::string_view category : kCategories) memory.addCustomCategory(category, TransactionType::expense);
        // Work queued during the set-up is run and flushed here, before a benchmark starts its
        // timed loop.
        queue.runPending();
        writer.flush();
    }
};

// The harness is built outside the loop, so learning the merchants is not timed.
void BM_InterpretAQuestion(benchmark::State& state) {
    Harness harness;
    std::size_t q = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            harness.interpreter.interpretSemanticMeaning(kQuestions[q++ % kQuestions.size()], std::nullopt));
    // Read from the memory itself rather than from kMerchants, so the report shows how many
    // entries it really held.
    state.counters["merchants"] = static_cast<double>(harness.merchants.entryCount());
}
// 400 iterations over eight questions ask each one 50 times. The reported time is their mean, so
// one slow question can hide behind seven quick ones.
BENCHMARK(BM_InterpretAQuestion)->Unit(benchmark::kMillisecond)->Iterations(400);

// Reading a turn takes just its text and the frame, so no harness is built.
void BM_ReadATurn(benchmark::State& state) {
    ConversationFrame frame;
    frame.subject = "car";
    std::size_t t = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DeterministicReading::read(kTurns[t++ % kTurns.size()], frame));
}
// 2,000 is not a multiple of six: the first two turns are read 334 times, the others 333.
BENCHMARK(BM_ReadATurn)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
}  // namespace vorstel
