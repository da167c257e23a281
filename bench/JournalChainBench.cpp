// The journal hash chain over a large journal: linking and verifying 100,000 two-line entries in
// memory, and verifying stored links against the journal as the database does after reading it.
// Then the same verification through an in-memory database and through a books file, reading the
// journal and the chain back from SQLite first: the whole check the store runs on a worker once the
// books are open (a file's rows are read in ranges on several connections at once). Reported as
// entries per second.

#include "books/BenchStore.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/JournalChainScan.h"
#include "ledger/LedgerIntegrity.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorstel {
namespace {

constexpr std::size_t kEntries = 100'000;

std::vector<JournalEntry> journal(std::size_t count) {
    std::vector<JournalEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double amount = 10.0 + static_cast<double>(i % 1000) / 100.0;
        entries.emplace_back(
            Uuid::random(), Uuid::random(), std::nullopt,
            Date::fromUnixSeconds(1'700'000'000.0 + static_cast<double>(i) * 60.0),
            "Office supplies " + std::to_string(i),
            std::vector<JournalPosting>{
                JournalPosting(Uuid::random(), "6200", "Office Supplies", BalanceDirection::debit, amount, "AUD"),
                JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, amount, "AUD")},
            std::nullopt, false);
    }
    return entries;
}

void BM_ChainInMemory(benchmark::State& state) {
    const auto entries = journal(kEntries);
    const auto key = bench::benchLedgerKey();
    for (auto _ : state) benchmark::DoNotOptimize(LedgerIntegrity::chain(entries, key));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntries));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VerifyStoredChain(benchmark::State& state) {
    const auto key = bench::benchLedgerKey();
    const auto chained = LedgerIntegrity::chain(journal(kEntries), key);
    std::vector<LedgerIntegrity::ChainLink> links;
    std::unordered_map<std::string, JournalEntry> byId;
    links.reserve(kEntries);
    byId.reserve(kEntries);
    std::int64_t seq = 0;
    for (const auto& entry : chained) {
        links.push_back({entry.id.text(), ++seq, *entry.prevHash, *entry.hash});
        JournalEntry stored = entry;
        stored.prevHash.reset();
        stored.hash.reset();
        byId.emplace(stored.id.text(), std::move(stored));
    }
    for (auto _ : state) {
        auto problems = LedgerIntegrity::verifyLinks(links, byId, key);
        if (!problems.empty()) state.SkipWithError("the benchmark chain did not verify");
        benchmark::DoNotOptimize(problems);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntries));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

// In-memory books holding the chained benchmark journal, or nothing (the state says why).
std::shared_ptr<AccountingDatabase> chainedBooks(benchmark::State& state) {
    auto made = AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(Date::fromUnixSeconds(1'765'000'000)));
    if (!made) {
        state.SkipWithError("no in-memory books");
        return nullptr;
    }
    auto books = std::move(made).value();
    const auto key = bench::benchLedgerKey();
    books->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    if (!books->saveJournalEntries(journal(kEntries)).ok()) {
        state.SkipWithError("the journal could not be stored");
        return nullptr;
    }
    return books;
}

// A books file holding the chained benchmark journal, removed with its folder when it goes.
class ChainedFile {
public:
    explicit ChainedFile(benchmark::State& state)
        : folder_(std::filesystem::temp_directory_path() / ("vorstel-chain-bench-" + Uuid::random().text())) {
        std::filesystem::create_directories(folder_);
        books_ = AccountingDatabase::openFile(folder_ / "books.sqlite",
                                              std::make_shared<FakeClock>(Date::fromUnixSeconds(1'765'000'000)));
        const auto key = bench::benchLedgerKey();
        books_->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
        if (books_->startupProblem() || !books_->saveJournalEntries(journal(kEntries)).ok()) {
            state.SkipWithError("the journal could not be stored in a file");
            books_.reset();
        }
    }
    ~ChainedFile() {
        books_.reset();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    ChainedFile(const ChainedFile&) = delete;
    ChainedFile& operator=(const ChainedFile&) = delete;

    AccountingDatabase* books() const { return books_.get(); }
    std::filesystem::path file() const { return folder_ / "books.sqlite"; }

private:
    std::filesystem::path folder_;
    std::shared_ptr<AccountingDatabase> books_;
};

// The whole check as the store's worker runs it, every row read back from the database.
void verifyInFull(benchmark::State& state, AccountingDatabase& books) {
    for (auto _ : state) {
        auto check = books.verifyChainInFull();
        if (check.outcome != LedgerIntegrity::Check::Outcome::clean)
            state.SkipWithError("the stored chain did not verify");
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntries));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VerifyChainInFullThroughDatabase(benchmark::State& state) {
    if (auto books = chainedBooks(state)) verifyInFull(state, *books);
}

void BM_VerifyChainInFullThroughFile(benchmark::State& state) {
    ChainedFile file(state);
    if (file.books()) verifyInFull(state, *file.books());
}

// The whole check of a books file on one thread: the rows read, the bytes made and the keyed
// hashes worked out where the check runs, nothing shared out.
void BM_VerifyChainInFullOnOneThread(benchmark::State& state) {
    ChainedFile file(state);
    if (!file.books()) return;
    auto reader = SqliteConnection::openReader(file.file());
    const auto key = bench::benchLedgerKey();
    for (auto _ : state) {
        reader->execute("BEGIN");
        auto head = JournalChainScan::verifiedHead(*reader, key, std::nullopt, {.threads = 1});
        reader->execute("COMMIT");
        if (!head || head->count != static_cast<std::int64_t>(kEntries))
            state.SkipWithError("the stored chain did not verify");
        benchmark::DoNotOptimize(head);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntries));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

// As start-up runs it: the journal was just read for the books, so only the chain is read here.
void BM_VerifyChainAgainstReadJournal(benchmark::State& state) {
    auto books = chainedBooks(state);
    if (!books) return;
    auto read = books->fetchJournal("AUD");
    if (!read) {
        state.SkipWithError("the journal could not be read back");
        return;
    }
    for (auto _ : state) {
        auto check = books->verifyChain(*read);
        if (check.outcome != LedgerIntegrity::Check::Outcome::clean)
            state.SkipWithError("the stored chain did not verify");
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntries));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(kEntries), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ChainInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyStoredChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyChainInFullThroughDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyChainInFullThroughFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyChainInFullOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyChainAgainstReadJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorstel
