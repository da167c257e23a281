// Accounting store costs on a book of 100,000 transactions (each with its journal entry):
//   - start-up: a store made with loading on, from the books file to loaded books, and the part of
//     it that walks the transactions against their journal entries;
//   - one save request on the main thread (saveData), which must not grow with the book: run
//     at 1,000 and at 100,000 transactions, the two times should be about the same;
//   - one recorded, edited and voided transaction on the main thread, at 10,000 and 100,000 (and
//     1,000,000 with VORSTEL_BENCH_MILLION set), which must cost about the same, and the compact
//     records' part of a void of an old transaction up to 1,000,000;
//   - one recorded transaction with the desktop's widget figures worked out on each save request;
//   - one snapshot write as the save queue runs it (copy, encode, one transaction).
// Books live in an in-memory database so the figures measure the store, not the disk.
#include "books/BenchStore.h"
#include "figures/BookFigures.h"
#include "ledger/AccountingDatabase.h"
#include "model/AccountingLedger.h"
#include "model/CompactTransactions.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/WidgetDataManager.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kLargeBook = 100000;

struct Book {
    std::vector<Transaction> transactions;
    std::vector<JournalEntry> journal;  // newest first, as the store holds it
};

Book makeBook(int size, Date now) {
    Book book;
    book.transactions.reserve(size);
    book.journal.reserve(size);
    for (int i = 0; i < size; ++i) {
        Transaction t;
        t.id = Uuid::random();
        t.title = "Supplier " + std::to_string(i % 500);
        t.amount = 10 + (i % 1000) * 0.37;
        t.type = i % 3 == 0 ? TransactionType::income : TransactionType::expense;
        t.category = i % 3 == 0 ? "Sales" : "Supplies";
        t.date = now.addingSeconds(-3600.0 * i);
        t.currencyCode = "AUD";
        t.usageMode = AppUsageMode::business;
        auto entry = AccountingLedger::makeTransactionJournalEntry(
            t.id, t.title.str(), t.amount, t.type, t.category.str(), t.date, 0, true, "AUD", std::nullopt);
        t.journalEntryId = entry.id;
        book.transactions.push_back(std::move(t));
        book.journal.push_back(std::move(entry));
    }
    return book;
}

struct Harness : bench::BenchStore {
    Harness() : BenchStore(Date::fromReferenceSeconds(800'000'000)) {}

    // Stores the book as a saved snapshot row with its journal.
    void persist(const Book& book) {
        LedgerSnapshot snapshot;
        snapshot.transactions = book.transactions;
        if (auto written =
                AccountingStore::writeState(*database, snapshot.encode(), NewestFirst<JournalEntry>(book.journal)))
            throw std::runtime_error(*written);
    }

    // Puts a laid-out book of `size` transactions into `store`, as if it had been read, and gives
    // their ids oldest first.
    std::vector<Uuid> layOut(AccountingStore& store, int size) const {
        Book book = makeBook(size, clock->now());
        std::vector<Uuid> ids;
        ids.reserve(book.transactions.size());
        for (auto t = book.transactions.rbegin(); t != book.transactions.rend(); ++t) ids.push_back(t->id);
        StoreTestAccess{store}.setTransactions(std::move(book.transactions));
        StoreTestAccess{store}.setJournalEntries(std::move(book.journal));
        return ids;
    }

    // The `i`-th transaction a recording benchmark adds, dated now.
    Transaction recorded(int i) const {
        Transaction t;
        t.id = Uuid::random();
        t.title = "Bench " + std::to_string(i);
        t.amount = 12.5;
        t.category = "Supplies";
        t.date = clock->now();
        return t;
    }
};

void BM_StartUpToLoadedBooks(benchmark::State& state) {
    Harness harness;
    harness.persist(makeBook(static_cast<int>(state.range(0)), harness.clock->now()));
    for (auto _ : state) {
        AccountingStore store(harness.services(), true);
        benchmark::DoNotOptimize(store.transactions().size());
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartUpToLoadedBooks)->Arg(kLargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The opening's walk of the transactions against their journal entries alone (the crash repair
// and the check that each record says what its own entry posts), on books that agree.
void BM_OpeningWalkAgainstTheJournal(benchmark::State& state) {
    Harness harness;
    AccountingStore store(harness.services(), false);
    (void)harness.layOut(store, static_cast<int>(state.range(0)));
    for (auto _ : state) StoreTestAccess{store}.repairJournalAgreement();
    if (store.readOnlyReason()) state.SkipWithError("the laid-out books were taken for altered ones");
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpeningWalkAgainstTheJournal)
    ->Arg(kLargeBook)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(20);

void BM_SaveRequestOnTheMainThread(benchmark::State& state) {
    Harness harness;
    AccountingStore store(harness.services(), false);
    (void)harness.layOut(store, static_cast<int>(state.range(0)));
    int sinceDrain = 0;
    for (auto _ : state) {
        store.saveData();
        if (++sinceDrain == 1000) {
            // Called-off timers and push requests pile up in the manual queue; clear them unmeasured.
            state.PauseTiming();
            store.saveDataNow();
            harness.mainQueue.advance(std::chrono::milliseconds(1000));
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SaveRequestOnTheMainThread)->Arg(1000)->Arg(kLargeBook)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// A store over a laid-out book with the views the screens keep warm (the active list, the
// expenses by title) built, as in a running window.
struct RecordingBook {
    Harness harness;
    AccountingStore store{harness.services(), false};
    std::vector<Uuid> ids;  // oldest first

    explicit RecordingBook(int size) : ids(harness.layOut(store, size)) { warm(); }
    void warm() {
        benchmark::DoNotOptimize(store.activeTransactions().size());
        benchmark::DoNotOptimize(store.previousByTitle().size());
    }
    // The k-th transaction laid out: an edit keeps a transaction where it is kept and additions go
    // after the laid-out ones, so it is found by its place, without a walk that would leave the
    // caches cold for the measured part.
    const Transaction& laidOut(std::size_t k) const {
        const Transaction& t = store.transactions().oldestFirst()[k];
        if (t.id != ids[k]) throw std::runtime_error("the laid-out transaction moved");
        return t;
    }
};

// One recorded transaction on the main thread (build, check, append, publish). The lists keep their
// oldest record first and append, so the cost must not grow with the book: compare the sizes.
void BM_AddTransactionOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        if (!TransactionOperations(book.store).addTransaction(book.harness.recorded(++i)))
            state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// The same in books with two accounts, whose laid-out entries name none: after each change the store
// compares the journal's Cash & Bank with the accounts' cash (the running sums, not a walk), and the
// first recording posts the entry that brings them together.
void BM_AddTransactionIntoAnAccount(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    for (const char* name : {"Everyday", "Savings"})
        if (!BankingOperations(book.store)
                 .addFinancialAccount(FinancialAccount(Uuid::random(), name, "Bank", FinancialAccountType::bankChecking,
                                                       "", 5000, book.store.currencyCode(), false)))
            state.SkipWithError("account refused");
    book.warm();
    int i = 0;
    for (auto _ : state) {
        if (!TransactionOperations(book.store).addTransaction(book.harness.recorded(++i)))
            state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// One edit (a reversal and a new entry) of a transaction from the middle of the book, whose journal
// entry is found by id, not by a walk.
void BM_EditTransactionOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    std::size_t next = book.ids.size() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        Transaction edited = book.laidOut(next++);
        edited.amount += 1;
        edited.title = edited.title.str() + " (edited)";
        state.ResumeTiming();
        if (!TransactionOperations(book.store).updateTransaction(edited)) state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// One void (a reversal, the transaction marked deleted) of one of the latest transactions: it
// leaves the newest chunk of the active lists.
void BM_VoidTransactionOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    std::size_t next = book.ids.size() - 1000;
    for (auto _ : state)
        if (!TransactionOperations(book.store).deleteTransaction(book.ids[next++])) state.SkipWithError("refused");
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// One void of one of the oldest transactions: it leaves one of the oldest chunks of the active
// lists, which must cost about what a void of a recent one costs, at every size.
void BM_VoidOldTransactionOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state)
        if (!TransactionOperations(book.store).deleteTransaction(book.ids[next++])) state.SkipWithError("refused");
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// The compact records' share of a void of an old transaction: one record removed from among the
// oldest thousand. Enough removals run for the removed records to be swept out at the smaller
// sizes, so the figure holds the sweeps' share.
void BM_RemoveOldCompactRecord(benchmark::State& state) {
    CompactTransactions records;
    Transaction t;
    const std::vector<std::string> categories{"Supplies", "Rent", "Sales", "Travel", "Owner Draw"};
    for (int i = 0; i < state.range(0); ++i) {
        t.amount = 1 + i % 997;
        t.category = categories[static_cast<std::size_t>(i) % categories.size()];
        t.title = "Payee " + std::to_string(i % 300);
        records.addNewest(t);
    }
    std::uint32_t seed = 7;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        records.eraseStored(seed % 1000);
    }
    benchmark::DoNotOptimize(records.size());
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// The same recording with the widget figures wired as the desktop session wires them. They are
// worked out when a burst of changes is written, not on each change: see the next benchmark.
void BM_AddTransactionWithWidgetFigures(benchmark::State& state) {
    Harness harness;
    InMemorySettings widgetSettings;
    DesktopWidgetReloader reloader;
    WidgetDataManager widgets(nullptr, widgetSettings, std::nullopt, reloader, *harness.clock);
    AccountingStore::Services services = harness.services();
    services.widgets = &widgets;
    services.widgetFigures = bookWidgetFigures;
    AccountingStore store(services, false);
    (void)harness.layOut(store, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(store.activeTransactions().size());
    int i = 0;
    for (auto _ : state) {
        if (!TransactionOperations(store).addTransaction(harness.recorded(++i))) state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// What the end of a burst adds on the main thread: the widget figures from the whole book.
void BM_WidgetFiguresOncePerBurst(benchmark::State& state) {
    Harness harness;
    AccountingStore store(harness.services(), false);
    (void)harness.layOut(store, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bookWidgetFigures(store));
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// 1,000,000 transactions take about 2 GB and a minute to lay out: only with VORSTEL_BENCH_MILLION set.
void recordingSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(10'000)->Arg(kLargeBook);
    if (std::getenv("VORSTEL_BENCH_MILLION")) bench->Arg(1'000'000);
}
// One supplier bill posted (its entry put first in the journal, the bill replaced, the next save
// asked for) on a book of the given size; the draft is stored outside the measured part.
void BM_PostBillOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    const Date now = book.harness.clock->now();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string n = std::to_string(++i);
        Bill draft("B-" + n, "Supplier " + n, now, now.addingSeconds(14 * 86'400.0),
                   {BillLine("Parts", 2, 45.5, 0, "Supplies", BillTax::gstInclusive)});
        if (!BillOperations(book.store).saveBillDraft(draft)) state.SkipWithError("draft refused");
        state.ResumeTiming();
        if (!BillOperations(book.store).postBill(draft.id)) state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

// One payment of a posted bill: the bill's payment and its money-out transaction with its entry.
void BM_PayBillOnTheMainThread(benchmark::State& state) {
    RecordingBook book(static_cast<int>(state.range(0)));
    const Date now = book.harness.clock->now();
    Bill draft("B-PAY", "Supplier", now, now.addingSeconds(14 * 86'400.0),
               {BillLine("Parts", 1, 5'000'000, 0, "Supplies", BillTax::gstInclusive)});
    if (!BillOperations(book.store).saveBillDraft(draft) || !BillOperations(book.store).postBill(draft.id))
        state.SkipWithError("no bill to pay");
    int i = 0;
    for (auto _ : state) {
        if (!BillOperations(book.store).recordBillPayment(draft.id, 10, now, "", "", "k" + std::to_string(++i)))
            state.SkipWithError("refused");
    }
    state.counters["transactions"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_AddTransactionOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_AddTransactionIntoAnAccount)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_EditTransactionOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VoidTransactionOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VoidOldTransactionOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_RemoveOldCompactRecord)
    ->Arg(10'000)
    ->Arg(kLargeBook)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(BM_AddTransactionWithWidgetFigures)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_WidgetFiguresOncePerBurst)->Apply(recordingSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostBillOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_PayBillOnTheMainThread)->Apply(recordingSizes)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_SnapshotWriteOnTheSaveQueue(benchmark::State& state) {
    Harness harness;
    Book book = makeBook(static_cast<int>(state.range(0)), harness.clock->now());
    LedgerSnapshot snapshot;
    snapshot.transactions = book.transactions;
    harness.persist(book);  // the journal is stored already, as after the first save
    const NewestFirst<JournalEntry> journal(book.journal);
    for (auto _ : state) {
        auto outcome = AccountingStore::writeState(*harness.database, snapshot.encode(), journal);
        if (outcome) state.SkipWithError(outcome->c_str());
    }
}
BENCHMARK(BM_SnapshotWriteOnTheSaveQueue)->Arg(kLargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorstel
