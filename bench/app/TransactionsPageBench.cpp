// Transactions page: time from the end of an import of 10,000 rows to the page showing them, on
// books of 100,000 transactions (bench/books). The page is open on its latest month (June 2026)
// when a pasted statement of 10,000 new money-out rows, all dated in March 2025, is imported the
// way the import sheet does (ImportStatementSheetModel: readPaste, then importAll onto the books'
// first bank account). The clock starts when importAll returns, everything written, and stops
// once the page shows the rows: the store bridge announces the change on the next turn of the
// event loop, the page works its lists out again, and followLastImport (which the window calls as
// the sheet closes) moves the range to March 2025. The page must then list every imported row in
// the moved range, or the benchmark fails. Each iteration opens a new page; after the time the
// store's save is let through, and the sheet's undo takes the import back.
//
// The sheet's model is still there on that turn, as in the window (its loader deletes it only
// after the turn); having asked to close, it no longer rebuilds its review of the 10,000 rows on
// the books' change (it did, and that was most of the time: 520-863 ms of turn). In the window the
// sheet closes inside importAll, so followLastImport runs just before the turn instead of after
// it: the same work, in another order.
//
// Counters (means): page_ms, from the end of the import to the page's lists worked out again on
// that turn; turn_ms, to the end of the turn; follow_ms, the move of the range; queued_ms, the GUI
// thread's processor time afterwards for what the import left queued (a save timer started for
// each of its changes, then the save); shown, the rows the page lists in the moved range. The
// label names the range before and after.
//
// Runs offscreen: build/bench/bench_TransactionsPageBench (five iterations, under a minute).
//
// Seen on this 8-core machine (RelWithDebInfo, on two cores while the machine's load average was
// about 20): time 126 ms; page_ms 13, turn_ms 26, follow_ms 100, queued_ms 198; shown 11,775
// (month:0 to month:15). Before the closing sheet stopped rebuilding its review: 591-972 ms.
#include "app/GuiBenchmarks.h"
#include "app/PageBooks.h"
#include "books/BenchStore.h"
#include "books/ProcessorTime.h"
#include "books/SyntheticBooks.h"
#include "capture/StatementImport.h"
#include "money/ImportStatementSheetModel.h"
#include "money/TransactionsPageModel.h"
#include "shell/ShellModel.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace vorstel {
namespace {

constexpr int kTransactions = 100'000;
constexpr int kRows = 10'000;

// Synthetic books of 100,000 transactions, with their bank accounts and journal.
void layOutBooks(AccountingStore& store) {
    bench::SyntheticBooksOptions synthetic;
    synthetic.transactions = kTransactions;
    bench::SyntheticBooks generated = bench::generateSyntheticBooks(synthetic, bench::benchNow());
    StoreTestAccess access{store};
    access.setTransactions(std::move(generated.snapshot.transactions));
    access.setFinancialAccounts(std::move(generated.snapshot.financialAccounts));
    access.setJournalEntries(std::move(generated.journal));
}

// The books, and the shell the window marks the open import sheet on.
struct Books {
    bench::PageBooks pages{bench::benchNow(), layOutBooks};
    ShellModel shell{*pages.bridge, pages.session->settings(), pages.session->coordinator()};
};

Books& books() {
    static Books made;
    return made;
}

// New money out on the days of March 2025, each with its own reference, at amounts the books'
// entries do not have, so every row comes in as a new entry.
QString statement() {
    std::string text = "Date,Description,Amount\n";
    for (int i = 0; i < kRows; ++i)
        text += fmt::format("{:02}/03/2025,CARD PURCHASE MERCHANT {} REF {},-{:.2f}\n", 1 + i % 28, i % 700,
                            100'000 + i, 5'000.37 + i % 4'000);
    return QString::fromStdString(text);
}

using SteadyClock = std::chrono::steady_clock;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until the store's save of the last changes is written and handed back; the
// GUI thread's processor time meanwhile, in milliseconds, or below 0 when it did not finish.
double drainSaves(const AccountingStore& store) {
    const double before = bench::ProcessorTime::threadSeconds();
    QElapsedTimer waited;
    waited.start();
    while (store.hasPendingSave()) {
        if (waited.elapsed() > 60'000) return -1;
        // Asleep between events, as the window's own loop is.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return (bench::ProcessorTime::threadSeconds() - before) * 1000;
}

void BM_ImportToPageShowingIt(benchmark::State& state) {
    Books& b = books();
    AccountingStore& store = b.pages.session->store();
    const QString text = statement();
    const std::size_t activeBefore = store.activeTransactions().size();
    double pageSum = 0;
    double turnSum = 0;
    double followSum = 0;
    double queuedSum = 0;
    int shown = 0;
    for (auto _ : state) {
        TransactionsPageModel page(*b.pages.services, &b.shell);
        const QString rangeBefore = page.range();
        std::optional<SteadyClock::time_point> listsWorkedOut;
        QObject::connect(&page, &TransactionsPageModel::listsChanged, &page, [&listsWorkedOut] {
            if (!listsWorkedOut) listsWorkedOut = SteadyClock::now();
        });
        // The sheet is open on the window while it reads and imports.
        b.shell.setImportingStatement(true);
        ImportStatementSheetModel sheet;
        sheet.setServices(b.pages.services.get());
        sheet.setPasteText(text);
        sheet.readPaste();
        if (!sheet.canImport()) {
            state.SkipWithError("the statement cannot be imported");
            return;
        }
        sheet.importAll();
        if (!sheet.importProblem().isEmpty()) {
            state.SkipWithError(("the import stopped: " + sheet.importProblem()).toStdString().c_str());
            return;
        }

        // The sheet has written the rows. Its model stays until the turn of the event loop after
        // the import is over (the window's loader deletes it later), so on that turn it rebuilds its
        // review beside the page.
        const auto start = SteadyClock::now();
        QElapsedTimer waited;
        waited.start();
        while (!listsWorkedOut && waited.elapsed() < 30'000) QCoreApplication::processEvents();
        const auto turnOver = SteadyClock::now();
        b.shell.setImportingStatement(false);
        page.followLastImport();
        const auto followed = SteadyClock::now();
        state.SetIterationTime(millisecondsBetween(start, followed) / 1000);

        // What came in is what the page lists now.
        const auto batch = StatementImport::lastImport(b.pages.services->settings());
        if (!listsWorkedOut || !batch || batch->ids.size() != std::size_t(kRows)) {
            state.SkipWithError("the import did not bring every row in as a new entry");
            return;
        }
        const std::set<Uuid> imported(batch->ids.begin(), batch->ids.end());
        int listed = 0;
        for (const Transaction& t : page.rows()) listed += imported.contains(t.id) ? 1 : 0;
        shown = page.resultCount();
        if (page.range() == rangeBefore || listed != kRows) {
            state.SkipWithError(fmt::format("the page lists {} of the {} imported rows in {} (before: {})", listed,
                                            kRows, page.range().toStdString(), rangeBefore.toStdString())
                                    .c_str());
            return;
        }
        state.SetLabel(rangeBefore.toStdString() + " to " + page.range().toStdString());
        pageSum += millisecondsBetween(start, *listsWorkedOut);
        turnSum += millisecondsBetween(start, turnOver);
        followSum += millisecondsBetween(turnOver, followed);

        // Then the store's save, and the undo with its own save, so the next iteration starts on the
        // same books with nothing queued.
        const double queued = drainSaves(store);
        sheet.undoLastImport();
        if (queued < 0 || drainSaves(store) < 0) {
            state.SkipWithError("the books' save did not finish");
            return;
        }
        queuedSum += queued;
        if (store.activeTransactions().size() != activeBefore) {
            state.SkipWithError("the undo did not take the import back");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["page_ms"] = pageSum / iterations;
    state.counters["turn_ms"] = turnSum / iterations;
    state.counters["follow_ms"] = followSum / iterations;
    state.counters["queued_ms"] = queuedSum / iterations;
    state.counters["shown"] = shown;
}
BENCHMARK(BM_ImportToPageShowingIt)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
