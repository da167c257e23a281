// vorstel-bench-open: opens books written by vorstel-bench-books in a process of its own, as the
// application opens them at start, and prints how long that took and the process's peak memory.
//
//   vorstel-bench-open --books FOLDER/books.sqlite [--saves N] [--views]
//
// With --saves, a copy of the books (beside the original, removed afterwards) is opened in its
// place, and the store then saves it N times with one new transaction each, as the store saves;
// the file's size after the last save is printed with the write-ahead log's: the steady-state size
// of the books across saves.
//
// The books are opened as the benchmarks open them (BenchStore). A file not yet linked under the
// benchmarks' key is linked first (once, and not timed); the timed open then runs in a fresh
// process (this program again), so neither the first pass's memory nor its caches count. The
// window's part of the open is what the store holds once it is made; the rest of the chain check
// finishes on a worker, and the program waits for it and prints it separately.
//
// With --views, once the books are open the program asks the store for what the first screen
// shows (the overview's figures, its chart, its newest entries and its For You card, the insights
// panel's overdue invoices) and prints how long that took and the memory held before and after:
// the resident set, the heap in use and the peak so far.
//
// Output, one line: "open_s=0.41 peak_rss_mb=612 chain_check_s=0.05 chain_rest_s=0.12 structure_s=0.30
// transactions=103083 entries=106583 chain=clean writable=yes", then "trial_balance_first_ms=0.011
// trial_balance_ms=0.008" (the trial balance asked first once the books are open and the check's
// follow-up done, then the best of five after it: what opening leaves to first use shows in the
// first) (chain_check_s: until the worker's check is
// done; chain_rest_s: until what waited for it is done too; structure_s: until the verdict of the file's
// structure check, which large books are shown before, 0 when it came before they were shown), and with --saves a second: "saves=100 save_s=0.52 db_mb=150.1 wal_mb=0.0 db_mb_before=149.8",
// and a third: "seal_check_s=0.21 quick_check_s=0.80 records=sound structure=whole" (the saved
// records' seal and the file's structure checked again, each alone, on the books as saved last),
// and a fourth: "journal_walk_s=0.09 invoices_bills_s=0.0012 invoices=2000 bills=2000 agree=yes" (the
// records' walk against the journal again, and the part of it that holds invoices and bills),
// with --views one more: "views_s=0.31 rss_mb_before=1290 rss_mb=1310 heap_mb_before=1236 heap_mb=1260
// peak_rss_mb=1700 active=1000000"
#include "books/BenchStore.h"
#include "books/ResidentMemory.h"
#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "language/ForYouInsight.h"
#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/TextEmbedding.h"
#include "platform/HugePageHeap.h"
#include "platform/SettingsWriteBehind.h"
#include "store/transactions/InvoicesAndBillsAgainstJournal.h"
#include "store/transactions/JournalRepair.h"
#include "store/transactions/TransactionOperations.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace vorstel;

namespace {

// Links what the file holds unlinked under the benchmark key; false when that failed.
bool linkOnce(const std::filesystem::path& file) {
    auto database = bench::openBenchBooks(file, std::make_shared<FakeClock>(bench::benchNow()));
    if (database->startupProblem()) return false;
    if (!database->chainExistingEntries()) return false;
    return database->verifyChain().outcome == LedgerIntegrity::Check::Outcome::clean;
}

double megabytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

// The copy of the books the saves write to.
std::filesystem::path savesCopy(const std::filesystem::path& original) { return original.string() + ".saves"; }

void removeBooks(const std::filesystem::path& file) {
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, error);
}

