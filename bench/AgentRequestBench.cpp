// One booking pass of the outside agents' requests, as the window's poll runs it on the main
// queue, with 1,000 small request files waiting in each folder (target: well under 100 ms). Each
// pass books the oldest 20 of a kind; the files it took are written again, untimed, so every pass
// meets 1,000 files.
#include "agent/AgentRequestBooking.h"
#include "books/BenchStore.h"
#include "store/bills/BillOperations.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vorstel {
namespace {

using bench::benchNow;
using bench::BenchStore;

constexpr std::size_t kWaiting = 1'000;
constexpr int kPasses = 30;

class Folder {
public:
    Folder() {
        std::string pattern = "/tmp/vorstel-bench-requests-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void BM_AgentRequestPass(benchmark::State& state) {
    BenchStore parts{benchNow()};
    auto store = parts.open(false);
    const Date now = benchNow();
    Bill big("BIG-1", "Acme", now.addingSeconds(-86'400), now,
             {BillLine("Stock", 1, 5'000'000, 0, "", BillTax::gstInclusive)});
    if (!BillOperations(*store).saveBillDraft(big).ok() || !BillOperations(*store).postBill(big.id).ok())
        throw std::runtime_error("no bill to pay");

    Folder folder;
    Folder spare;
    AgentRequestBooking booking(*store, folder.path());
    const AgentRequestFolder<AgentBillRequest> spareBills(spare.path());
    const AgentRequestFolder<AgentPaymentRequest> sparePayments(spare.path());
    // The files every pass takes are replaced from a stock written beforehand, as an outside writer
    // would have left them, so the untimed refill does not make the disk busy while a pass runs.
    const std::size_t stock = kWaiting + 20 * static_cast<std::size_t>(kPasses);
    for (std::size_t i = 0; i < stock; ++i) {
        const Date at = now.addingSeconds(static_cast<double>(i));
        const AgentBillRequest bill("Supplier " + std::to_string(i), "Parts", 10 + static_cast<double>(i % 90),
                                    std::nullopt, std::nullopt, at);
        const AgentPaymentRequest payment("BIG-1", "Acme", 1, std::nullopt, std::nullopt, at);
        if (!spareBills.save(bill).ok() || !sparePayments.save(payment).ok())
            throw std::runtime_error("cannot write a request");
    }
    auto refill = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to);
        std::size_t waiting = 0;
        for (const auto& entry : std::filesystem::directory_iterator(to)) waiting += entry.is_regular_file();
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            if (waiting >= kWaiting) break;
            std::filesystem::rename(entry.path(), to / entry.path().filename());
            ++waiting;
        }
    };
    auto refillBoth = [&] {
        refill(spareBills.directory(), booking.billFolder().directory());
        refill(sparePayments.directory(), booking.paymentFolder().directory());
    };
    refillBoth();
    for (auto _ : state) {
        const auto pass = booking.bookPending();
        benchmark::DoNotOptimize(pass.bills + pass.payments);
        state.PauseTiming();
        if (!pass.problems.empty()) state.SkipWithError(pass.problems.front().c_str());
        parts.mainQueue.runPending();
        refillBoth();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AgentRequestPass)->Unit(benchmark::kMillisecond)->Iterations(kPasses);

// The listing alone: 1,000 bill request files read, checked and ordered.
void BM_AgentRequestListing(benchmark::State& state) {
    Folder folder;
    const AgentRequestFolder<AgentBillRequest> bills(folder.path());
    for (int i = 0; i < static_cast<int>(kWaiting); ++i)
        if (!bills
                 .save(AgentBillRequest("Supplier " + std::to_string(i), "Parts", 10, std::nullopt, std::nullopt,
                                        benchNow().addingSeconds(i)))
                 .ok())
            throw std::runtime_error("cannot write a request");
    for (auto _ : state) benchmark::DoNotOptimize(bills.pending().size());
}
BENCHMARK(BM_AgentRequestListing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
