// The one-pass check of the journal's chain over the database rows: books as the ledger writes them
// check out with the head they hold, whatever their entries carry and however the hashing is
// shared out; anything else is left to the full check, which still reports it as before.

#include "ledger/JournalChainScan.h"

#include "LedgerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using LedgerIntegrity::ChainHead;
using LedgerIntegrity::Check;
using LedgerIntegrity::Problem;
using testing::balancedEntry;
using testing::memoryBooks;
using testing::runSql;

LedgerKey testKey() {
    LedgerKey key;
    key.fill(7);
    return key;
}

std::shared_ptr<AccountingDatabase> keyedBooks() {
    auto books = memoryBooks();
    books->setLedgerKey([] { return std::optional<LedgerKey>(testKey()); });
    return books;
}

std::optional<ChainHead> scan(AccountingDatabase& books, const std::optional<ChainHead>& copy = std::nullopt,
                              std::size_t threads = 0) {
    std::optional<ChainHead> head;
    auto done = books.withWriter([&](SqliteConnection& db) {
        head = JournalChainScan::verifiedHead(db, testKey(), copy, {.threads = threads});
    });
    EXPECT_TRUE(done);
    return head;
}

ChainHead storedHead(AccountingDatabase& books) {
    auto head = books.chainHead();
    if (!head || !head.value()) throw std::runtime_error("the books have no chain head");
    return *head.value();
}

// Drops every trigger, as an outside tool would, and runs `sql`; "" when it ran.
std::string tamper(AccountingDatabase& books, const std::string& sql) {
    std::string drops;
    for (const auto& name : testing::texts(books, "SELECT name FROM sqlite_master WHERE type = 'trigger'"))
        drops += "DROP TRIGGER " + name + ";";
    return runSql(books, drops + sql);
}

// The findings in order, each as its kind and entry id, or why the check did not run.
std::string said(const Check& check) {
    std::string text = LedgerIntegrity::description(check);
    for (const auto& problem : check.problems)
        text += "\n" + std::string(LedgerIntegrity::kindName(problem.kind)) + " " + problem.entryId.text();
    return text;
}

std::string quoted(const Uuid& id) { return "'" + id.text() + "'"; }

// Entries that stretch every hashed field: optional ids, a reversal, long and odd texts, many
// lines whose ids are not in order, amounts from one cent up.
std::vector<JournalEntry> awkwardEntries() {
    std::vector<JournalEntry> entries;
    const Date date = testing::sampleDate();
    entries.push_back(balancedEntry(12.5, date, "Rent"));
    const JournalEntry& rent = entries.back();
    std::vector<JournalPosting> reversed;
    for (const auto& p : rent.postings)
        reversed.emplace_back(
            Uuid::random(), p.accountId, p.accountName,
            p.direction == BalanceDirection::debit ? BalanceDirection::credit : BalanceDirection::debit, p.amount,
            "AUD");
    entries.emplace_back(Uuid::random(), Uuid::random(), Uuid::random(), date, "Reverses: Rent", reversed, rent.id,
                         true);
    entries.push_back(
        balancedEntry(0.01, Date::fromUnixSeconds(-86'400.25), std::string(5'000, 'm') + " Grüße 🙂"));
    entries.push_back(balancedEntry(9.99, date,
                                    "tab\x1E"
                                    "and\x1F"
                                    "unit"));
    std::vector<JournalPosting> many;
    for (int i = 0; i < 30; ++i)
        many.emplace_back(Uuid::random(), std::to_string(6000 + i), "Wages \x1F" + std::to_string(i),
                          BalanceDirection::debit, 1.0 + i, "AUD");
    many.emplace_back(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, 30 * 1.0 + 435.0, "AUD");
    entries.emplace_back(Uuid::random(), std::nullopt, Uuid::random(), date, "Payroll", many, std::nullopt, false);
    entries.push_back(balancedEntry(1'234'567'890.12, date, ""));
    return entries;
}

TEST(JournalChainScan, BooksAsWrittenCheckOutWithTheirHeadHoweverTheHashingIsShared) {
    auto books = keyedBooks();
    for (const auto& entry : awkwardEntries()) {
        auto saved = books->saveJournalEntry(entry);
        ASSERT_TRUE(saved.ok()) << entry.memo.substr(0, 20) << ": " << saved.error().description();
    }
    // Enough entries to fill several batches of links.
    std::vector<JournalEntry> bulk;
    for (int i = 0; i < 700; ++i) bulk.push_back(balancedEntry(1 + i % 97, testing::sampleDate(), "Bulk"));
    ASSERT_TRUE(books->saveJournalEntries(bulk).ok());
    const ChainHead head = storedHead(*books);
    ASSERT_EQ(head.count, 706);

    for (std::size_t threads : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(scan(*books, std::nullopt, threads), head);
        // The copy outside the file may be at the head or behind it on the same chain.
        EXPECT_EQ(scan(*books, head, threads), head);
    }
    EXPECT_EQ(books->verifyChainInFull(), Check::clean());
}

TEST(JournalChainScan, ACopyOfTheHeadTheFileDoesNotReachIsLeftToTheFullCheck) {
    auto books = keyedBooks();
    ASSERT_TRUE(books->saveJournalEntries({balancedEntry(10), balancedEntry(20)}).ok());
    const ChainHead earlier = storedHead(*books);
    ASSERT_TRUE(books->saveJournalEntry(balancedEntry(30)).ok());
    const ChainHead head = storedHead(*books);

    EXPECT_EQ(scan(*books, earlier), head);
    EXPECT_EQ(scan(*books, ChainHead{head.count + 1, head.lastHash}), std::nullopt);
    EXPECT_EQ(scan(*books, ChainHead{earlier.count, head.lastHash}), std::nullopt);
}

// Each change to the rows ends the pass without a verdict; the full check then says what it finds.
TEST(JournalChainScan, RowsNotAsWrittenAreLeftToTheFullCheck) {
    struct Case {
        const char* name;
        std::string sql;
        Check expected;  // of the full check
    };
    const std::vector<JournalEntry> entries{balancedEntry(10), balancedEntry(20), balancedEntry(30)};
    auto q = [&](std::size_t i) { return quoted(entries[i].id); };
    const Uuid& middle = entries[1].id;
    const std::vector<Case> cases{
        {"an amount", "UPDATE journal_lines SET amountCents = 2001 WHERE entryId = " + q(1),
         Check::found({Problem::modified(middle)})},
        {"a memo", "UPDATE journal_entries SET memo = 'Rent (paid)' WHERE id = " + q(1),
         Check::found({Problem::modified(middle)})},
        {"a line moved to the next entry",
         "UPDATE journal_lines SET entryId = " + q(2) + " WHERE direction = 'debit' AND entryId = " + q(1),
         Check::found({Problem::modified(middle), Problem::modified(entries[2].id)})},
        {"an entry removed",
         "DELETE FROM journal_lines WHERE entryId = " + q(1) + "; DELETE FROM journal_entries WHERE id = " + q(1),
         Check::found({Problem::missing(middle)})},
        {"a link's hash", "UPDATE journal_chain SET hash = randomblob(32) WHERE seq = 2",
         Check::found({Problem::modified(middle), Problem::brokenLink(entries[2].id)})},
        {"a link's previous hash", "UPDATE journal_chain SET prevHash = zeroblob(32) WHERE seq = 2",
         Check::found({Problem::brokenLink(middle), Problem::modified(middle)})},
        {"a link removed", "DELETE FROM journal_chain WHERE seq = 3",
         Check::found({Problem::chainCut(), Problem::unlinked(entries[2].id)})},
        {"links swapped",
         "UPDATE journal_chain SET seq = 100 WHERE seq = 1; UPDATE journal_chain SET seq = 1 WHERE seq = 2; "
         "UPDATE journal_chain SET seq = 2 WHERE seq = 100",
         Check::found({Problem::brokenLink(middle), Problem::brokenLink(entries[0].id),
                       Problem::brokenLink(entries[2].id), Problem::outOfOrder(middle)})},
        {"the fingerprint removed", "DELETE FROM journal_chain_key", Check::found({Problem::keyFingerprint()})},
        {"an unreadable time of storing", "UPDATE journal_entries SET createdAt = 'soon' WHERE id = " + q(1),
         Check::notChecked(Check::Reason::databaseError,
                           "The books file holds a damaged row (journal_entries.createdAt 'soon' is not a time); "
                           "it was not read.")},
        {"an entry's lines stored apart, nothing changed",
         "CREATE TEMP TABLE moved AS SELECT * FROM journal_lines WHERE direction = 'debit' AND entryId = " + q(0) +
             "; DELETE FROM journal_lines WHERE id IN (SELECT id FROM moved); "
             "INSERT INTO journal_lines SELECT * FROM moved",
         Check::clean()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto books = keyedBooks();
        ASSERT_TRUE(books->saveJournalEntries(entries).ok());
        ASSERT_TRUE(scan(*books).has_value());
        ASSERT_EQ(tamper(*books, c.sql), "");
        EXPECT_EQ(scan(*books), std::nullopt);
        EXPECT_EQ(said(books->verifyChainInFull()), said(c.expected));
    }
}

}  // namespace
}  // namespace vorstel