// Saves the open books `saves` times, one new transaction each; false when one was refused.
bool saveRepeatedly(bench::BenchStore& parts, AccountingStore& store, const std::filesystem::path& file, int saves,
                    double megabytesBefore) {
    double seconds = 0;
    for (int i = 0; i < saves; ++i) {
        Transaction added;
        added.id = Uuid::random();
        added.title = "Stationery " + std::to_string(i);
        added.amount = 12.5 + i;
        added.type = TransactionType::expense;
        added.category = "Office Supplies";
        added.date = parts.clock->now();
        if (!TransactionOperations(store).addTransaction(added)) return false;
        const auto started = std::chrono::steady_clock::now();
        store.saveDataNow();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    std::printf("saves=%d save_s=%.3f db_mb=%.1f wal_mb=%.1f db_mb_before=%.1f\n", saves,
                saves > 0 ? seconds / saves : 0.0, megabytes(file), megabytes(file.string() + "-wal"), megabytesBefore);
    return true;
}

double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What the first screen asks of the open books when it is first drawn (the overview's figures for
// this month, its chart of six months, its eight newest entries and its For You card, and the
// insights panel's first overdue invoices), through the functions its models call.
void askFirstScreen(bench::BenchStore& parts, const AccountingStore& store) {
    double sink = 0;
    constexpr AccountingTimeScope kScope = AccountingTimeScope::month;
    sink += PeriodFigures(store).profitFor(kScope) + PeriodFigures(store).incomeFor(kScope) +
            PeriodFigures(store).expensesFor(kScope);
    sink += PeriodFigures(store).totalMoneyOwed();
    sink += BookFigures(store).currentBusinessCashPosition().cash + BookFigures(store).taxReserved();
    for (double profit : MonthFigures(store).monthProfits(6)) sink += profit;
    for (const Transaction* newest : PeriodFigures(store).newestTransactions(8)) sink += newest->amount;
    for (const Invoice& late : PeriodFigures(store).overdueInvoices(3)) sink += late.balanceRemaining();

    SettingsWriteBehind writer{parts.settings, parts.mainQueue, "com.vorstel.bench-open-memory"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{*parts.clock, writer, embeddings}};
    LearningMemoryEngine learning{{*parts.clock, writer, merchants}};
    sink += static_cast<double>(generateForYouInsights(store, learning).size());
    writer.flush();
    if (sink == -1) std::printf("\n");  // keeps the figures from being left out
}

// Opens the books once, timed, then saves them `saves` times.
int measure(const std::filesystem::path& file, int saves, bool views) {
    const double megabytesBefore = megabytes(file);
    bench::BenchStore parts(bench::benchNow());
    const auto started = std::chrono::steady_clock::now();
    parts.database = bench::openBenchBooks(file, parts.clock);
    auto store = parts.open(true);
    const auto opened = std::chrono::steady_clock::now();
    // Large books are shown before the check of the file's structure ends: when its verdict came.
    auto judgedAt = std::make_shared<std::atomic<std::chrono::steady_clock::rep>>(0);
    parts.database->whenStructureJudged(
        [judgedAt](bool) { judgedAt->store(std::chrono::steady_clock::now().time_since_epoch().count()); });
    // The rest of the chain check runs on its worker and reports through the main queue; what
    // waited for the check (putting the journal and the records in agreement) then runs here.
    auto worked = opened;
    bool known = false;
    while (store->isCheckingChain()) {
        if (!known && store->chainCheckOutcomeKnown()) {
            known = true;
            worked = std::chrono::steady_clock::now();
        }
        parts.mainQueue.runPending();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto checked = std::chrono::steady_clock::now();
    if (!known) worked = checked;
    // The peak below counts the structure check too; a damaged verdict reaches the store here.
    parts.database->awaitStructureJudgment();
    parts.mainQueue.runPending();
    const std::chrono::steady_clock::time_point judged{std::chrono::steady_clock::duration(judgedAt->load())};
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const bool clean = store->lastIntegrityCheck().outcome == LedgerIntegrity::Check::Outcome::clean;
    // Books that open read-only (records that contradict the journal, a damaged part) are named so.
    const bool writable = !store->readOnlyReason();
    std::printf(
        "open_s=%.3f peak_rss_mb=%.0f chain_check_s=%.3f chain_rest_s=%.3f structure_s=%.3f transactions=%zu "
        "entries=%zu chain=%s writable=%s\n",
        std::chrono::duration<double>(opened - started).count(), static_cast<double>(usage.ru_maxrss) / 1024.0,
        std::chrono::duration<double>(worked - opened).count(), std::chrono::duration<double>(checked - opened).count(),
        std::max(0.0, std::chrono::duration<double>(judged - opened).count()), store->transactions().size(),
        store->journalEntries().size(), clean ? "clean" : "not-clean", writable ? "yes" : "no");
    std::fflush(stdout);
    if (!clean || !writable) return 1;
    {
        auto trialBalanceMs = [&store] {
            const auto started = std::chrono::steady_clock::now();
            const auto balance = QuickStatements(*store).computeTrialBalanceFromLedger();
            const auto done = std::chrono::steady_clock::now();
            if (balance.empty()) std::printf("trial balance: no accounts\n");
            return std::chrono::duration<double, std::milli>(done - started).count();
        };
        const double firstMs = trialBalanceMs();
        double warmMs = trialBalanceMs();
        for (int run = 1; run < 5; ++run) warmMs = std::min(warmMs, trialBalanceMs());
        std::printf("trial_balance_first_ms=%.3f trial_balance_ms=%.3f\n", firstMs, warmMs);
        std::fflush(stdout);
    }
    if (views) {
        const double residentBefore = bench::ResidentMemory::currentMiB();
        const double heapBefore = heapMegabytes();
        const auto asked = std::chrono::steady_clock::now();
        askFirstScreen(parts, *store);
        const auto answered = std::chrono::steady_clock::now();
        std::printf(
            "views_s=%.4f rss_mb_before=%.0f rss_mb=%.0f heap_mb_before=%.0f heap_mb=%.0f peak_rss_mb=%.0f "
            "active=%zu\n",
            std::chrono::duration<double>(answered - asked).count(), residentBefore,
            bench::ResidentMemory::currentMiB(), heapBefore, heapMegabytes(), peakMegabytes(),
            store->activeTransactions().size());
        std::fflush(stdout);
    }
    if (saves > 0 && !saveRepeatedly(parts, *store, file, saves, megabytesBefore)) return 1;
    if (saves > 0) {
        // The two checks opening runs beside its reads, each alone on the books as the last save
        // sealed them: what each costs a worker of its own.
        const auto sealStarted = std::chrono::steady_clock::now();
        const auto records = parts.database->checkSavedRecords();
        const auto structureStarted = std::chrono::steady_clock::now();
        const auto damage = parts.database->checkStructure();
        const auto done = std::chrono::steady_clock::now();
        std::printf("seal_check_s=%.3f quick_check_s=%.3f records=%s structure=%s\n",
                    std::chrono::duration<double>(structureStarted - sealStarted).count(),
                    std::chrono::duration<double>(done - structureStarted).count(),
                    records.empty() ? "sound" : "not-sound", damage ? "damaged" : "whole");
        std::fflush(stdout);
        if (!records.empty() || damage) return 1;
        // The walk of the records against the journal that opening makes after the chain check,
        // and of it the invoices and bills held against their entries, each alone.
        const auto walkStarted = std::chrono::steady_clock::now();
        const JournalRepair repair = journalRepair(*store);
        const auto heldStarted = std::chrono::steady_clock::now();
        const auto contradicting = invoicesAndBillsContradictingJournal(*store, {});
        const auto held = std::chrono::steady_clock::now();
        std::printf("journal_walk_s=%.3f invoices_bills_s=%.4f invoices=%zu bills=%zu agree=%s\n",
                    std::chrono::duration<double>(heldStarted - walkStarted).count(),
                    std::chrono::duration<double>(held - heldStarted).count(), store->invoices().size(),
                    store->bills().size(), repair.contradicting.empty() && contradicting.empty() ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap the application runs with (it starts itself again the same way).
    HugePageHeap::restartIfUseful(argv);
    std::filesystem::path file;
    bool measured = false;
    int saves = 0;
    bool views = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--books" && i + 1 < argc) file = argv[++i];
        else if (flag == "--saves" && i + 1 < argc) saves = std::atoi(argv[++i]);
        else if (flag == "--views") views = true;
        else if (flag == "--measured") measured = true;  // the fresh process
        else file.clear(), i = argc;
    }
    if (file.empty()) {
        std::cerr << "usage: vorstel-bench-open --books FILE [--saves N] [--views]\n";
        return 2;
    }
    if (measured) return measure(file, saves, views);

    if (!linkOnce(file)) {
        std::cerr << "[bench-open] " << file.string() << " could not be opened and linked\n";
        return 1;
    }
    // Saves go to a copy, so the books measured stay as they were.
    std::filesystem::path opened = file;
    if (saves > 0) {
        opened = savesCopy(file);
        removeBooks(opened);
        std::error_code error;
        std::filesystem::copy_file(file, opened, error);
        if (error) return 1;
    }
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        const std::string path = opened.string();
        const std::string count = std::to_string(saves);
        std::vector<const char*> arguments{argv[0], "--books", path.c_str(), "--saves", count.c_str(), "--measured"};
        if (views) arguments.push_back("--views");
        arguments.push_back(nullptr);
        execv("/proc/self/exe", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (saves > 0) removeBooks(opened);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
