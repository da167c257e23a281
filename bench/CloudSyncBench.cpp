// The cloud copy of synthetic books of 100,000 transactions (bench/books) with their invoices,
// bills, stock and journal:
//   - sealing: the payload written from the shared books (compact, dates as numbers), sealed with
//     the sync key and wrapped in the push envelope, as the push's worker does it;
//   - opening: the sealed copy opened and decoded back into a payload, as the pull's worker does;
//   - one whole push against a worker that answers at once: the time the main thread spends (the
//     books shared, the payload's parts taken, the reply handled with its audit record) against the
//     whole push, reported as main_ms and main_share. The main thread's part should stay under
//     0.05 s whatever the size of the book; sealing and opening run on the worker, where their
//     seconds keep no screen waiting.
#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "store/SharedSyncPayload.h"
#include "support/StoreTestAccess.h"
#include "sync/CloudSyncService.h"
#include "sync/SyncCrypto.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorstel {
namespace {

constexpr int kTransactions = 100000;
using bench::benchNow;

// Answers every push at once with the next server version.
class AcceptingHttp final : public HttpClient {
public:
    Result<HttpResponse, HttpError> send(const HttpRequest& request) override {
        bytesSent = request.body.size();
        return HttpResponse{200, "{\"serverVersion\":" + std::to_string(++version) + "}"};
    }
    std::size_t bytesSent = 0;
    int version = 0;
};

class BenchAccount final : public CloudAccount {
public:
    std::optional<std::string> authToken() const override { return std::string("token"); }
    std::optional<User> currentUser() const override { return std::nullopt; }
    std::optional<Business> currentBusiness() const override { return std::nullopt; }
    std::vector<Uuid> cloudBusinessIds() const override { return {}; }
    void adoptRestoredWorkspace(const Business&, const User&) override {}
};

struct Harness : bench::BenchStore {
    InMemorySecretStore secrets;
    AcceptingHttp http;
    BenchAccount account;
    std::unique_ptr<AccountingStore> store;
    std::unique_ptr<CloudSyncService> service;
    crypto::SymmetricKey key{};

    Harness() : BenchStore(benchNow()) {
        bench::SyntheticBooksOptions options;
        options.transactions = kTransactions;
        auto books = bench::generateSyntheticBooks(options, benchNow());
        store = open(false);
        StoreTestAccess{*store}.setTransactions(books.snapshot.transactions);
        StoreTestAccess{*store}.setInvoices(books.snapshot.invoices);
        StoreTestAccess{*store}.setBills(books.snapshot.bills);
        StoreTestAccess{*store}.setPeople(books.snapshot.people);
        StoreTestAccess{*store}.setJournalEntries(books.journal);
        auto enrolled = SyncCrypto(secrets).enrollKey();
        if (!enrolled) throw std::runtime_error("no sync key");
        key = enrolled.value();
        settings.setText(CloudSyncService::customBackendKey, "https://cloud.example");
        service = std::make_unique<CloudSyncService>(settings, std::nullopt,
                                                     CloudSyncService::CloudServices{.clock = *clock,
                                                                                     .mainQueue = mainQueue,
                                                                                     .http = http,
                                                                                     .secrets = secrets,
                                                                                     .account = account});
    }
    ~Harness() {
        service.reset();
        store.reset();
    }

    std::string sealedEnvelope() const {
        const auto payload = SharedSyncPayload::of(store->sharedBook(), Uuid::random(), Uuid::random(), benchNow(),
                                                   std::nullopt, SyncDeviceState{"D", 4});
        auto body = CloudSyncService::sealedEnvelope(payload, key);
        if (!body) throw std::runtime_error(body.error());
        return std::move(body.value());
    }
};

Harness& harness() {
    static const auto made = std::make_unique<Harness>();
    return *made;
}

void BM_CloudCopySeal(benchmark::State& state) {
    auto& h = harness();
    SerialQueue worker("com.vorstel.cloud-sync");
    std::size_t bytes = 0;
    for (auto _ : state) {
        worker.async([&] { bytes = h.sealedEnvelope().size(); });
        worker.waitUntilIdle();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CloudCopySeal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CloudCopyOpen(benchmark::State& state) {
    auto& h = harness();
    const auto payload = SharedSyncPayload::of(h.store->sharedBook(), Uuid::random(), Uuid::random(), benchNow(),
                                               std::nullopt, SyncDeviceState{"D", 4});
    const auto sealed =
        SyncCrypto::sealWith(h.key, crypto::bytesOf(payload.encode(SyncPayloadForm::sealedLedger).value()));
    if (!sealed) return state.SkipWithError("sealing failed");
    SerialQueue worker("com.vorstel.cloud-sync");
    std::size_t transactions = 0;
    std::string failure;
    for (auto _ : state) {
        worker.async([&] {
            auto opened = SyncCrypto::openWith(h.key, sealed.value());
            if (!opened) return;
            const auto& plain = opened.value();
            auto decoded = CloudSyncService::decodeLedger(
                std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), benchNow());
            if (decoded) transactions = decoded.value().transactions.size();
            else failure = decoded.error().description();
        });
        worker.waitUntilIdle();
    }
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    if (transactions != h.store->transactions().size()) state.SkipWithError("the copy did not open whole");
    state.counters["transactions"] = static_cast<double>(transactions);
}
BENCHMARK(BM_CloudCopyOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The main thread's part of one push: the call itself and the handling of the reply, timed apart
// from the worker's sealing and sending.
void BM_PushMainThreadShare(benchmark::State& state) {
    auto& h = harness();
    using Clock = std::chrono::steady_clock;
    double mainSeconds = 0;
    double wholeSeconds = 0;
    for (auto _ : state) {
        bool ended = false;
        const auto start = Clock::now();
        h.service->pushBackup(*h.store, Uuid::random(), Uuid::random(), [&](bool) { ended = true; });
        double main = std::chrono::duration<double>(Clock::now() - start).count();
        while (!ended) {
            h.mainQueue.waitForPosts(std::chrono::seconds(30));
            const auto handling = Clock::now();
            h.mainQueue.runPending();
            main += std::chrono::duration<double>(Clock::now() - handling).count();
        }
        const double whole = std::chrono::duration<double>(Clock::now() - start).count();
        mainSeconds += main;
        wholeSeconds += whole;
        state.SetIterationTime(main);
    }
    state.counters["main_ms"] = mainSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["whole_ms"] = wholeSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["main_share"] = wholeSeconds > 0 ? mainSeconds / wholeSeconds : 0;
    state.counters["MB_sent"] = static_cast<double>(h.http.bytesSent) / 1e6;
}
BENCHMARK(BM_PushMainThreadShare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace vorstel
