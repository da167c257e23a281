// The book leaving the device, on synthetic books of 100,000 transactions (bench/books) with their
// invoices, bills, stock and journal:
//   - the payload built from the snapshot (the lists copied);
//   - the payload written and read in both forms: the cloud copy (compact, dates as numbers) and
//     the backup file (indented, ISO 8601 dates with milliseconds);
//   - the backup container sealed around the backup-file text and opened with the device key;
//   - one opening with a recovery key: the 600,000-round derivation on a small container.
// Each of the book-sized steps should stay under 2 s. None runs on the main thread once wired in:
// the push and the backup writer run them on their queues, and BackupOpener opens off the main
// thread.
#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"
#include "store/AccountingSyncPayload.h"
#include "sync/EncryptedBackup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vorstel {
namespace {

constexpr int kTransactions = 100000;
constexpr std::string_view kRecoveryKey = "K7PM-Q2XH-9WTR-B4NJ-C6DY-F3AL-8VE5-GSUH-M2QP-X9KR-T7WN-B4JZ-C6DQ";
const std::string kWorkspace = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

using bench::benchNow;

crypto::SymmetricKey deviceKey() {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return key;
}

// Made once for the whole run: the books, their payload, its two texts and the sealed file.
struct Fixture {
    bench::SyntheticBooks books;
    AccountingSyncPayload payload;
    std::string cloudText;
    std::string fileText;
    std::string container;

    Fixture() {
        bench::SyntheticBooksOptions options;
        options.transactions = kTransactions;
        books = bench::generateSyntheticBooks(options, benchNow());
        payload = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), books.snapshot, books.journal,
                                                      benchNow(), std::nullopt, SyncDeviceState{"D", 4});
        auto cloud = payload.encode(SyncPayloadForm::sealedLedger);
        auto file = payload.encode(SyncPayloadForm::backupFile);
        if (!cloud || !file) throw std::runtime_error("the payload does not encode");
        cloudText = std::move(*cloud);
        fileText = std::move(*file);
        auto sealed = EncryptedBackup::seal(crypto::bytesOf(fileText), kWorkspace, deviceKey(), "mk1", std::nullopt,
                                            std::nullopt, benchNow());
        if (!sealed) throw std::runtime_error("the container does not seal");
        container = std::move(*sealed);
    }
};

const Fixture& fixture() {
    static const auto made = std::make_unique<Fixture>();
    return *made;
}

const std::string& textFor(SyncPayloadForm form) {
    return form == SyncPayloadForm::sealedLedger ? fixture().cloudText : fixture().fileText;
}

SyncPayloadForm formOf(const benchmark::State& state) { return static_cast<SyncPayloadForm>(state.range(0)); }

// Shown as backupFile:0 (the cloud copy) and backupFile:1 (the backup file).
void formArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgName("backupFile");
    bench->Arg(static_cast<int>(SyncPayloadForm::sealedLedger));
    bench->Arg(static_cast<int>(SyncPayloadForm::backupFile));
}

void BM_PayloadFromSnapshot(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto payload =
            AccountingSyncPayload::fromSnapshot(f.payload.businessId, f.payload.userId, f.books.snapshot,
                                                f.books.journal, benchNow(), std::nullopt, SyncDeviceState{"D", 4});
        benchmark::DoNotOptimize(payload);
    }
    state.counters["transactions"] = static_cast<double>(f.payload.transactions.size());
    state.counters["journalEntries"] = static_cast<double>(f.payload.journalEntries.size());
}
BENCHMARK(BM_PayloadFromSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PayloadEncode(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto text = f.payload.encode(formOf(state));
        if (!text) return state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(text);
    }
    state.counters["MB"] = static_cast<double>(textFor(formOf(state)).size()) / 1e6;
}
BENCHMARK(BM_PayloadEncode)->Apply(formArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PayloadDecode(benchmark::State& state) {
    const std::string& text = textFor(formOf(state));
    for (auto _ : state) {
        auto payload = AccountingSyncPayload::decode(text, formOf(state), benchNow());
        if (!payload) return state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(payload);
    }
}
BENCHMARK(BM_PayloadDecode)->Apply(formArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContainerSeal(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto sealed = EncryptedBackup::seal(crypto::bytesOf(f.fileText), kWorkspace, deviceKey(), "mk1", std::nullopt,
                                            std::nullopt, benchNow());
        if (!sealed) return state.SkipWithError("sealing failed");
        benchmark::DoNotOptimize(sealed);
    }
    state.counters["MB"] = static_cast<double>(f.container.size()) / 1e6;
}
BENCHMARK(BM_ContainerSeal)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContainerOpenWithDeviceKey(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto opened = EncryptedBackup::open(f.container, deviceKey(), std::nullopt);
        if (!opened) return state.SkipWithError("opening failed");
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_ContainerOpenWithDeviceKey)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small container with a recovery wrap of the full 600,000 rounds, opened on another device.
void BM_ContainerOpenWithRecoveryKey(benchmark::State& state) {
    const auto sealed = EncryptedBackup::seal(crypto::bytesOf("{}"), kWorkspace, deviceKey(), "mk1", kRecoveryKey,
                                              std::nullopt, benchNow());
    if (!sealed) return state.SkipWithError("sealing failed");
    crypto::SymmetricKey otherDevice{};
    for (auto _ : state) {
        auto opened = EncryptedBackup::open(*sealed, otherDevice, kRecoveryKey);
        if (!opened) return state.SkipWithError("opening failed");
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_ContainerOpenWithRecoveryKey)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorstel
