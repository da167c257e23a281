// The books file as the application finds it at start, through the session's own opening of the
// books: a damaged page of the chain's tables, or a file emptied where books were kept, opens
// read-only with the damaged-file sentence and is not written.
#include "AppFixture.h"

#include "ledger/AccountingDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/SecretStore.h"
#include "store/transactions/TransactionOperations.h"
#include "support/DamagedPage.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

#include <filesystem>

namespace vorstel::testing {
namespace {

class BooksFileAtStart : public ::testing::Test {
protected:
    // One computer: its folders and its keyring, kept across the sessions of a test.
    DesktopSession::Options options() const {
        auto o = onDiskOptions(folder.path().toStdString(), clock);
        o.secrets = secrets;
        return o;
    }
    std::filesystem::path books() const {
        return std::filesystem::path(folder.path().toStdString()) / "data" / AccountingDatabase::kFileName;
    }
    static std::string bytesOf(const std::filesystem::path& path) { return readFile(path).valueOr(std::string()); }

    // A first session that records two expenses and quits.
    void recordAndQuit() {
        DesktopSession session(options());
        for (const char* title : {"Paper", "Toner"}) {
            Transaction expense(Uuid::random(), title, 12.5, TransactionType::expense, "Supplies", clock->now());
            ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(expense));
        }
        session.saveNow();
        ASSERT_FALSE(session.store().readOnlyReason());
    }

    // The next session refuses every change with the damaged-file sentence and leaves the file as
    // it found it.
    void expectDamagedAndUntouched() {
        const std::string before = bytesOf(books());
        LogCapture quiet;
        {
            DesktopSession session(options());
            EXPECT_EQ(session.store().readOnlyReason(), std::string(AccountingStore::kDamagedFileMessage));
            EXPECT_EQ(session.store().persistenceError(), std::string(AccountingStore::kDamagedFileMessage));
            Transaction more(Uuid::random(), "More", 3, TransactionType::expense, "Supplies", clock->now());
            EXPECT_FALSE(TransactionOperations(session.store()).addTransaction(more));
            session.saveNow();
        }
        EXPECT_TRUE(bytesOf(books()) == before) << "nothing was written into the file";
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
};

TEST_F(BooksFileAtStart, ADamagedPageOfTheChainIsDamage) {
    ASSERT_TRUE(folder.isValid());
    recordAndQuit();
    overwriteFirstPageOf(books(), "journal_chain");
    expectDamagedAndUntouched();
}

TEST_F(BooksFileAtStart, AnEmptiedFileWhereBooksWereKeptIsDamage) {
    ASSERT_TRUE(folder.isValid());
    recordAndQuit();
    std::filesystem::resize_file(books(), 0);
    expectDamagedAndUntouched();
    EXPECT_EQ(std::filesystem::file_size(books()), 0u);
}

}  // namespace
}  // namespace vorstel::testing
