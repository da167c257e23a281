// Entries marked in the books file as stored while no ledger key was available, from an earlier run:
// the store shows their number and total and links them only when the person confirms them; an
// entry the person did not record is reported as tampering.
#include "StoreFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"

namespace vorstel::testing {
namespace {

class StoreWaitingEntriesTest : public StoreFixture {
protected:
    StoreWaitingEntriesTest() {
        LedgerKey key;
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i + 70);
        database->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    }

    // The store over the books' own chain, as the application opens it.
    std::unique_ptr<AccountingStore> openBooks() {
        auto withFileChain = services();
        withFileChain.chain = nullptr;
        return std::make_unique<AccountingStore>(withFileChain, true);
    }

    void close(std::unique_ptr<AccountingStore>& store) {
        finishSaves();
        store.reset();
        saveQueue.waitUntilIdle();
    }

    // Books of three recorded expenses, then a 500.00 rent entry and its "stored without a key" mark
    // written behind the application's back.
    void writeBooksWithAMarkedEntry() {
        auto store = openBooks();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                TransactionOperations(*store).addTransaction(expense("Paper " + std::to_string(i), 10, day(-i))));
        close(store);
        const std::string id = Uuid::random().text();
        auto done = database->withWriter([&](SqliteConnection& db) {
            std::vector<std::string> triggers;
            auto query = db.prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
            while (query.step()) triggers.push_back(query.columnText(0));
            for (const auto& name : triggers) db.execute("DROP TRIGGER " + name);
            db.execute(
                "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
                "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES ('" +
                id +
                "', NULL, NULL, '2026-05-01 09:30:00.000', 'Rent', 50000, 50000, 1, '2026-05-01 09:30:00.000', "
                "NULL, 0); "
                "INSERT INTO journal_lines VALUES ('" +
                Uuid::random().text() + "', '" + id +
                "', '6010', 'Rent', 'debit', 50000); "
                "INSERT INTO journal_lines VALUES ('" +
                Uuid::random().text() + "', '" + id +
                "', '1010', 'Cash & Bank', 'credit', 50000); "
                "INSERT INTO journal_keyless_appends (entryId) VALUES ('" +
                id + "')");
        });
        ASSERT_TRUE(done.ok());
    }

    std::int64_t linked() { return database->chainHead().value().value_or(LedgerIntegrity::ChainHead{}).count; }
};

TEST_F(StoreWaitingEntriesTest, AMarkedEntryWaitsWithItsCountAndTotalShownAndIsReportedWhenDisowned) {
    LogCapture quiet;
    writeBooksWithAMarkedEntry();
    auto store = openBooks();
    EXPECT_EQ(linked(), 3) << "the mark alone links nothing";
    EXPECT_FALSE(store->readOnlyReason());
    const auto notice = store->integrityNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, std::string("1 entry totalling $500.00 was recorded while this computer's ledger key was "
                                   "unavailable. It is not protected against changes until you confirm you "
                                   "recorded it."));

    store->disownWaitingEntries();
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_EQ(store->integrityProblems().size(), 1u);
    EXPECT_EQ(store->integrityProblems().front().kind, LedgerIntegrity::Problem::Kind::unlinked);
    EXPECT_FALSE(store->integrityNotice()) << "the read-only banner says it now";
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    EXPECT_EQ(linked(), 3);

    // The next start reports it again without asking; a reset forgets it with the books.
    close(store);
    store = openBooks();
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_TRUE(store->waitingEntries().shown().ids.empty());
    EXPECT_EQ(linked(), 3);
    ASSERT_TRUE(store->resetAllData().ok());
    EXPECT_FALSE(settings.contains(WaitingEntries::kDisownedEntriesKey));
}

TEST_F(StoreWaitingEntriesTest, ConfirmedEntriesAreLinkedAndAskedAboutNoMore) {
    LogCapture quiet;
    writeBooksWithAMarkedEntry();
    auto store = openBooks();
    ASSERT_EQ(store->waitingEntries().shown().ids.size(), 1u);
    ASSERT_TRUE(store->confirmWaitingEntries().ok());
    EXPECT_EQ(linked(), 4);
    EXPECT_FALSE(store->integrityNotice());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    close(store);
    store = openBooks();
    EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
    EXPECT_FALSE(store->integrityNotice());
    EXPECT_EQ(linked(), 5);
}

}  // namespace
}  // namespace vorstel::testing
