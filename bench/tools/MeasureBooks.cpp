// vorstel-bench-measure: measures the store on books written by vorstel-bench-books, for the scale
// table of scripts/bench.sh. Prints one "name=value" line per figure. (The opening's own time and
// memory are vorstel-bench-open's: it opens the books in a new process as the application does.)
//
//   vorstel-bench-measure --figures FOLDER  opens a copy of FOLDER's books (FOLDER/measured-copy/,
//                                           synced before anything is timed and removed at the
//                                           end), so what it records never reaches the books the
//                                           journal text describes, and writes the
//                                           trial balance the product computes over them
//                                           (computeTrialBalanceFromLedger) to
//                                           FOLDER/trial-balance.csv before anything is recorded.
//                                           Then: trial_balance_first_ms (that first one) and
//                                           trial_balance_ms (the best of five after it),
//                                           record_ms (one transaction on the main thread, the mean of
//                                           twenty taken right after a save), record_sync_ms (the
//                                           part of those the commit spent in its own sync, and
//                                           record_above_sync_ms the rest),
//                                           record_engine_floor_ms (SQLite's own time above the
//                                           sync for the rows a recording stores, committed the
//                                           same way on a copy with nothing of the store: the
//                                           floor under record_above_sync_ms), record_steady_ms and
//                                           record_slowest_ms (three hundred more, one after the
//                                           other), save_main_ms (what a debounced save takes of
//                                           the main thread: its timer taking the book),
//                                           record_during_save_ms (the slowest of the recordings
//                                           made every few milliseconds while that save is
//                                           written on the save queue; record_during_save_sync_ms
//                                           the part of that one its commit spent in its own
//                                           sync) and record_wait_during_save_ms (the longest any
//                                           of them waited for the books' writer),
//                                           sync_floor_during_save_ms (the slowest of the bare
//                                           syncs over room, one taken right before each of those
//                                           recordings: what the disk itself made a sync wait
//                                           then), record_after_save_ms (the slowest of those made
//                                           the same way in the second after the save was written;
//                                           record_after_save_sync_ms that one's own sync,
//                                           sync_floor_after_save_ms the disk's slowest then),
//                                           save_ms (one snapshot write), sync_floor_ms and
//                                           sync_room_floor_ms (the disk's floor under one
//                                           recording: three pages appended to a file and made
//                                           durable with fdatasync, or written over room synced
//                                           beforehand; each the mean of twenty, one taken right
//                                           before each of the twenty recordings),
//                                           check_now_per_s
//                                           (journal entries per second of the whole chain check
//                                           through the file, on this thread), slowest_tool and
//                                           slowest_tool_ms (each of the seventeen tools through the
//                                           executor, the best of three; each tool's own figure as
//                                           tool_ms.NAME), file_bytes (the books file with its
//                                           write-ahead log)
#include "books/BenchStore.h"
#include "books/EngineFloor.h"
#include "books/PlainTextJournal.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "kit/Money.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/BatchedLogVfs.h"
#include "store/AccountingStoreTexts.h"
#include "store/transactions/TransactionOperations.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace vorstel;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work) {
    const auto started = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

double bestOf(int runs, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) best = std::min(best, millisecondsOf(work));
    return best;
}

// A copy of the books of `folder` in a folder of its own beside them, removed when done with.
struct BooksCopy {
    std::filesystem::path folder;

    explicit BooksCopy(const std::filesystem::path& books) : folder(books / "measured-copy") {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* suffix : {"", "-wal"}) {
            const auto from = books / ("books.sqlite" + std::string(suffix));
            if (std::filesystem::exists(from)) std::filesystem::copy_file(from, folder / from.filename());
        }
        // On the disk before anything is timed, as the books it copies are: a save's first sync of
        // the books file would otherwise write the whole copy out.
        for (const char* suffix : {"", "-wal"})
            if (const int file =
                    ::open((folder / ("books.sqlite" + std::string(suffix))).c_str(), O_RDONLY | O_CLOEXEC);
                file >= 0) {
                if (::fsync(file) != 0) std::cerr << "[bench-measure] the copy of the books was not synced\n";
                ::close(file);
            }
    }
    ~BooksCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BooksCopy(const BooksCopy&) = delete;
    BooksCopy& operator=(const BooksCopy&) = delete;
};

// The books of `folder` in a store dated at the end of the generated years, under the benchmarks'
// key (the generator chained the journal, so this opening verifies it).
struct OpenedBooks : bench::BenchStore {
    std::unique_ptr<AccountingStore> store;

    explicit OpenedBooks(const std::filesystem::path& folder) : BenchStore(bench::benchNow()) {
        database = bench::openBenchBooks(folder / "books.sqlite", clock);
        store = open(true);
        // As the window's event loop would: the rest of the chain check, and what waits for it,
        // finishes before anything is measured, so the first recording does not carry it; so does
        // the check of the file's structure, until whose verdict no save moves the log into the file.
        while (store->isCheckingChain()) {
            mainQueue.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        database->awaitStructureJudgment();
        mainQueue.runPending();
    }
};

// One call per tool, with the arguments the assistant would give.
StructuredToolCall callFor(ToolName tool, const AccountingStore& store) {
    StructuredToolCall call;
    call.tool = tool;
    switch (tool) {
        case ToolName::getRevenue:
        case ToolName::getExpenses: call.arguments = {{"period", "thisMonth"}}; break;
        case ToolName::findTransactions: call.arguments = {{"query", "coffee"}}; break;
        case ToolName::addTransaction:
            call.arguments = {{"amount", "42.5"}, {"merchant", "Officeworks"}, {"type", "expense"}};
            break;
        case ToolName::correctTransactionCategory:
            call.arguments = {{"transactionId", store.transactions().front().id.text()}, {"newCategory", "Travel"}};
            break;
        case ToolName::simulateScenario: call.arguments = {{"hypotheticalExpense", "2400"}}; break;
        default: break;
    }
    return call;
}

// The disk's floor under one recording: three 4 KiB pages written and made durable with
// fdatasync, in two scratch files beside the books. In one each write follows the last, so the file
// grows with every sync, as the log does once a run of recordings outgrows its room; in the other
// the writes go over room written and synced beforehand, as a commit's do into the log's room
// after a save. Each is taken right before a recording, so both meet the disk as it is then.
class SyncFloor {
public:
    explicit SyncFloor(const std::filesystem::path& folder)
        : appendedPath_(folder / "sync-floor-appended.scratch"), roomPath_(folder / "sync-floor-room.scratch") {
        appended_ = ::open(appendedPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        room_ = ::open(roomPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::vector<char> zeros(kRoomBytes, 0);
        if (room_ >= 0 && (::pwrite(room_, zeros.data(), zeros.size(), 0) != static_cast<ssize_t>(zeros.size()) ||
                           ::fdatasync(room_) != 0))
            std::cerr << "[bench-measure] the scratch file's room was not written\n";
    }
    ~SyncFloor() {
        for (const int file : {appended_, room_})
            if (file >= 0) ::close(file);
        std::error_code error;
        std::filesystem::remove(appendedPath_, error);
        std::filesystem::remove(roomPath_, error);
    }
    SyncFloor(const SyncFloor&) = delete;
    SyncFloor& operator=(const SyncFloor&) = delete;

    double appendedMs() { return syncMs(appended_, appendedAt_); }
    double inRoomMs() {
        if (roomAt_ + static_cast<off_t>(pages_.size()) > kRoomBytes) roomAt_ = 0;
        return syncMs(room_, roomAt_);
    }

private:
    static constexpr off_t kRoomBytes = 4 * 1024 * 1024;

    double syncMs(int file, off_t& at) {
        if (file < 0) return std::numeric_limits<double>::quiet_NaN();
        const double ms = millisecondsOf([&] {
            if (::pwrite(file, pages_.data(), pages_.size(), at) != static_cast<ssize_t>(pages_.size()) ||
                ::fdatasync(file) != 0)
                std::cerr << "[bench-measure] the scratch file was not written\n";
        });
        at += static_cast<off_t>(pages_.size());
        return ms;
    }

    std::filesystem::path appendedPath_;
    std::filesystem::path roomPath_;
    int appended_ = -1;
    int room_ = -1;
    off_t appendedAt_ = 0;
    off_t roomAt_ = 0;
    std::vector<char> pages_ = std::vector<char>(3 * 4096, 'x');
};

// The product's trial balance, net cents per account under the journal text's account names.
bool writeTrialBalance(const std::map<std::string, TrialBalanceAccountSummary>& balance,
                       const std::filesystem::path& file) {
    std::ofstream csv(file);
    csv << "account,cents\n";
    for (const auto& [account, summary] : balance) {
        const auto cents = toCents(summary.netBalance);
        if (!cents) {
            std::cerr << "[bench-measure] the trial balance of " << account << " is no whole number of cents\n";
            return false;
        }
        csv << bench::plainTextAccountName(account) << ',' << *cents << '\n';
    }
    return static_cast<bool>(csv);
}

double sinceMs(std::uint64_t nanosecondsBefore) {
    return static_cast<double>(BatchedLogVfs::syncNanosecondsOnThisThread() - nanosecondsBefore) / 1e6;
}

int measureFigures(const std::filesystem::path& folder) {
    const BooksCopy copy(folder);
    OpenedBooks books(copy.folder);
    AccountingStore& store = *books.store;
    // The first trial balance after opening, then the best of five.
    std::map<std::string, TrialBalanceAccountSummary> balance;
    const double firstMs = millisecondsOf([&] { balance = QuickStatements(store).computeTrialBalanceFromLedger(); });
    if (!writeTrialBalance(balance, folder / "trial-balance.csv")) return 1;
    std::cout << "trial_balance_first_ms=" << firstMs << '\n';
    std::cout << "trial_balance_ms=" << bestOf(5, [&] { (void)QuickStatements(store).computeTrialBalanceFromLedger(); })
              << '\n';

    FinancialTools tools(store, FinancialTools::Environment{.clock = *books.clock,
                                                            .calendar = Calendar::utc(),
                                                            .localeId = "en_AU",
                                                            .auditLog = books.database});
    ToolExecutor executor(tools, store, ToolExecutor::Environment{.clock = *books.clock, .calendar = Calendar::utc()});
    std::string slowest;
    double slowestMs = 0;
    for (ToolName tool : toolname::allCases()) {
        const auto call = callFor(tool, store);
        bool failed = false;
        const double ms = bestOf(3, [&] {
            const auto result = executor.execute(call);
            failed = failed || (!result.success && !result.requiresConfirmation);
        });
        if (failed) std::cerr << "[bench-measure] " << toolname::rawValue(tool) << " failed\n";
        std::cout << "tool_ms." << toolname::rawValue(tool) << '=' << ms << '\n';
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = std::string(toolname::rawValue(tool));
        }
    }
    std::cout << "slowest_tool=" << slowest << "\nslowest_tool_ms=" << slowestMs << '\n';

    // The whole check through the file, as a backup asks for it before writing.
    const double chainMs = millisecondsOf([&] {
        if (!store.verifyLedgerIntegrity().empty()) std::cerr << "[bench-measure] the chain did not verify\n";
    });
    std::cout << "check_now_per_s=" << static_cast<double>(store.journalEntries().size()) / (chainMs / 1000) << '\n';

    {
        // The save's copy of the books goes once it is written, as the application's does, so
        // the recordings after it change lists nobody else holds.
        const auto book = store.sharedBook();
        std::cout << "save_ms=" << millisecondsOf([&] {
            if (auto problem = AccountingStore::writeState(*books.database, book.encode(), *book.journalEntries))
                std::cerr << "[bench-measure] " << *problem << '\n';
        }) << '\n';
    }

    auto recordOne = [&](int i) {
        Transaction t;
        t.id = Uuid::random();
        t.title = "Measured " + std::to_string(i);
        t.amount = 12.5;
        t.category = "Supplies";
        t.date = books.clock->now();
        return millisecondsOf([&] {
            if (!TransactionOperations(store).addTransaction(t)) std::cerr << "[bench-measure] recording was refused\n";
        });
    };
    // The disk's floors beside it, one of each taken right before each recording, and the part of
    // each recording its commit spent in its own sync.
    constexpr int kRecorded = 20;
    double recordMs = 0;
    double recordSyncMs = 0;
    double appendedFloorMs = 0;
    double roomFloorMs = 0;
    {
        SyncFloor floor(copy.folder);
        for (int i = 0; i < kRecorded; ++i) {
            appendedFloorMs += floor.appendedMs();
            roomFloorMs += floor.inRoomMs();
            const std::uint64_t synced = BatchedLogVfs::syncNanosecondsOnThisThread();
            recordMs += recordOne(i);
            recordSyncMs += sinceMs(synced);
        }
    }
    std::cout << "sync_floor_ms=" << appendedFloorMs / kRecorded << "\nsync_room_floor_ms=" << roomFloorMs / kRecorded
              << '\n';
    std::cout << "record_ms=" << recordMs / kRecorded << "\nrecord_sync_ms=" << recordSyncMs / kRecorded
              << "\nrecord_above_sync_ms=" << (recordMs - recordSyncMs) / kRecorded << '\n';
    {
        // SQLite's own floor under those: the rows a recording stores, committed on a copy of the
        // books with nothing of the store around them, each right after the disk's floors as a
        // recording is.
        bench::EngineFloor engine(folder / "books.sqlite", copy.folder);
        SyncFloor floor(copy.folder);
        double engineMs = 0;
        for (int i = 0; i < kRecorded; ++i) {
            floor.appendedMs();
            floor.inRoomMs();
            engineMs += engine.commitAboveSyncMs();
        }
        std::cout << "record_engine_floor_ms=" << engineMs / kRecorded << '\n';
    }
    // Recording on and on, with no save between: thousands of log pages gather, which no recording
    // moves into the file (the next save does).
    constexpr int kRecordedOnAndOn = 300;
    double steadyMs = 0;
    double slowestRecordMs = 0;
    for (int i = 0; i < kRecordedOnAndOn; ++i) {
        const double ms = recordOne(kRecorded + i);
        steadyMs += ms;
        slowestRecordMs = std::max(slowestRecordMs, ms);
    }
    std::cout << "record_steady_ms=" << steadyMs / kRecordedOnAndOn << "\nrecord_slowest_ms=" << slowestRecordMs
              << '\n';

    // A save as the application makes one: the store's debounced save, whose timer takes the book
    // on the main thread (save_main_ms) and hands it to the save queue; then recordings every few
    // milliseconds for as long as the queue writes it, and for a second after it. The slowest
    // during the save is the longest a recording waits for a save; the slowest after it shows
    // what of the save's writes the disk still had to take then.
    {
        books.mainQueue.runPending();
        store.saveData();
        const double mainMs = millisecondsOf(
            [&] { books.mainQueue.advance(AccountingStoreTexts::kSaveDelay + std::chrono::milliseconds(1)); });
        std::atomic<bool> written{false};
        books.saveQueue.async([&] { written = true; });  // after the save, on the same serial queue
        struct Slowest {
            double ms = 0;
            double syncMs = 0;  // the slowest one's own sync
            double longestWaitMs = 0;
            double slowestFloorMs = 0;  // the disk's slowest bare sync, one taken right before each
            int made = 0;
        };
        int made = 0;
        SyncFloor floor(copy.folder);
        auto recordAndNote = [&](Slowest& slowest) {
            slowest.slowestFloorMs = std::max(slowest.slowestFloorMs, floor.inRoomMs());
            const std::uint64_t waited = AccountingDatabase::writerWaitNanosecondsOnThisThread();
            const std::uint64_t synced = BatchedLogVfs::syncNanosecondsOnThisThread();
            const double ms = recordOne(kRecorded + kRecordedOnAndOn + made++);
            ++slowest.made;
            if (ms > slowest.ms) {
                slowest.ms = ms;
                slowest.syncMs = sinceMs(synced);
            }
            slowest.longestWaitMs =
                std::max(slowest.longestWaitMs,
                         static_cast<double>(AccountingDatabase::writerWaitNanosecondsOnThisThread() - waited) / 1e6);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        Slowest during;
        while (!written) recordAndNote(during);
        Slowest after;
        for (const auto until = Clock::now() + std::chrono::seconds(1); Clock::now() < until;) recordAndNote(after);
        books.mainQueue.runPending();
        std::cout << "save_main_ms=" << mainMs << "\nrecord_during_save_ms=" << during.ms
                  << "\nrecord_during_save_sync_ms=" << during.syncMs
                  << "\nrecord_wait_during_save_ms=" << during.longestWaitMs
                  << "\nsync_floor_during_save_ms=" << during.slowestFloorMs
                  << "\nrecordings_during_save=" << during.made << "\nrecord_after_save_ms=" << after.ms
                  << "\nrecord_after_save_sync_ms=" << after.syncMs
                  << "\nsync_floor_after_save_ms=" << after.slowestFloorMs << '\n';
    }

    std::uintmax_t bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(folder / ("books.sqlite" + std::string(suffix)), error);
        if (!error) bytes += size;
    }
    std::cout << "file_bytes=" << bytes << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--figures") {
        std::cerr << "usage: vorstel-bench-measure --figures FOLDER\n";
        return 2;
    }
    return measureFigures(argv[2]);
}
