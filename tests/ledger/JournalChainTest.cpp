// The hash chain as the database keeps it: links written with every append, chaining later what
// was stored without a key, verification of the stored journal, the key fingerprint, and the
// integrity check's three outcomes.

#include "ledger/AccountingDatabase.h"
#include "ledger/LocalKeyStore.h"
#include "platform/SecretStore.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using LedgerIntegrity::Check;
using LedgerIntegrity::Problem;
using testing::balancedEntry;
using testing::fakeClock;
using testing::journal;
using testing::memoryBooks;
using testing::runSql;
using testing::scalar;
using testing::texts;

LedgerKey chainKeyOf(std::uint8_t fill) {
    LedgerKey key;
    key.fill(fill);
    return key;
}

void useKey(AccountingDatabase& books, std::optional<LedgerKey> key) {
    books.setLedgerKey([key] { return key; });
}

std::vector<std::string> blobs(AccountingDatabase& books, const std::string& sql) {
    return texts(books, "SELECT hex(" + sql + ") FROM journal_chain ORDER BY seq");
}

std::string hexOf(const LedgerIntegrity::Hash& hash) {
    std::string hex = crypto::hexText(hash);
    for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// Lets a test change stored rows the way an outside tool could.
void dropJournalTriggers(AccountingDatabase& books) {
    ASSERT_EQ(runSql(books,
                     "DROP TRIGGER prevent_journal_entries_update; DROP TRIGGER prevent_journal_entries_delete; "
                     "DROP TRIGGER prevent_journal_lines_update; DROP TRIGGER prevent_journal_lines_delete;"),
              "");
}

TEST(JournalChainTest, EachAppendAddsTheNextLink) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    std::vector<JournalEntry> entries{balancedEntry(10), balancedEntry(20), balancedEntry(30)};
    for (const auto& entry : entries) ASSERT_TRUE(books->saveJournalEntry(entry).ok());

    EXPECT_EQ(texts(*books, "SELECT seq FROM journal_chain ORDER BY seq"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(texts(*books, "SELECT entryId FROM journal_chain ORDER BY seq"),
              (std::vector<std::string>{entries[0].id.text(), entries[1].id.text(), entries[2].id.text()}));
    const auto prev = blobs(*books, "prevHash");
    const auto hash = blobs(*books, "hash");
    EXPECT_EQ(prev[0], hexOf(LedgerIntegrity::genesis()));
    EXPECT_EQ(prev[1], hash[0]);
    EXPECT_EQ(prev[2], hash[1]);
    EXPECT_EQ(hash[0].size(), 64u);
    EXPECT_EQ(books->verifyChain(), Check::clean());
}

TEST(JournalChainTest, AnEntryIsLinkedAsItsRowsReadNotAsItWasHandedOver) {
    // The date is stored as text to the millisecond, rounded its own way: linked as handed over, a
    // date a hair under half a millisecond would not be the date its row gives, and the check
    // would take the entry for an edited one.
    for (const double seconds :
         {1'765'000'000.0, 1'765'000'000.25, 1'765'000'000.1234567, 1'765'000'000.0004996, 1'765'000'000.9994996}) {
        auto books = memoryBooks();
        useKey(*books, chainKeyOf(1));
        ASSERT_TRUE(books->saveJournalEntry(balancedEntry(10)).ok());
        ASSERT_TRUE(books
                        ->saveJournalEntries(
                            {balancedEntry(12.5, Date::fromUnixSeconds(seconds), "Stock\nin"), balancedEntry(7)})
                        .ok());
        EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 3);
        EXPECT_EQ(books->verifyChain(), Check::clean()) << std::fixed << seconds;
    }
}

TEST(JournalChainTest, AChainStartedAgainBetweenTwoRecordingsIsExtendedFromWhereTheFileEnds) {
    // The writer keeps where its last commit left the chain; whoever starts the chain again in
    // between (another connection or process, or raw SQL on the writer itself), the next recording
    // links from the file's own end, here a chain begun afresh with every entry in it.
    for (const bool fromAnotherConnection : {true, false}) {
        testing::TempFolder folder{"vorstel-chain-tip"};
        const auto file = folder.path() / "books.sqlite";
        auto books = AccountingDatabase::openFile(file, fakeClock());
        books->setChainHeadCopy(nullptr);
        useKey(*books, chainKeyOf(1));
        for (double amount : {10.0, 20.0, 30.0}) ASSERT_TRUE(books->saveJournalEntry(balancedEntry(amount)).ok());
        ASSERT_EQ(scalar(*books, "SELECT max(seq) FROM journal_chain"), 3);

        const auto schema = texts(*books, "SELECT sql FROM sqlite_master WHERE name = 'journal_chain'");
        ASSERT_EQ(schema.size(), 1u);
        const std::string restart =
            "DROP TABLE journal_chain; DROP TABLE journal_chain_head; DROP TABLE journal_chain_key; "
            "DROP TABLE IF EXISTS journal_keyless_appends; DROP TABLE IF EXISTS journal_chain_verified; " +
            schema[0] + ";";
        if (fromAnotherConnection) SqliteConnection::openFile(file)->execute(restart);
        else ASSERT_EQ(runSql(*books, restart), "");

        ASSERT_TRUE(books->saveJournalEntry(balancedEntry(40)).ok());
        EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 4) << fromAnotherConnection;
        EXPECT_EQ(scalar(*books, "SELECT max(seq) FROM journal_chain"), 4) << fromAnotherConnection;
        EXPECT_EQ(books->verifyChain(), Check::clean()) << fromAnotherConnection;
    }
}

// Each time the writer reads where the chain ends instead of carrying on from where its last
// commit left it.
int chainEndReads = 0;
int countChainEndReads(unsigned, void*, void* statement, void*) {
    const std::string_view sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql.find("FROM journal_chain ORDER BY seq DESC") != std::string_view::npos) ++chainEndReads;
    return 0;
}

TEST(JournalChainTest, WritesOutsideTheChainBetweenTwoRecordingsLeaveTheNextToLinkOnFromItsLastEnd) {
    // A save of the snapshot (with the log's room after it) and an audit row touch none of the
    // chain's tables: the next recording links on from where the one before ended, without reading
    // the chain's end again. A commit from another connection in between still sends it to the file.
    struct Between {
        const char* name;
        std::function<void(AccountingDatabase&, const std::vector<JournalEntry>&)> run;
    };
    const std::vector<Between> cases{
        {"a save",
         [](AccountingDatabase& books, const std::vector<JournalEntry>& stored) {
             ASSERT_TRUE(books.persistState("{}", journal(stored)).ok());
         }},
        {"an audit row",
         [](AccountingDatabase& books, const std::vector<JournalEntry>&) {
             LedgerMutationProposal proposal;
             proposal.id = Uuid::random();
             proposal.createdAt = Date::fromReferenceSeconds(786'000'000);
             ASSERT_TRUE(books.recordProposalAudit(proposal).ok());
             const auto decided = books.updateProposalStatus(proposal.id, ProposalStatus::rejected,
                                                             Date::fromReferenceSeconds(786'000'100));
             ASSERT_TRUE(decided.ok());
             ASSERT_EQ(*decided, ProposalStatusChange::updated);
         }},
    };
    for (const auto& between : cases) {
        testing::TempFolder folder{"vorstel-chain-tip-kept"};
        const auto file = folder.path() / "books.sqlite";
        auto books = AccountingDatabase::openFile(file, fakeClock());
        books->setChainHeadCopy(nullptr);
        useKey(*books, chainKeyOf(1));
        ASSERT_TRUE(books
                        ->withWriter([](SqliteConnection& db) {
                            sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, countChainEndReads, nullptr);
                        })
                        .ok());
        chainEndReads = 0;
        std::vector<JournalEntry> stored{balancedEntry(10)};
        ASSERT_TRUE(books->saveJournalEntry(stored.back()).ok());
        EXPECT_EQ(chainEndReads, 1) << between.name;  // the raw use of the writer above counts as a write

        between.run(*books, stored);
        stored.push_back(balancedEntry(20));
        ASSERT_TRUE(books->saveJournalEntry(stored.back()).ok());
        EXPECT_EQ(chainEndReads, 1) << between.name;

        between.run(*books, stored);
        SqliteConnection::openFile(file)->execute(
            "INSERT INTO app_state_corrupt (payload, reason, quarantinedAt) VALUES (x'00', 'test', '2026-01-01')");
        stored.push_back(balancedEntry(30));
        ASSERT_TRUE(books->saveJournalEntry(stored.back()).ok());
        EXPECT_EQ(chainEndReads, 2) << between.name;

        EXPECT_EQ(scalar(*books, "SELECT max(seq) FROM journal_chain"), 3) << between.name;
        EXPECT_EQ(texts(*books, "SELECT entryId FROM journal_chain ORDER BY seq"),
                  (std::vector<std::string>{stored[0].id.text(), stored[1].id.text(), stored[2].id.text()}))
            << between.name;
        EXPECT_EQ(books->verifyChain(), Check::clean()) << between.name;
    }
}

