#pragma once
// The store over a real books file in a folder of the test's own, its chain linked with a key from
// a secret store of the test's own, as the application keeps its books.

#include "StoreFixture.h"

#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "ledger/SqliteConnection.h"
#include "platform/AtomicFile.h"
#include "platform/SecretStore.h"
#include "store/transactions/TransactionOperations.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorstel::testing {

inline std::string fileBytes(const std::filesystem::path& path) { return readFile(path).valueOr(std::string()); }

// Books in a real file, linked with a key from a secret store of the test's own.
class FileBooksTest : public StoreFixture {
protected:
    FileBooksTest() { reopenBooks(); }

    void reopenBooks() {
        database.reset();
        LedgerFileOptions options;
        options.keys = keys;  // where the copy of the chain's head is kept
        options.structureCheckFound = structureCheckFound;
        database = AccountingDatabase::openFile(file, clock, options);
        auto store = keys;
        database->setLedgerKey([store]() -> std::optional<LedgerKey> {
            auto key = store->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
            if (!key) return std::nullopt;
            return *key;
        });
    }

    // A store over the file checking the file's own chain.
    std::unique_ptr<AccountingStore> openStore() {
        auto s = services();
        s.chain = nullptr;
        return std::make_unique<AccountingStore>(s, true);
    }

    // Closes the store and the books (the file is whole, its log checkpointed), then opens both again.
    std::unique_ptr<AccountingStore> restart(std::unique_ptr<AccountingStore> store) {
        closeAll(store);
        reopenBooks();
        return openStore();
    }

    // Waiting saves and timers hold the books too: they run out first.
    void closeAll(std::unique_ptr<AccountingStore>& store) {
        finishSaves();
        store.reset();
        finishSaves();
        database.reset();
    }

    // Books of one transaction, closed, then `sql` run on the file as another program would.
    void oneTransactionThenSql(const std::string& sql) {
        auto store = openStore();
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10, day(0))));
        store->saveDataNow();
        closeAll(store);
        SqliteConnection::openFile(file)->execute(sql);
    }

    // What the check of the file's structure found, seen by the test before it is judged.
    std::function<std::optional<std::string>(std::optional<std::string>)> structureCheckFound;
    TempFolder folder{"vorstel-store-file"};
    std::filesystem::path file = folder.path() / "vorstel_ledger.sqlite";
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(secrets);
};

}  // namespace vorstel::testing
