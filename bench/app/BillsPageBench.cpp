// The bills page over 10,000 bills (drafts, posted, part paid, paid and void, of 400 suppliers):
// one keystroke of the search ("s" then "su" in turn) works the list out once over every bill and
// builds the seven rows of the shown page. The same for a change of the status filter, which works
// out each bill's status. Target: a keystroke under 20 ms.
//
// Runs offscreen: bench/bench_BillsPageBench
#include "app/GuiBenchmarks.h"
#include "app/PageBooks.h"
#include "bills/BillsPageModel.h"
#include "kit/DateCoding.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kBills = 10'000;

bench::PageBooks& books() {
    static const Date now = *parseDatabaseText("2026-06-30 23:00:00.000");
    static bench::PageBooks made(now, [](AccountingStore& store) {
        const Calendar& calendar = store.calendar();
        std::vector<Bill> bills;
        bills.reserve(kBills);
        for (int i = 0; i < kBills; ++i) {
            const Date issue = calendar.addingDays(now, -(i % 700));
            Bill bill("INV-" + std::to_string(10'000 + i), "Supplier " + std::to_string(i % 400) + " Pty Ltd", issue,
                      calendar.addingDays(issue, 30),
                      {BillLine("Stock", 1 + i % 3, 10.0 + i % 97, 0, "Supplies"),
                       BillLine("Freight", 1, 15, 0, "Postage", BillTax::gstInclusive)});
            switch (i % 5) {
                case 0: break;  // draft
                case 1: bill.lifecycle = BillLifecycle::posted; break;
                case 2:
                    bill.lifecycle = BillLifecycle::posted;
                    bill.payments.push_back(BillPayment(10, issue));
                    break;
                case 3:
                    bill.lifecycle = BillLifecycle::posted;
                    bill.payments.push_back(BillPayment(100'000, issue));
                    break;
                case 4: bill.lifecycle = BillLifecycle::voided; break;
            }
            bills.push_back(std::move(bill));
        }
        StoreTestAccess{store}.setBills(std::move(bills));
    });
    return made;
}

void BM_SearchKeystroke(benchmark::State& state) {
    bench::PageBooks& b = books();
    BillsPageModel page(*b.services);
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        page.setSearch(longer ? QStringLiteral("su") : QStringLiteral("s"));
        benchmark::DoNotOptimize(page.pageRowList()->count());
    }
    state.counters["bills"] = double(page.resultCount());
    state.counters["rows"] = double(page.pageRowList()->count());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_FilterChange(benchmark::State& state) {
    bench::PageBooks& b = books();
    BillsPageModel page(*b.services);
    bool unpaid = false;
    for (auto _ : state) {
        unpaid = !unpaid;
        page.setFilter(unpaid ? BillsPageFilter::unpaid : BillsPageFilter::overdue);
        benchmark::DoNotOptimize(page.pageRowList()->count());
    }
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