TEST(JournalChainTest, EntriesStoredWithoutAKeyAreChainedLaterInStoringOrder) {
    auto books = memoryBooks();
    useKey(*books, std::nullopt);
    const auto early = balancedEntry(1, *parseDatabaseText("2026-05-01 00:00:00"));
    const auto late = balancedEntry(2, *parseDatabaseText("2026-01-01 00:00:00"));  // stored second, dated first
    ASSERT_TRUE(books->saveJournalEntry(early).ok());
    ASSERT_TRUE(books->saveJournalEntry(late).ok());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 0);
    EXPECT_EQ(books->verifyChain(), Check::notChecked(Check::Reason::noKey));
    ASSERT_TRUE(books->chainExistingEntries().ok());  // without a key: commits nothing
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 0);

    useKey(*books, chainKeyOf(1));
    EXPECT_EQ(books->verifyChain(), Check::clean());  // a journal without links has nothing to report
    ASSERT_TRUE(books->chainExistingEntries().ok());
    EXPECT_EQ(texts(*books, "SELECT entryId FROM journal_chain ORDER BY seq"),
              (std::vector<std::string>{early.id.text(), late.id.text()}));
    EXPECT_EQ(books->verifyChain(), Check::clean());

    // A snapshot save that stores a new entry links it too.
    const auto third = balancedEntry(3);
    ASSERT_TRUE(books->persistState("{}", journal({early, late, third})).ok());
    EXPECT_EQ(texts(*books, "SELECT entryId FROM journal_chain WHERE seq = 3"),
              std::vector<std::string>{third.id.text()});
    EXPECT_EQ(books->verifyChain(), Check::clean());
}

TEST(JournalChainTest, AnEditedMemoIsReportedForThatEntryOnly) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    std::vector<JournalEntry> entries{balancedEntry(10), balancedEntry(20), balancedEntry(30)};
    ASSERT_TRUE(books->saveJournalEntries(entries).ok());
    dropJournalTriggers(*books);
    ASSERT_EQ(
        runSql(*books, "UPDATE journal_entries SET memo = 'Rent (changed)' WHERE id = '" + entries[1].id.text() + "'"),
        "");
    EXPECT_EQ(books->verifyChain(), Check::found({Problem::modified(entries[1].id)}));

    // The same for a line's amount.
    ASSERT_EQ(
        runSql(*books, "UPDATE journal_lines SET amountCents = 3001 WHERE entryId = '" + entries[2].id.text() + "'"),
        "");
    EXPECT_EQ(books->verifyChain(), Check::found({Problem::modified(entries[1].id), Problem::modified(entries[2].id)}));
}

TEST(JournalChainTest, CheckingAgainstTheJournalJustReadFindsWhatTheFullReadFinds) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    std::vector<JournalEntry> entries{balancedEntry(10), balancedEntry(20), balancedEntry(30)};
    ASSERT_TRUE(books->saveJournalEntries(entries).ok());
    auto loaded = books->fetchJournal("GBP");  // the books' currency is not hashed
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(books->verifyChain(*loaded), Check::clean());

    dropJournalTriggers(*books);
    ASSERT_EQ(
        runSql(*books, "UPDATE journal_entries SET memo = 'Rent (changed)' WHERE id = '" + entries[0].id.text() + "'"),
        "");
    loaded = books->fetchJournal("AUD");
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(books->verifyChain(*loaded), books->verifyChain());
    EXPECT_EQ(books->verifyChain(*loaded), Check::found({Problem::modified(entries[0].id)}));
}

