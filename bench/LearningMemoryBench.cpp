// The assistant's learning memory and merchant memory with 5,000 learnt merchants, kept in a real
// settings file (which also holds the merchant vectors, a few megabytes):
//   - one learning as the main thread pays for it: the learning itself and the capture turn that
//     hands the change to the writer (the file is written on the writer's thread);
//   - one learning stored to the file, for comparison (what every learning cost the main thread
//     when each setter rewrote the file);
//   - findBestMatch for a text no merchant contains, so every entry is scored;
//   - 10,000 category suggestions for the lines of a statement import, against the books' history;
//   - seeding an empty memory from the 100,000 transactions of the synthetic books, with its write.
#include "books/SyntheticBooks.h"
#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {
namespace {

constexpr int kMerchants = 5000;

constexpr std::array<std::string_view, 25> kFirst{
    "Harbour",  "Corner",   "Northside", "Golden",  "Blue Door", "Riverbank", "Summit",   "Greenleaf", "Oak",
    "Sunny",    "Metro",    "Kite",      "Cedar",   "Ironbark",  "Coastal",   "Urban",    "Village",   "Bright",
    "Southern", "Eastside", "Lakeside",  "Hilltop", "Redgum",    "Silver",    "Westfield"};
constexpr std::array<std::string_view, 20> kSecond{
    "Bakery", "Cafe",     "Hardware", "Print Hub", "Dental",  "Legal",   "Florist", "Garage", "Books", "Pharmacy",
    "Tiles",  "Plumbing", "Fitness",  "Studio",    "Framing", "Produce", "Deli",    "Optics", "Wines", "Cleaning"};
constexpr std::array<std::string_view, 10> kPlace{"Sydney", "Parramatta", "Newtown", "Manly",     "Bondi",
                                                  "Ryde",   "Penrith",    "Hornsby", "Chatswood", "Glebe"};
constexpr std::array<std::string_view, 8> kCategories{"Supplies", "Meals",  "Repairs",  "Health",
                                                      "Legal",    "Travel", "Software", "Cleaning"};

std::string merchantName(int i) {
    const auto n = static_cast<std::size_t>(i);
    return std::string(kFirst[n % kFirst.size()]) + " " + std::string(kSecond[(n / kFirst.size()) % kSecond.size()]) +
           " " + std::string(kPlace[(n / (kFirst.size() * kSecond.size())) % kPlace.size()]);
}

Transaction purchase(std::string title, int i) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.amount = 5 + (i % 400) * 1.25;
    t.type = TransactionType::expense;
    t.category = std::string(kCategories[static_cast<std::size_t>(i) % kCategories.size()]);
    t.isTaxDeductible = i % 5 != 0;
    return t;
}

// The memories over a settings file in a fresh folder, with the writer and a manual main queue.
struct Harness {
    std::filesystem::path folder;
    FakeClock clock{Date::fromReferenceSeconds(800'000'000)};
    std::unique_ptr<FileSettings> settings;
    ManualMainQueue mainQueue;
    std::unique_ptr<SettingsWriteBehind> writer;
    UnavailableEnglishEmbeddings embeddings;
    std::unique_ptr<NeuralVectorMemoryEngine> merchants;
    std::unique_ptr<LearningMemoryEngine> memory;

    // `behind`: the settings file written behind its setters, as the application has it.
    explicit Harness(std::string_view name, bool behind = false) {
        folder = std::filesystem::temp_directory_path() / ("vorstel-bench-" + std::string(name));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        settings = std::make_unique<FileSettings>(folder / "settings.json", clock);
        if (behind) settings->writeBehind();
        writer = std::make_unique<SettingsWriteBehind>(*settings, mainQueue, "com.vorstel.memory-save");
        merchants = std::make_unique<NeuralVectorMemoryEngine>(
            NeuralVectorMemoryEngine::Dependencies{clock, *writer, embeddings});
        memory = std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{clock, *writer, *merchants});
    }
    ~Harness() {
        memory.reset();
        merchants.reset();
        writer.reset();
        settings.reset();
        std::filesystem::remove_all(folder);
    }

    void learnMerchants() {
        for (int i = 0; i < kMerchants; ++i) memory->learn(purchase(merchantName(i), i), std::nullopt);
        mainQueue.runPending();
        writer->flush();
        settings->flush();
    }
};

