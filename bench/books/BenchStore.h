#pragma once
// BenchStore: what a benchmark needs to open a store: a clock fixed at a given moment, settings
// and a main queue in memory, a real save queue, and the books' database (in memory until a
// benchmark puts a file's in its place). Benchmarks drain the main queue themselves.
//
// Main thread only, as the store it serves.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vorstel::bench {

// The moment the benchmarks' books end: the last day of an Australian financial year.
inline Date benchNow() { return *parseDatabaseText("2026-06-30 09:00:00.000"); }

// A fixed ledger key, as on a device that has one: the first opening under it chains the journal,
// later ones verify the chain.
inline LedgerKey benchLedgerKey() {
    LedgerKey key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 11 + 5);
    return key;
}

// The books file `file` opened for a benchmark program: under the benchmarks' key, its chain's head
// copied into a secret store in memory (the machine running it may have no secret service, and a
// failing one would be measured in its place).
inline std::shared_ptr<AccountingDatabase> openBenchBooks(const std::filesystem::path& file,
                                                          std::shared_ptr<Clock> clock) {
    auto database = AccountingDatabase::openFile(file, std::move(clock));
    database->setChainHeadCopy(std::make_shared<ChainHeadCopy>(
        std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>()), file));
    database->setLedgerKey([] { return std::optional<LedgerKey>(benchLedgerKey()); });
    return database;
}

struct BenchStore {
    std::shared_ptr<FakeClock> clock;
    InMemorySettings settings;
    ManualMainQueue mainQueue;
    SerialQueue saveQueue{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database;

    explicit BenchStore(Date now) : clock(std::make_shared<FakeClock>(now)) {
        auto made = AccountingDatabase::makeInMemory(clock);
        if (!made) throw std::runtime_error("no in-memory books");
        database = std::move(made).value();
    }

    // The store's services over these parts, dated in UTC.
    AccountingStore::Services services() {
        return AccountingStore::Services{.database = database,
                                         .settings = settings,
                                         .clock = *clock,
                                         .calendar = Calendar::utc(),
                                         .mainQueue = mainQueue,
                                         .saveQueue = saveQueue};
    }

    // A store over these parts; `loadFromDatabase` reads the books the database holds.
    std::unique_ptr<AccountingStore> open(bool loadFromDatabase) {
        return std::make_unique<AccountingStore>(services(), loadFromDatabase);
    }
};

}  // namespace vorstel::bench