TEST(JournalChainTest, ALinkToARemovedEntryIsMissingAndNothingIsLinkedOverIt) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    const auto first = balancedEntry(10);
    const auto removed = balancedEntry(20);
    ASSERT_TRUE(books->saveJournalEntries({first, removed}).ok());
    dropJournalTriggers(*books);
    ASSERT_EQ(runSql(*books, "DELETE FROM journal_lines WHERE entryId = '" + removed.id.text() +
                                 "'; DELETE FROM journal_entries WHERE id = '" + removed.id.text() + "'"),
              "");
    EXPECT_EQ(books->verifyChain(), Check::found({Problem::missing(removed.id)}));

    // The chain no longer ends at its head: a new link would seal the damage, so the next append
    // waits unlinked and the check keeps reporting it.
    const auto next = balancedEntry(30);
    ASSERT_TRUE(books->saveJournalEntry(next).ok());
    EXPECT_EQ(texts(*books, "SELECT entryId || ' ' || seq FROM journal_chain ORDER BY seq"),
              (std::vector<std::string>{first.id.text() + " 1", removed.id.text() + " 2"}));
    EXPECT_EQ(books->verifyChain(), Check::found({Problem::missing(removed.id)}));
}

TEST(JournalChainTest, AnotherKeyIsReportedAsAKeyChangeNotAsModifiedEntries) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    ASSERT_TRUE(books->saveJournalEntries({balancedEntry(10), balancedEntry(20)}).ok());

    useKey(*books, chainKeyOf(2));
    EXPECT_EQ(books->verifyChain(), Check::notChecked(Check::Reason::keyChanged));
    // The chain is not extended under the new key, so it does not mix two keys.
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(30)).ok());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 2);

    // With the key back, the waiting entry is linked and everything verifies.
    useKey(*books, chainKeyOf(1));
    ASSERT_TRUE(books->chainExistingEntries().ok());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 3);
    EXPECT_EQ(books->verifyChain(), Check::clean());
}

TEST(JournalChainTest, AChainWithoutAFingerprintIsCheckedLinkByLink) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    const auto a = balancedEntry(10);
    const auto b = balancedEntry(20);
    ASSERT_TRUE(books->saveJournalEntries({a, b}).ok());
    // A chain as an older version left it: no fingerprint and no head beside it.
    ASSERT_EQ(runSql(*books, "DROP TABLE journal_chain_key; DROP TABLE journal_chain_head"), "");

    // Without a fingerprint another key cannot be told apart: every link reads as modified.
    useKey(*books, chainKeyOf(2));
    EXPECT_EQ(books->verifyChain(), Check::found({Problem::modified(a.id), Problem::modified(b.id)}));

    // The key that made the chain adopts it at the next chaining pass.
    useKey(*books, chainKeyOf(1));
    ASSERT_TRUE(books->chainExistingEntries().ok());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain_key"), 1);
    useKey(*books, chainKeyOf(2));
    EXPECT_EQ(books->verifyChain(), Check::notChecked(Check::Reason::keyChanged));
}

TEST(JournalChainTest, ChainingReadOnlyBooksIsRefusedAndWritesNothing) {
    auto books = memoryBooks();
    useKey(*books, std::nullopt);
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(10)).ok());
    useKey(*books, chainKeyOf(1));
    books->setReadOnlyReason("held");
    auto refused = books->chainExistingEntries();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), LedgerStorageError::immutableLedger("held"));
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 0);
}

