// Entries marked in the books file as stored while no ledger key was available, from an earlier run:
// the store shows their number and total and links them only when the person confirms them; an
// entry the person did not record is reported as tampering.
#include "StoreFixture.h"

#include "ledger/AppendOnlyGuards.h"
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
        writeBooks();
        forgeMarked("'Rent', NULL, 0", {{"6010", "debit", 50000}, {"1010", "credit", 50000}});
    }

    void writeBooks() {
        auto store = openBooks();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                TransactionOperations(*store).addTransaction(expense("Paper " + std::to_string(i), 10, day(-i))));
        close(store);
    }

    struct Line {
        std::string account;
        std::string direction;
        std::int64_t cents = 0;
    };
    // An entry with `tail` as its memo, reversesEntryId and isReversal (SQL), its lines and its
    // mark, written with every trigger dropped and then made again; the forged entry's id.
    std::string forgeMarked(const std::string& tail, const std::vector<Line>& lines) {
        forged = Uuid::random().text();
        std::int64_t debits = 0;
        for (const auto& line : lines)
            if (line.direction == "debit") debits += line.cents;
        std::string sql =
            "INSERT INTO journal_entries (id, transactionId, invoiceId, date, createdAt, totalDebitsCents, "
            "totalCreditsCents, isBalanced, memo, reversesEntryId, isReversal) VALUES ('" +
            forged + "', NULL, NULL, '2026-05-01 09:30:00.000', '2026-05-01 09:30:00.000', " + std::to_string(debits) +
            ", " + std::to_string(debits) + ", 1, " + tail + ");";
        for (const auto& line : lines)
            sql += "INSERT INTO journal_lines VALUES ('" + Uuid::random().text() + "', '" + forged + "', '" +
                   line.account + "', 'Account', '" + line.direction + "', " + std::to_string(line.cents) + ");";
        sql += "INSERT INTO journal_keyless_appends (entryId) VALUES ('" + forged + "')";
        auto done = database->withWriter([&](SqliteConnection& db) {
            std::vector<std::string> triggers;
            auto query = db.prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
            while (query.step()) triggers.push_back(query.columnText(0));
            for (const auto& name : triggers) db.execute("DROP TRIGGER " + name);
            db.execute(sql);
            AppendOnlyGuards::restore(db, AppendOnlyGuards::missing(db));
        });
        EXPECT_TRUE(done.ok());
        return forged;
    }

    static bool inJournal(const AccountingStore& store, const std::string& id) {
        const auto& journal = store.journalEntries();
        return std::any_of(journal.begin(), journal.end(), [&](const JournalEntry& e) { return e.id.text() == id; });
    }

    std::string forged;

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

    EXPECT_FALSE(inJournal(*store, forged)) << "nothing counts it before the answer";

    store->disownWaitingEntries();
    EXPECT_FALSE(settings.contains(WaitingEntries::kDisownedEntriesKey)) << "the answer is kept in the books file";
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
    ASSERT_TRUE(resetBooks(*store).ok());
    EXPECT_FALSE(settings.contains(WaitingEntries::kDisownedEntriesKey));
}

TEST_F(StoreWaitingEntriesTest, ConfirmedEntriesAreLinkedAndAskedAboutNoMore) {
    LogCapture quiet;
    writeBooksWithAMarkedEntry();
    auto store = openBooks();
    ASSERT_EQ(store->waitingEntries().shown().ids.size(), 1u);
    EXPECT_FALSE(inJournal(*store, forged));
    ASSERT_TRUE(store->confirmWaitingEntries().ok());
    EXPECT_EQ(linked(), 4);
    EXPECT_TRUE(store->isOpeningBooks()) << "the books are read again on the save queue";
    settle();
    EXPECT_FALSE(store->isOpeningBooks());
    EXPECT_TRUE(inJournal(*store, forged)) << "confirmed, it counts";
    EXPECT_FALSE(store->integrityNotice());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    close(store);
    store = openBooks();
    EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
    EXPECT_FALSE(store->integrityNotice());
    EXPECT_EQ(linked(), 5);
}

// The review's case: one line crediting Cash & Bank 9,500.00, marked as recorded without a key. It
// is not a sum of $0.00 to confirm: it is an entry the ledger never writes, and the books say so.
TEST_F(StoreWaitingEntriesTest, AnUnbalancedMarkedEntryIsNotAskedAboutAndMakesTheBooksReadOnly) {
    LogCapture quiet;
    writeBooks();
    forgeMarked("'Deposit', NULL, 0", {{"1010", "credit", 950000}});
    auto store = openBooks();
    EXPECT_TRUE(store->waitingEntries().shown().ids.empty());
    EXPECT_FALSE(store->integrityNotice()) << "nothing is asked";
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingDatabase::kIntegrityReadOnlyReason));
    ASSERT_EQ(store->integrityProblems().size(), 1u);
    EXPECT_EQ(store->integrityProblems().front().entryId.text(), forged);
    EXPECT_FALSE(inJournal(*store, forged));
    (void)store->confirmWaitingEntries();
    EXPECT_EQ(linked(), 3);
}

// A forged reversal of a genuine entry, marked, waits like any marked entry: the opening's repair
// does not take it to mean the transaction was deleted, before the answer or after it.
TEST_F(StoreWaitingEntriesTest, TheOpeningRepairDoesNotActOnAWaitingEntry) {
    LogCapture quiet;
    writeBooks();
    std::string genuine;
    ASSERT_TRUE(database
                    ->withWriter([&](SqliteConnection& db) {
                        auto query = db.prepare("SELECT id FROM journal_entries WHERE memo LIKE '%Paper 1%' LIMIT 1");
                        if (query.step()) genuine = query.columnText(0);
                    })
                    .ok());
    ASSERT_FALSE(genuine.empty());
    forgeMarked("'Reversal for deleted transaction ''Paper 1''', '" + genuine + "', 1",
                {{"1010", "debit", 1000}, {"6090", "credit", 1000}});
    const auto activeTitles = [](const AccountingStore& books) {
        std::vector<std::string> titles;
        for (const auto& t : books.transactions())
            if (!t.isDeleted) titles.emplace_back(std::string_view(t.title));
        std::sort(titles.begin(), titles.end());
        return titles;
    };
    const std::vector<std::string> all{"Paper 0", "Paper 1", "Paper 2"};
    auto store = openBooks();
    ASSERT_EQ(store->waitingEntries().shown().ids.size(), 1u);
    EXPECT_EQ(activeTitles(*store), all);
    store->disownWaitingEntries();
    EXPECT_EQ(activeTitles(*store), all);
    close(store);
    store = openBooks();
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_EQ(activeTitles(*store), all);
}

// What the person records while the question waits is linked at once and never joins the question.
TEST_F(StoreWaitingEntriesTest, EntriesRecordedWhileTheQuestionWaitsAreLinkedAtOnce) {
    LogCapture quiet;
    writeBooksWithAMarkedEntry();
    auto store = openBooks();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 4, day(0))));
    EXPECT_EQ(linked(), 4);
    close(store);
    store = openBooks();
    EXPECT_EQ(store->waitingEntries().shown().ids, std::vector<std::string>{forged});
    EXPECT_EQ(store->waitingEntries().shown().totalCents, 50000);
    EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
    ASSERT_TRUE(store->confirmWaitingEntries().ok());
    EXPECT_EQ(linked(), 5);
    close(store);
    store = openBooks();
    EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
    EXPECT_FALSE(store->readOnlyReason());
}

// An earlier version kept the answer in the settings: it is moved into the books file once.
TEST_F(StoreWaitingEntriesTest, AnAnswerKeptInTheSettingsMovesIntoTheBooksFile) {
    LogCapture quiet;
    writeBooksWithAMarkedEntry();
    ASSERT_TRUE(settings.setJson(WaitingEntries::kDisownedEntriesKey, nlohmann::json::array({forged})));
    auto store = openBooks();
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_FALSE(settings.contains(WaitingEntries::kDisownedEntriesKey));
    close(store);
    store = openBooks();
    EXPECT_TRUE(store->isReadOnlyForIntegrity()) << "the file keeps the answer now";
    EXPECT_TRUE(store->waitingEntries().shown().ids.empty());
}

}  // namespace
}  // namespace vorstel::testing
