// The book leaving the device, on synthetic books of 100,000 transactions (bench/books) with their
// invoices, bills, stock and journal:
//   - the payload built from the snapshot (the lists copied);
//   - the payload written and read in both forms: the cloud copy (compact, dates as numbers) and
//     the backup file (indented, ISO 8601 dates with milliseconds);
//   - the backup container sealed around the backup-file text and opened with the device key;
//   - one opening with a recovery key: the 600,000-round derivation on a small container.
//   - a backup file of those books with 1,000 receipt files: the main thread's share (the books
//     shared as they stand, the settings, the keys; under 0.1 s) apart from the worker's (the
//     payload built, the receipts read, encoding, sealing, writing), then the file read, opened
//     and decoded (all on the worker);
//   - the daily backup's share of the main thread as the first frame starts it (under 0.1 s);
//   - the archive pruned over 1,000 archive files.
// Each of the book-sized steps should stay under 2 s. None runs on the main thread once wired in:
// the push and the backup writer run them on their queues, and BackupOpener opens off the main
// thread.
#include "books/BenchStore.h"
#include "books/ResidentMemory.h"
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"
#include "store/AccountingSyncPayload.h"
#include "support/StoreTestAccess.h"
#include "sync/BackupArchive.h"
#include "sync/CloudSyncService.h"
#include "sync/EncryptedBackup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

// The open books of the fixture in a store, with 1,000 receipt files of 2 KiB in a scratch folder
// and the backup-file operations over them.
struct FileHarness : bench::BenchStore {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vorstel-bench-" + Uuid::random().text());
    ReceiptStorageService receipts{folder / "Receipts"};
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    std::unique_ptr<AccountingStore> store;
    std::unique_ptr<CloudSyncService> files;

    FileHarness() : BenchStore(benchNow()) {
        store = open(false);
        auto transactions = fixture().books.snapshot.transactions;
        const std::string bytes(2048, 'r');
        for (std::size_t i = 0; i < 1000 && i < transactions.size(); ++i) {
            const std::string name = Uuid::random().text() + ".jpg";
            receipts.restoreReceipt(name, bytes);
            transactions[i].documentAttachmentUrl = name;
        }
        StoreTestAccess{*store}.setTransactions(std::move(transactions));
        StoreTestAccess{*store}.setJournalEntries(fixture().books.journal);
        files = std::make_unique<CloudSyncService>(settings,
                                                   CloudSyncService::BackupFileServices{.clock = *clock,
                                                                                        .calendar = Calendar::utc(),
                                                                                        .accounts = nullptr,
                                                                                        .receipts = &receipts,
                                                                                        .keys = keys,
                                                                                        .beforeSettingsRestore = {},
                                                                                        .reloads = {}});
    }
    ~FileHarness() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    CloudSyncService::ExportOptions options() const {
        CloudSyncService::ExportOptions made;
        made.folder = folder / "Backups";
        made.timestamped = true;
        made.replaceExisting = false;
        return made;
    }
};

void BM_BackupFileMainThreadShare(benchmark::State& state) {
    FileHarness harness;
    for (auto _ : state) {
        auto prepared = harness.files->prepareExport(*harness.store, harness.options());
        if (!prepared) return state.SkipWithError("no export");
        benchmark::DoNotOptimize(prepared->book.transactions.get());
    }
}
BENCHMARK(BM_BackupFileMainThreadShare)->Unit(benchmark::kMillisecond)->Iterations(3);

// The daily backup as the first frame starts it: the checks and the share above on the main
// thread; the worker's part and its outcome are waited for outside the timing.
void BM_DailyBackupMainThreadShare(benchmark::State& state) {
    FileHarness harness;
    BackupArchive archive(BackupArchive::Services{.files = *harness.files,
                                                  .settings = harness.settings,
                                                  .clock = *harness.clock,
                                                  .calendar = Calendar::utc(),
                                                  .mainQueue = harness.mainQueue,
                                                  .directory = harness.folder / "Archive"});
    for (auto _ : state) {
        archive.writeDailyIfDue(*harness.store);
        state.PauseTiming();
        archive.waitForWorker();
        harness.mainQueue.runPending();
        if (!harness.settings.contains(BackupArchive::lastDailyKey)) return state.SkipWithError("no daily file");
        harness.settings.remove(BackupArchive::lastDailyKey);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DailyBackupMainThreadShare)->Unit(benchmark::kMillisecond)->Iterations(3);

// The worker's part of a backup file; peak_rise_mib: the most it held beyond the open books.
void BM_BackupFileWorkerShare(benchmark::State& state) {
    FileHarness harness;
    double peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto prepared = harness.files->prepareExport(*harness.store, harness.options());
        if (!prepared) return state.SkipWithError("no export");
        const double before = bench::ResidentMemory::currentMiB();
        bench::ResidentMemory::resetPeak();
        state.ResumeTiming();
        auto written = CloudSyncService::writePreparedExport(std::move(*prepared));
        state.PauseTiming();
        peakRise = std::max(peakRise, bench::ResidentMemory::peakMiB() - before);
        if (!written.file) return state.SkipWithError("no file");
        state.ResumeTiming();
    }
    state.counters["peak_rise_mib"] = peakRise;
}
BENCHMARK(BM_BackupFileWorkerShare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupFileReadOpenDecode(benchmark::State& state) {
    FileHarness harness;
    auto written = harness.files->exportBooks(*harness.store, harness.options());
    if (!written.file) return state.SkipWithError("no file");
    for (auto _ : state) {
        auto read = harness.files->readLocalBackup(*written.file, std::nullopt);
        if (!read) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(read->payload.transactions.data());
    }
}
BENCHMARK(BM_BackupFileReadOpenDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 archive files of one business, one every 8 hours back from now; "all" keeps them, so each
// round walks, dates and judges the same 1,000.
void BM_ArchivePruneOf1000Files(benchmark::State& state) {
    bench::BenchStore parts(benchNow());
    const auto folder = std::filesystem::temp_directory_path() / ("vorstel-bench-" + Uuid::random().text());
    std::filesystem::create_directories(folder);
    const Calendar calendar = Calendar::utc();
    for (int i = 0; i < 1000; ++i) {
        const Date at = benchNow().addingSeconds(-i * 8 * 3600.0);
        std::ofstream(folder / CloudSyncService::backupFileName("Bench", at, calendar, true, kWorkspace)) << "x";
    }
    parts.settings.setText(BackupArchive::keepKey, "all");
    CloudSyncService files(parts.settings);
    BackupArchive archive(BackupArchive::Services{.files = files,
                                                  .settings = parts.settings,
                                                  .clock = *parts.clock,
                                                  .calendar = calendar,
                                                  .mainQueue = parts.mainQueue,
                                                  .directory = folder});
    for (auto _ : state) archive.prune(folder);
    std::vector<BackupArchive::DatedFile> dated = archive.list();
    state.counters["files"] = static_cast<double>(dated.size());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ArchivePruneOf1000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RetentionRuleOf1000Files(benchmark::State& state) {
    const Calendar calendar = Calendar::utc();
    std::vector<BackupArchive::DatedFile> dated;
    for (int i = 0; i < 1000; ++i)
        dated.push_back({"f" + std::to_string(i) + ".vorstel", benchNow().addingSeconds(-i * 8 * 3600.0)});
    for (auto _ : state) benchmark::DoNotOptimize(BackupArchive::retained(dated, benchNow(), calendar, "standard"));
}
BENCHMARK(BM_RetentionRuleOf1000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vorstel
