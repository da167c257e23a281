// A process killed at random moments while it replaces its books (as a restore does) and resets
// them, between recordings: at the next start the books are the old ones or the new ones, and the
// chain checks out clean against the copy of its head kept outside the file, never as tampering.
//
// The killed process is this test program itself, started again to run the disabled workload test
// below with the books folder in VORSTEL_REPLACEMENT_KILL_FOLDER. Its key and the copy of the
// chain's head are kept in a key file in that folder, so the next start checks with the same key.
// VORSTEL_REPLACEMENT_KILLS sets the number of kills (40 unless told; 250 for a long run).

#include "ledger/AccountingDatabase.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"

#include "LedgerFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;
constexpr const char* kFolderVariable = "VORSTEL_REPLACEMENT_KILL_FOLDER";

// A key file that answers as slowly as a desktop keyring over the session bus: the copy of the
// chain's head reaches it some milliseconds after the file has changed.
class SlowSecretStore final : public SecretStore {
public:
    explicit SlowSecretStore(const fs::path& folder) : files_(folder) {}
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        return files_.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> value) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return files_.write(service, account, value);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return files_.remove(service, account);
    }

private:
    FileSecretStore files_;
};

struct FileBooks {
    explicit FileBooks(const fs::path& folder)
        : keys(std::make_shared<LocalKeyStore>(std::make_shared<SlowSecretStore>(folder / "Secrets"))),
          database(AccountingDatabase::openFile(folder / "vorstel_ledger.sqlite", fakeClock())) {
        auto held = keys;
        database->setLedgerKey([held]() -> std::optional<LedgerKey> {
            auto key = held->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
            if (!key) return std::nullopt;
            return *key;
        });
        database->setChainHeadCopy(std::make_shared<ChainHeadCopy>(keys, folder / "vorstel_ledger.sqlite"));
    }
    std::shared_ptr<LocalKeyStore> keys;
    std::shared_ptr<AccountingDatabase> database;
};

// Records, replaces and resets until it is killed.
TEST(ReplacementKillWorkload, DISABLED_RunsUntilKilled) {
    const char* folderText = std::getenv(kFolderVariable);
    if (!folderText) GTEST_SKIP() << "started by ReplacementKillTest only";
    FileBooks books{fs::path(folderText)};
    AccountingDatabase& db = *books.database;
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    for (int step = 0;; ++step) {
        const int pick = static_cast<int>(random() % 10);
        if (pick < 6) {
            (void)db.saveJournalEntry(balancedEntry(1 + static_cast<double>(random() % 900)));
        } else if (pick < 9) {
            // A restore's replacement: a journal of its own, linked afresh once in place.
            std::vector<JournalEntry> restored;
            const auto count = 1 + random() % 40;
            for (std::size_t i = 0; i < count; ++i) restored.push_back(balancedEntry(2 + static_cast<double>(i)));
            if (db.replaceBooks("{}", restored)) (void)db.chainExistingEntries();
        } else {
            (void)db.wipeAllDataForAccountReset();
        }
    }
}

int killsWanted() {
    const char* text = std::getenv("VORSTEL_REPLACEMENT_KILLS");
    const int wanted = text ? std::atoi(text) : 0;
    return wanted > 0 ? wanted : 40;
}

TEST(ReplacementKillTest, BooksKilledWhileBeingReplacedOrResetOpenClean) {
    std::mt19937 random(20261229);
    const int kills = killsWanted();
    std::unique_ptr<TempFolder> folder;
    for (int run = 0; run < kills; ++run) {
        // A fresh file every tenth run; the others go on in the books the last run left.
        if (run % 10 == 0) folder = std::make_unique<TempFolder>("vorstel-replacement-kill");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(kFolderVariable, folder->path().c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl("/proc/self/exe", "vorstel_tests_ledger", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=ReplacementKillWorkload.DISABLED_RunsUntilKilled", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + random() % 320));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the workload ended by itself (status " << status << ")";

        LogCapture log;
        FileBooks books{folder->path()};
        const auto check = books.database->checkIntegrity();
        ASSERT_EQ(check, LedgerIntegrity::Check::clean())
            << "run " << run << ": " << LedgerIntegrity::description(check);
        ASSERT_FALSE(books.database->readOnlyReason()) << "run " << run << ": " << *books.database->readOnlyReason();
        ASSERT_TRUE(books.database->saveJournalEntry(balancedEntry(3)).ok()) << "run " << run;
        books.database->chainHeadCopy()->flush();
    }
}

}  // namespace
}  // namespace vorstel::testing
