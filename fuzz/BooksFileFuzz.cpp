// Fuzz target for the books file itself: the SQLite file in the data folder can be damaged, cut
// short, rolled back or edited by another program, and it is opened as the application opens it at
// start: the file opened (ownership, migrations), the books read (the journal, the chain check,
// the state row and the snapshot piece list it names), then the store made over what was read
// and the whole-chain check that follows on a worker.
//
// The input is the file's bytes. The device's secret store holds a fixed master key (bytes 0 to
// 31), the one the seeds were linked with; the seeds are books files the application wrote (a few
// transactions and an invoice, a snapshot in pieces), made small by rewriting them with 512-byte
// pages, and variants of them edited with SQL.
//
// What must hold:
// - opening never crashes, leaks or hangs, whatever the bytes;
// - a file this build does not own (saved by a newer version, or not a books file) is left byte for
//   byte as it was;
// - books that opened clean and writable from a file whose pages are whole (SQLite's quick check)
//   open clean and writable again at the next start on the same device: nothing the first start
//   wrote (migrations, the chain, the checkpoint, the copy of the head in the secret store, a first
//   save) makes the next one fail. A damaged page the first start did not read may be found by the
//   second; that is the damage check's to report.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ledger/AccountingDatabase.h"
#include "ledger/LocalKeyStore.h"
#include "ledger/SqliteConnection.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorstel::AccountingDatabase;
using vorstel::AccountingStore;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Start {
    std::optional<std::string> startupProblem;
    std::optional<std::string> readOnlyReason;
    bool clean = false;
};

// One start of the application over the file: open, read, make the store, let the chain check end.
Start start(const fs::path& file, const std::shared_ptr<const vorstel::Clock>& clock) {
    vorstel::ManualMainQueue main;
    vorstel::InMemorySettings settings;
    vorstel::SerialQueue saveQueue{"com.vorstel.ledger-save"};
    auto database = AccountingDatabase::openFile(file, clock);
    auto books = AccountingStore::readStoredBooks(*database, settings, *clock, nullptr,
                                                  AccountingStore::startingCurrencyCode(settings, *clock));
    const bool checkedClean = books.check.outcome == vorstel::LedgerIntegrity::Check::Outcome::clean;
    Start outcome;
    {
        AccountingStore store(AccountingStore::Services{.database = database,
                                                        .settings = settings,
                                                        .clock = *clock,
                                                        .calendar = vorstel::Calendar::utc(),
                                                        .mainQueue = main,
                                                        .saveQueue = saveQueue},
                              std::move(books));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (store.isCheckingChain() && std::chrono::steady_clock::now() < end) {
            main.runPending();
            main.waitForPosts(std::chrono::milliseconds(5));
        }
        VORSTEL_FUZZ_CHECK(!store.isCheckingChain());
        main.runPending();
        store.saveDataNow();
        outcome.readOnlyReason = store.readOnlyReason();
    }
    saveQueue.waitUntilIdle();
    outcome.startupProblem = database->startupProblem();
    outcome.clean = checkedClean && !outcome.startupProblem && !outcome.readOnlyReason;
    return outcome;
}

// SQLite's own check of the file's pages and indexes, made before the application opens it.
bool pagesAreWhole(const fs::path& file) {
    try {
        auto reader = vorstel::SqliteConnection::openReader(file);
        auto check = reader->prepare("PRAGMA quick_check");
        return check.step() && check.columnText(0) == "ok" && !check.step();
    } catch (const vorstel::LedgerFailure&) {
        return false;
    }
}

}  // namespace

VORSTEL_FUZZ_TARGET(BooksFileFuzz) {
    static const vorstel::fuzzing::ScratchFolder scratch;
    static const auto clock = std::make_shared<vorstel::FakeClock>(vorstel::Date::fromReferenceSeconds(800'000'000));
    vorstel::fuzzing::silenceLog();
    if (size > (std::size_t{1} << 20)) return 0;
    const std::string_view bytes = vorstel::fuzzing::inputText(data, size);

    scratch.clear();
    const fs::path file = scratch.path() / std::string(AccountingDatabase::kFileName);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The device: its master key, and (once written) the copy of the chain's head.
    auto secrets = std::make_shared<vorstel::InMemorySecretStore>();
    std::vector<std::uint8_t> master(32);
    for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<std::uint8_t>(i);
    (void)secrets->write(
        vorstel::LocalKeyStore::service,
        std::string(vorstel::LocalKeyStore::masterAccountPrefix) + std::string(vorstel::LocalKeyStore::currentKeyId),
        master);
    vorstel::LocalKeyStore::configureShared(secrets);

    const bool whole = pagesAreWhole(file);
    const Start first = start(file, clock);
    if (first.startupProblem == AccountingDatabase::kNewerVersionProblem ||
        first.startupProblem == AccountingDatabase::kForeignFileProblem)
        VORSTEL_FUZZ_CHECK(readAll(file) == bytes);
    if (first.clean && whole) {
        const Start second = start(file, clock);
        VORSTEL_FUZZ_CHECK(second.clean);
    }
    vorstel::LocalKeyStore::configureShared(nullptr);
    return 0;
}