TEST(JournalChainTest, IntegrityCheckSetsAndLiftsTheReadOnlyReasonOnlyWhenItRan) {
    const std::string integrity(AccountingDatabase::kIntegrityReadOnlyReason);
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    const auto entry = balancedEntry(10);
    ASSERT_TRUE(books->saveJournalEntry(entry).ok());
    dropJournalTriggers(*books);
    ASSERT_EQ(runSql(*books, "UPDATE journal_entries SET memo = 'x' WHERE id = '" + entry.id.text() + "'"), "");

    // Problems: read-only with the integrity text.
    EXPECT_EQ(books->checkIntegrity(), Check::found({Problem::modified(entry.id)}));
    EXPECT_EQ(books->readOnlyReason(), integrity);
    EXPECT_FALSE(books->saveJournalEntry(balancedEntry(1)).ok());

    // A check that cannot run is not a pass: no key, another key, an unreadable chain.
    useKey(*books, std::nullopt);
    EXPECT_EQ(books->checkIntegrity().outcome, Check::Outcome::notChecked);
    EXPECT_EQ(books->readOnlyReason(), integrity);
    useKey(*books, chainKeyOf(9));
    EXPECT_EQ(books->checkIntegrity(), Check::notChecked(Check::Reason::keyChanged));
    EXPECT_EQ(books->readOnlyReason(), integrity);
    useKey(*books, chainKeyOf(1));
    ASSERT_EQ(runSql(*books, "ALTER TABLE journal_chain RENAME TO journal_chain_aside"), "");
    const auto failed = books->checkIntegrity();
    EXPECT_EQ(failed.outcome, Check::Outcome::notChecked);
    EXPECT_EQ(failed.reason, Check::Reason::damagedFile) << "a chain the file cannot answer for is damage";
    EXPECT_NE(failed.detail.find("journal_chain"), std::string::npos);
    EXPECT_EQ(books->readOnlyReason(), integrity);

    // A clean check lifts the integrity refusal, and only that one.
    auto clean = memoryBooks();
    useKey(*clean, chainKeyOf(1));
    clean->setReadOnlyReason(integrity);
    EXPECT_EQ(clean->checkIntegrity(), Check::clean());
    EXPECT_EQ(clean->readOnlyReason(), std::nullopt);
    clean->setReadOnlyReason("Another reason");
    EXPECT_EQ(clean->checkIntegrity(), Check::clean());
    EXPECT_EQ(clean->readOnlyReason(), "Another reason");
}

TEST(JournalChainTest, TheResetLeavesAnEmptyChainThatAnotherKeyMayStart) {
    auto books = memoryBooks();
    useKey(*books, chainKeyOf(1));
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(10)).ok());
    ASSERT_TRUE(books->wipeAllDataForAccountReset().ok());
    useKey(*books, chainKeyOf(2));
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(20)).ok());
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM journal_chain"), 1);
    EXPECT_EQ(books->verifyChain(), Check::clean());
}

TEST(JournalChainTest, BooksUseTheDevicesLedgerKeyByDefault) {
    auto secrets = std::make_shared<InMemorySecretStore>();
    LocalKeyStore::configureShared(secrets);
    auto made = AccountingDatabase::makeInMemory(testing::fakeClock());
    ASSERT_TRUE(made.ok());
    auto books = std::move(made).value();
    const auto entry = balancedEntry(10);
    ASSERT_TRUE(books->saveJournalEntry(entry).ok());

    // The link is made with the purpose key "ledger" of master key "mk1".
    LocalKeyStore sameDevice(secrets);
    const auto key = sameDevice.derivedKey(LocalKeyStore::Purpose::ledger, "mk1");
    ASSERT_TRUE(key.ok());
    auto stored = books->fetchJournalEntry(entry.id, "AUD");
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ(blobs(*books, "hash"),
              std::vector<std::string>{hexOf(LedgerIntegrity::hash(LedgerIntegrity::genesis(), **stored, *key))});
    EXPECT_EQ(books->verifyChain(), Check::clean());

    // A key store that cannot give a key leaves the chain unchecked, never clean.
    auto locked = std::make_shared<InMemorySecretStore>();
    locked->setFailing();
    LocalKeyStore::configureShared(locked);
    EXPECT_EQ(books->verifyChain(), Check::notChecked(Check::Reason::noKey));
}

}  // namespace
}  // namespace vorstel