void BM_LearnOnTheMainThread(benchmark::State& state) {
    Harness harness("learn");
    harness.learnMerchants();
    int i = 0;
    for (auto _ : state) {
        harness.memory->learn(purchase(merchantName(i % kMerchants), i), std::nullopt);
        harness.mainQueue.runPending();  // the capture turn; the writer stores it meanwhile
        ++i;
    }
    harness.writer->flush();  // after the timed loop
    state.counters["merchants"] = static_cast<double>(harness.merchants->entryCount());
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(harness.folder / "settings.json")) / 1e6;
}
BENCHMARK(BM_LearnOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LearnAndStore(benchmark::State& state) {
    Harness harness("store");
    harness.learnMerchants();
    int i = 0;
    for (auto _ : state) {
        harness.memory->learn(purchase(merchantName(i % kMerchants), i), std::nullopt);
        harness.writer->flush();
        ++i;
    }
}
BENCHMARK(BM_LearnAndStore)->Unit(benchmark::kMillisecond)->Iterations(20);

// A setting the window writes (a switch, a panel's state) in the settings file that holds the
// memories: alone (first range 0), and just after the memories' writer took a change of theirs,
// whose whole-file write it may wait behind (first range 1); with the file written before the
// setter returns (second range 0) or behind it, as the application writes it (second range 1).
void BM_WindowSettingBesideTheMemories(benchmark::State& state) {
    Harness harness("window-setting", state.range(1) == 1);
    harness.learnMerchants();
    const bool besideAWrite = state.range(0) == 1;
    int i = 0;
    for (auto _ : state) {
        if (besideAWrite) {
            state.PauseTiming();
            harness.memory->learn(purchase(merchantName(i % kMerchants), i), std::nullopt);
            harness.mainQueue.runPending();  // handed over: the writer's worker stores it now
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(harness.settings->setBool("vorstel_mac_sidebar_collapsed", i % 2 == 0));
        ++i;
    }
    harness.writer->flush();
    harness.settings->flush();
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(harness.folder / "settings.json")) / 1e6;
}
BENCHMARK(BM_WindowSettingBesideTheMemories)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void BM_FindBestMatchScoresEveryMerchant(benchmark::State& state) {
    Harness harness("match");
    harness.learnMerchants();
    const std::vector<std::string> queries{"harbr bakry sydny", "qwerty uiop", "northsde florist manley",
                                           "zz top garage"};
    std::size_t q = 0;
    for (auto _ : state) benchmark::DoNotOptimize(harness.merchants->findBestMatch(queries[q++ % queries.size()]));
}
BENCHMARK(BM_FindBestMatchScoresEveryMerchant)->Unit(benchmark::kMillisecond)->Iterations(200);

// Statement lines as banks print them: most name a known merchant among card-terminal noise, some
// name a merchant never seen, a few only a keyword.
std::vector<std::string> statementLines(int count) {
    std::mt19937 random(42);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int kind = static_cast<int>(random() % 10);
        const int merchant = static_cast<int>(random() % kMerchants);
        if (kind < 7) {
            lines.push_back("EFTPOS " + merchantName(merchant) + " AU CARD " + std::to_string(1000 + i % 9000));
        } else if (kind < 9) {
            lines.push_back("SQ *" + std::string(kSecond[static_cast<std::size_t>(merchant) % kSecond.size()]) + " " +
                            std::to_string(random() % 100000) + " Unknown Pty Ltd");
        } else {
            lines.push_back("DIRECT DEBIT " + std::to_string(random() % 100000) + " INTERNET BANKING");
        }
    }
    return lines;
}

void BM_TenThousandSuggestions(benchmark::State& state) {
    Harness harness("suggest");
    harness.learnMerchants();
    bench::SyntheticBooksOptions options;
    options.transactions = 100000;
    const auto books = bench::generateSyntheticBooks(options, Date::fromReferenceSeconds(800'000'000));
    const SuggestionHistory history(NewestFirstView<Transaction>(books.snapshot.transactions));
    const auto lines = statementLines(10000);
    for (auto _ : state) {
        for (const auto& line : lines)
            benchmark::DoNotOptimize(harness.memory->suggestCategory(line, TransactionType::expense, history));
    }
    state.counters["history"] = static_cast<double>(books.snapshot.transactions.size());
}
BENCHMARK(BM_TenThousandSuggestions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareSuggestionHistory(benchmark::State& state) {
    bench::SyntheticBooksOptions options;
    options.transactions = 100000;
    const NewestFirstView<Transaction> books(
        bench::generateSyntheticBooks(options, Date::fromReferenceSeconds(800'000'000)).snapshot.transactions);
    for (auto _ : state) benchmark::DoNotOptimize(SuggestionHistory(books));
}
BENCHMARK(BM_PrepareSuggestionHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeedFromSyntheticBooks(benchmark::State& state) {
    bench::SyntheticBooksOptions options;
    options.transactions = 100000;
    const auto books = bench::generateSyntheticBooks(options, Date::fromReferenceSeconds(800'000'000));
    const NewestFirst<Transaction> transactions(books.snapshot.transactions);
    std::size_t writes = 0;
    std::size_t merchants = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<Harness>("seed");
        state.ResumeTiming();
        harness->memory->learnIfMemoryEmpty(transactions);
        harness->mainQueue.runPending();
        harness->writer->flush();
        state.PauseTiming();
        writes = harness->writer->writeCount();
        merchants = harness->memory->merchantCategoryMemory().size();
        harness.reset();
        state.ResumeTiming();
    }
    state.counters["transactions"] = static_cast<double>(books.snapshot.transactions.size());
    state.counters["merchants"] = static_cast<double>(merchants);
    state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_SeedFromSyntheticBooks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorstel
