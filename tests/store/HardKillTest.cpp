// A process killed at random moments while it records, edits and deletes money on a real books
// file: at the next start every save it reported as done is there, every unreversed posting
// belongs to a transaction the books show (and the other way round), SQLite finds the file whole
// and the chain is clean.
//
// The killed process is this test program itself, started again to run the disabled workload test
// below with the books folder in VORSTEL_HARD_KILL_FOLDER. It keeps its key and the copy of the
// chain head in a key file in that folder, so the next start checks the chain with the same key.

#include "StoreFixture.h"

#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;
constexpr const char* kFolderVariable = "VORSTEL_HARD_KILL_FOLDER";

// The store over the books in `folder`, as the application would open them.
class KillableBooks {
public:
    explicit KillableBooks(const fs::path& folder)
        : keys_(std::make_shared<LocalKeyStore>(std::make_shared<FileSecretStore>(folder / "Secrets"))),
          clock_(std::make_shared<SystemClock>()),
          database_(AccountingDatabase::openFile(folder / "vorstel_ledger.sqlite", clock_)),
          widgets_(&groupSettings_, widgetSettings_, std::nullopt, reloader_, *clock_) {
        auto keys = keys_;
        database_->setLedgerKey([keys]() -> std::optional<LedgerKey> {
            auto key = keys->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
            if (!key) return std::nullopt;
            return *key;
        });
        database_->setChainHeadCopy(std::make_shared<ChainHeadCopy>(keys_, folder / "vorstel_ledger.sqlite"));
        store_ = std::make_unique<AccountingStore>(AccountingStore::Services{.database = database_,
                                                                             .settings = settings_,
                                                                             .clock = *clock_,
                                                                             .calendar = Calendar::utc(),
                                                                             .mainQueue = mainQueue_,
                                                                             .saveQueue = saveQueue_,
                                                                             .localeId = "en_AU",
                                                                             .widgets = &widgets_},
                                                   true);
    }
    ~KillableBooks() {
        mainQueue_.advance(std::chrono::seconds(1));
        saveQueue_.waitUntilIdle();
        mainQueue_.runPending();
        store_.reset();
        mainQueue_.advance(std::chrono::seconds(1));
    }

    AccountingStore& store() { return *store_; }
    AccountingDatabase& database() { return *database_; }
    ManualMainQueue& mainQueue() { return mainQueue_; }

private:
    std::shared_ptr<LocalKeyStore> keys_;
    std::shared_ptr<const Clock> clock_;
    InMemorySettings settings_;
    InMemorySettings groupSettings_;
    InMemorySettings widgetSettings_;
    CountingReloader reloader_;
    ManualMainQueue mainQueue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    WidgetDataManager widgets_;
    std::unique_ptr<AccountingStore> store_;
};

// Records, edits and deletes until it is killed. After each immediate save the store reports as done
// it appends one line to "saved.txt": the ids of every transaction the saved books hold.
TEST(HardKillWorkload, DISABLED_RunsUntilKilled) {
    const char* folderText = std::getenv(kFolderVariable);
    if (!folderText) GTEST_SKIP() << "started by HardKillTest only";
    const fs::path folder(folderText);
    KillableBooks books(folder);
    AccountingStore& store = books.store();
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    const int reports = ::open((folder / "saved.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(reports, 0);
    const Date base = Date::fromReferenceSeconds(800'000'000);
    for (int step = 0;; ++step) {
        const auto& active = store.activeTransactions();
        const int pick = static_cast<int>(random() % 100);
        if (active.empty() || pick < 55) {
            Transaction t;
            t.id = Uuid::random();
            t.title = "Item " + std::to_string(step);
            t.amount = 1 + static_cast<double>(random() % 50000) / 100.0;
            t.type = random() % 3 == 0 ? TransactionType::income : TransactionType::expense;
            t.category = t.type == TransactionType::income ? "Sales" : "Supplies";
            t.date = base.addingSeconds(static_cast<double>(random() % 90) * 86'400.0);
            if (random() % 4 == 0) t.taxAmount = 1;
            (void)TransactionOperations(store).addTransaction(t);
        } else if (pick < 80) {
            Transaction edited = active[random() % active.size()];
            edited.amount += 1.25;
            edited.title = edited.title.str() + " (edited)";
            (void)TransactionOperations(store).updateTransaction(edited);
        } else {
            (void)TransactionOperations(store).deleteTransaction(active[random() % active.size()].id);
        }
        if (random() % 5 == 0) {
            // The debounced write, handed to the save queue like the window does.
            books.mainQueue().advance(std::chrono::milliseconds(400));
        }
        if (random() % 7 == 0) {
            store.saveDataNow();
            // Only a save the store reports as done is owed: a failed one says so where the person sees it.
            if (store.persistenceError() || store.readOnlyReason()) continue;
            std::string line = "saved";
            for (const auto& t : store.transactions()) line += " " + t.id.text();
            line += "\n";
            ASSERT_EQ(::write(reports, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
    }
}

std::vector<std::string> lastSavedIds(const fs::path& folder) {
    std::ifstream in(folder / "saved.txt");
    std::string line;
    std::string last;
    // A line cut by the kill has no newline: reading it sets end-of-file, and it is not taken.
    while (std::getline(in, line))
        if (!in.eof() && line.starts_with("saved")) last = line;
    std::istringstream words(last);
    std::vector<std::string> ids;
    std::string word;
    words >> word;
    while (words >> word) ids.push_back(word);
    return ids;
}

TEST(HardKillTest, EverySavedChangeSurvivesAndTheBooksAgreeAfterEachKill) {
    TempFolder folder("vorstel-hard-kill");
    std::mt19937 random(20260512);
    constexpr int kRuns = 30;
    int repaired = 0;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(kFolderVariable, folder.path().c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl("/proc/self/exe", "vorstel_tests_store", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=HardKillWorkload.DISABLED_RunsUntilKilled", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + random() % 240));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the workload ended by itself (status " << status << ")";

        LogCapture log;
        KillableBooks books(folder.path());
        AccountingStore& store = books.store();
        // Anything put right is written once the whole check, which may still run on a worker, passed.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (store.isCheckingChain() && std::chrono::steady_clock::now() < giveUp) {
            books.mainQueue().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(store.isCheckingChain()) << "run " << run << ": the chain check never reported";
        if (log.contains("recorded but not saved") || log.contains("was never saved")) ++repaired;
        ASSERT_EQ(store.lastIntegrityCheck(), LedgerIntegrity::Check::clean()) << "run " << run;
        if (store.readOnlyReason()) {
            std::string said;
            for (const auto& line : log.lines()) said += "\n  " + line;
            FAIL() << "run " << run << ": " << *store.readOnlyReason() << said;
        }

        std::set<std::string> held;
        for (const auto& t : store.transactions()) held.insert(t.id.text());
        for (const auto& id : lastSavedIds(folder.path()))
            ASSERT_TRUE(held.contains(id)) << "run " << run << ": " << id;

        const auto agreement = journalAgreement(store);
        ASSERT_EQ(agreement.live, agreement.posted) << "run " << run << ": orphaned or missing postings";

        std::string integrity;
        ASSERT_TRUE(books.database().withWriter([&](SqliteConnection& db) {
            auto query = db.prepare("PRAGMA integrity_check");
            if (query.step()) integrity = query.columnText(0);
        }));
        ASSERT_EQ(integrity, "ok") << "run " << run;
    }
    RecordProperty("RunsThatNeededRepair", repaired);
}

}  // namespace
}  // namespace vorstel::testing
