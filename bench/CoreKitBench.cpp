// Core kit costs that every large book pays many times over: decoding and encoding records
// through the strict JSON coding, rounding money, and indexing and sorting a list by id as a book is
// opened.
#include "kit/JsonCoding.h"
#include "kit/Money.h"
#include "kit/NewestFirst.h"
#include "kit/SlotIndex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

// A record shaped like a typical entry of the books: identifiers, text, amounts, a date,
// defaults and optionals.
struct BenchEntry {
    static constexpr std::string_view codingName = "BenchEntry";
    Uuid id;
    std::string title;
    double amount = 0;
    std::string category;
    Date date;
    bool isTaxDeductible = false;
    std::optional<std::string> notes;
    std::optional<Uuid> journalEntryId;
    std::optional<double> taxAmount;
    std::optional<double> taxRate;
    bool taxInclusive = true;
    bool isDeleted = false;
    std::string currencyCode;
    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("title", title);
        f.required("amount", amount);
        f.required("category", category);
        f.required("date", date);
        f.fallback("isTaxDeductible", isTaxDeductible, false);
        f.optional("notes", notes);
        f.optional("journalEntryId", journalEntryId);
        f.optional("taxAmount", taxAmount);
        f.optional("taxRate", taxRate);
        f.fallback("taxInclusive", taxInclusive, true);
        f.fallback("isDeleted", isDeleted, false);
        f.fallback("currencyCode", currencyCode, std::string("AUD"));
    }
};

std::vector<BenchEntry> makeEntries(std::size_t count) {
    std::vector<BenchEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        BenchEntry e;
        e.id = Uuid::random();
        e.title = "Supplier " + std::to_string(i % 97);
        e.amount = roundMoney(static_cast<double>(i % 5000) * 1.37);
        e.category = "Category " + std::to_string(i % 40);
        e.date = Date::fromReferenceSeconds(700000000.0 + static_cast<double>(i) * 3600.0);
        e.journalEntryId = Uuid::random();
        e.taxAmount = roundMoney(e.amount / 11.0);
        e.taxRate = 0.1;
        if (i % 3 == 0) e.notes = "paid in person";
        entries.push_back(std::move(e));
    }
    return entries;
}

void BM_EncodeEntries(benchmark::State& state) {
    auto entries = makeEntries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto encoded = json::encode(entries);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeEntries)->Arg(1000)->Arg(10000);

void BM_DecodeEntries(benchmark::State& state) {
    auto text = json::encode(makeEntries(static_cast<std::size_t>(state.range(0))))->dump();
    for (auto _ : state) {
        auto decoded = json::decodeText<std::vector<BenchEntry>>(text);
        if (!decoded.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeEntries)->Arg(1000)->Arg(10000);

void BM_RoundMoney(benchmark::State& state) {
    double total = 0;
    double x = 0.001;
    for (auto _ : state) {
        total += roundMoney(x);
        x += 0.37;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RoundMoney);

// A record the size of a journal entry, of which only the id is read.
struct SizedRecord {
    Uuid id;
    std::array<std::byte, 216> rest{};
};

NewestFirst<SizedRecord> sizedRecords(std::size_t count) {
    std::mt19937_64 random(1);
    std::vector<SizedRecord> newestFirst(count);
    for (auto& record : newestFirst) {
        Uuid::Bytes bytes{};
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        record.id = Uuid(bytes);
    }
    return NewestFirst<SizedRecord>(std::move(newestFirst));
}

// The id index the store builds for its transactions and journal when a book is opened.
void BM_SlotIndexOf(benchmark::State& state) {
    const auto list = sizedRecords(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SlotIndex index = SlotIndex::of(list);
        bytes = index.memoryBytes();
        benchmark::DoNotOptimize(index);
    }
    state.counters["table_mb"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SlotIndexOf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Ids sorted with what points at them, as the opening groups the journal by transaction and a save
// looks for its new entries.
void BM_SortIds(benchmark::State& state) {
    const auto list = sizedRecords(static_cast<std::size_t>(state.range(0)));
    std::vector<std::pair<Uuid, std::size_t>> unsorted;
    unsorted.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) unsorted.emplace_back(list[i].id, i);
    for (auto _ : state) {
        state.PauseTiming();
        auto ids = unsorted;
        state.ResumeTiming();
        std::sort(ids.begin(), ids.end());
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortIds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
