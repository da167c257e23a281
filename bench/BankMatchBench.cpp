// Statement import and the needs-review queue:
//   - proposing an entry for every row of a 10,000-row statement against 100,000 transactions,
//     each row's proposal excluded from the next rows, as the statement sheet asks (target: the
//     whole statement within 1 s, index build included);
//   - adding one item to a needs-review queue of 10,000 items, with the settings file rewritten
//     as the application does (target: under 100 ms).
#include "books/BenchStore.h"
#include "capture/NeedsReviewManager.h"
#include "kit/JsonCoding.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/banking/BankLines.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kTransactions = 100'000;
constexpr int kRows = 10'000;
constexpr int kQueueItems = 10'000;

struct Statement {
    Date date;
    double amount;
    TransactionType type;
};

void BM_ProposeForEveryStatementRow(benchmark::State& state) {
    bench::BenchStore harness(Date::fromReferenceSeconds(800'000'000));
    AccountingStore store(harness.services(), false);
    std::mt19937 random(46);
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    const Date now = harness.clock->now();
    std::vector<Transaction> list;
    list.reserve(kTransactions);
    for (int i = 0; i < kTransactions; ++i) {
        Transaction t;
        t.id = Uuid::random();
        t.title = "Supplier " + std::to_string(i % 500);
        t.amount = 5 + pick(20'000) * 0.05;
        t.type = pick(3) == 0 ? TransactionType::income : TransactionType::expense;
        t.category = "Supplies";
        t.date = now.addingSeconds(-pick(3 * 365 * 24) * 3600.0);
        list.push_back(std::move(t));
    }
    std::vector<Statement> rows;
    for (int i = 0; i < kRows; ++i) {
        // Half the rows repeat a booked entry a day or two later, the rest are new money.
        if (i % 2 == 0) {
            const auto& t = list[static_cast<std::size_t>(pick(kTransactions))];
            rows.push_back({t.date.addingSeconds(pick(3) * 86'400.0), t.amount, t.type});
        } else {
            rows.push_back(
                {now.addingSeconds(-pick(3 * 365 * 24) * 3600.0), 5 + pick(20'000) * 0.05, TransactionType::expense});
        }
    }
    StoreTestAccess{store}.setTransactions(std::move(list));

    std::size_t proposals = 0;
    for (auto _ : state) {
        // A fresh look-up each round, as after the books changed.
        state.PauseTiming();
        StoreTestAccess{store}.setReconciliationItems({});
        state.ResumeTiming();
        std::set<Uuid> proposed;
        for (const auto& row : rows)
            if (auto found = BankLines(store).bankMatchCandidate(row.date, row.amount, row.type, proposed))
                proposed.insert(found->id);
        proposals = proposed.size();
    }
    state.counters["rows"] = kRows;
    state.counters["proposals"] = static_cast<double>(proposals);
}
BENCHMARK(BM_ProposeForEveryStatementRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddToANeedsReviewQueueOf10000(benchmark::State& state) {
    testing::TempFolder folder;
    FakeClock clock(Date::fromReferenceSeconds(800'000'000));
    FileSettings settings(folder.path() / "settings.json", clock);
    const auto item = [&](int i) {
        NeedsReviewItem made;
        made.id = Uuid::random();
        made.source = ReviewItemSource::bankImport;
        made.title = "CARD PURCHASE " + std::to_string(i);
        made.amount = 10 + i * 0.01;
        made.date = clock.now();
        made.suggestedCategory = "Supplies";
        made.confidenceScore = 0.6;
        made.reason = "Low confidence in the category";
        made.rawData = "15/05/2026,CARD PURCHASE,-12.50";
        return made;
    };
    // The queue as an earlier session left it, written once.
    std::vector<NeedsReviewItem> stored;
    for (int i = 0; i < kQueueItems; ++i) stored.push_back(item(i));
    const std::string text = json::encode(stored).value().dump();
    settings.setData(NeedsReviewManager::storageKey, std::vector<std::uint8_t>(text.begin(), text.end()));
    NeedsReviewManager queue({.settings = settings, .clock = clock, .calendar = Calendar::utc()});
    int next = kQueueItems;
    for (auto _ : state) {
        queue.addItem(item(next++));
        state.PauseTiming();
        queue.dismissItem(queue.pendingItems().front().id);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(queue.pendingItems().size());
}
BENCHMARK(BM_AddToANeedsReviewQueueOf10000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorstel
