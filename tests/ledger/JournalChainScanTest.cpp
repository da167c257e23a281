// The one-pass check of the journal's chain over the database rows: books as the ledger writes them
// check out with the head they hold, whatever their entries carry and however the hashing is
// shared out; anything else is left to the full check, which still reports it as before.

#include "ledger/JournalChainScan.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

std::string blobLiteral(const LedgerIntegrity::Hash& bytes) {
    std::string text = "X'";
    for (const auto byte : bytes) {
        text += "0123456789ABCDEF"[byte >> 4];
        text += "0123456789ABCDEF"[byte & 15];
    }
    return text + "'";
}

std::string quoted(const Uuid& id) { return "'" + id.text() + "'"; }

// Keyed books in a file of their own, so the check can read them on several connections at once.
struct FileBooks {
    testing::TempFolder folder{"vorstel-chain-scan"};
    std::filesystem::path file = folder.path() / "books.sqlite";
    std::shared_ptr<AccountingDatabase> books = AccountingDatabase::openFile(file, testing::fakeClock());

    explicit FileBooks(int entries) {
        books->setLedgerKey([] { return std::optional<LedgerKey>(testKey()); });
        books->setChainHeadCopy(nullptr);  // no copy outside the file
        std::vector<JournalEntry> journal;
        for (int i = 0; i < entries; ++i) journal.push_back(balancedEntry(1 + i % 89, testing::sampleDate(), "Bulk"));
        if (!journal.empty() && !books->saveJournalEntries(journal).ok())
            throw std::runtime_error("the journal was not stored");
    }
};

// Four ranges of sixteen links for books of 64 entries; one range below 32.
constexpr JournalChainScan::Sharing kRanges{.threads = 4, .minimumLinksPerRange = 16};
constexpr JournalChainScan::Sharing kOnePass{.threads = 1};

// The check inside a read transaction of a reader of its own, as the books run it.
std::optional<ChainHead> scanFile(const std::filesystem::path& file, JournalChainScan::Sharing sharing,
                                  const std::optional<ChainHead>& copy = std::nullopt) {
    auto reader = SqliteConnection::openReader(file);
    reader->execute("BEGIN");
    return JournalChainScan::verifiedHead(*reader, testKey(), copy, sharing);
}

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
            Uuid::random(), std::string(p.accountId()), std::string(p.accountName()),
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
         Check::notChecked(Check::Reason::damagedFile,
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

TEST(JournalChainScan, RangesReadApartCheckOutWithTheHeadOfOnePass) {
    struct Case {
        int entries;
        JournalChainScan::Sharing sharing;
    };
    const std::vector<Case> cases{
        {0, kRanges},                                      // nothing linked: no head to reach
        {1, kRanges},                                      //
        {31, kRanges},                                     // fewer than two ranges: one pass
        {32, kRanges},                                     // two ranges of exactly the least
        {64, kRanges},                                     // ranges meeting at 17, 33 and 49
        {203, {.threads = 8, .minimumLinksPerRange = 16}}  // uneven ranges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        FileBooks books(c.entries);
        const std::optional<ChainHead> head = scanFile(books.file, kOnePass);
        EXPECT_EQ(head.has_value(), c.entries > 0);
        if (!head) continue;
        EXPECT_EQ(*head, storedHead(*books.books));
        // The copy outside the file is looked for in whichever range holds it.
        EXPECT_EQ(scanFile(books.file, c.sharing, head), head);
        EXPECT_EQ(scanFile(books.file, c.sharing, ChainHead{head->count, LedgerIntegrity::Hash(32, 0)}), std::nullopt);
    }
}

TEST(JournalChainScan, RangesHoldEntriesOfEveryShape) {
    FileBooks books(0);
    std::vector<JournalEntry> journal;
    for (int round = 0; round < 8; ++round)
        for (auto& entry : awkwardEntries()) journal.push_back(std::move(entry));
    ASSERT_TRUE(books.books->saveJournalEntries(journal).ok());
    const ChainHead head = storedHead(*books.books);
    EXPECT_EQ(scanFile(books.file, kOnePass), head);
    EXPECT_EQ(scanFile(books.file, {.threads = 5, .minimumLinksPerRange = 4}), head);
}

// Each change ends the check in ranges without a verdict, as it ends one pass; the full check then
// says what it finds. The 64 entries fall in ranges starting at links 17, 33 and 49.
TEST(JournalChainScan, RangesNotMeetingAreLeftToTheFullCheck) {
    struct Case {
        const char* name;
        std::string sql;
        std::vector<std::string> found;  // kind and entry index of each problem the full check finds
    };
    const std::vector<Case> cases{
        {"an entry in the middle of the second range",
         "UPDATE journal_entries SET memo = 'Paid' WHERE id = @24",
         {"modified 24"}},
        {"the first link's previous hash after a join",
         "UPDATE journal_chain SET prevHash = zeroblob(32) WHERE seq = 17",
         {"brokenLink 17", "modified 17"}},
        {"the last link's hash before a join",
         "UPDATE journal_chain SET hash = randomblob(32) WHERE seq = 32",
         {"modified 32", "brokenLink 33"}},
        {"the last link's hash",
         "UPDATE journal_chain SET hash = randomblob(32) WHERE seq = 64",
         {"modified 64", "chainCut "}},
        {"the last entry before a join removed with its lines and link",
         "DELETE FROM journal_lines WHERE entryId = @16; DELETE FROM journal_entries WHERE id = @16; "
         "DELETE FROM journal_chain WHERE seq = 16",
         {"brokenLink 17", "chainCut "}},
        // Only where the ranges meet does it show: each range's links hold on their own.
        {"an entry at a join removed, the later links renumbered and the head signed again",
         "DELETE FROM journal_lines WHERE entryId = @22; DELETE FROM journal_entries WHERE id = @22; "
         "DELETE FROM journal_chain WHERE seq = 22; UPDATE journal_chain SET seq = -seq WHERE seq > 22; "
         "UPDATE journal_chain SET seq = -seq - 1 WHERE seq < 0; "
         "DELETE FROM journal_chain_head; INSERT INTO journal_chain_head (count, lastHash, mac) VALUES (63, @head63)",
         {"brokenLink 23"}},
        {"the links from a join on numbered one further and the head signed again",
         "UPDATE journal_chain SET seq = -seq - 1 WHERE seq >= 16; UPDATE journal_chain SET seq = -seq WHERE seq < 0; "
         "DELETE FROM journal_chain_head; INSERT INTO journal_chain_head (count, lastHash, mac) VALUES (65, @head65)",
         {"chainCut "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileBooks books(64);
        const auto ids = testing::texts(*books.books, "SELECT id FROM journal_entries ORDER BY rowid");
        ASSERT_EQ(ids.size(), 64u);
        // A head of another count on the last link's hash, signed with the key.
        std::string sql = c.sql;
        if (const auto at = sql.find("@head"); at != std::string::npos) {
            const ChainHead moved{std::stoi(sql.substr(at + 5, 2)), storedHead(*books.books).lastHash};
            sql.replace(at, 7,
                        blobLiteral(moved.lastHash) + ", " + blobLiteral(LedgerIntegrity::headMac(moved, testKey())));
        }
        for (std::size_t at = sql.find('@'); at != std::string::npos; at = sql.find('@')) {
            const std::size_t end = sql.find_first_not_of("0123456789", at + 1);
            const int index = std::stoi(sql.substr(at + 1, end - at - 1));
            sql.replace(at, end - at, "'" + ids[static_cast<std::size_t>(index - 1)] + "'");
        }
        ASSERT_TRUE(scanFile(books.file, kRanges).has_value());
        ASSERT_EQ(tamper(*books.books, sql), "");
        EXPECT_EQ(scanFile(books.file, kOnePass), std::nullopt);
        EXPECT_EQ(scanFile(books.file, kRanges), std::nullopt);

        const Check check = books.books->verifyChainInFull();
        ASSERT_EQ(check.outcome, Check::Outcome::problems) << said(check);
        std::vector<std::string> found;
        for (const auto& problem : check.problems) {
            const auto at = std::find(ids.begin(), ids.end(), problem.entryId.text());
            found.push_back(std::string(LedgerIntegrity::kindName(problem.kind)) + " " +
                            (at == ids.end() ? "" : std::to_string(at - ids.begin() + 1)));
        }
        EXPECT_EQ(found, c.found) << said(check);
    }
}

// The check covers the head the caller's read holds: entries appended after it began lie beyond
// every range, even though the other ranges' connections start reading after the append.
TEST(JournalChainScan, EntriesAppendedWhileTheRangesAreReadAreBeyondThem) {
    FileBooks books(64);
    const ChainHead head = storedHead(*books.books);
    auto reader = SqliteConnection::openReader(books.file);
    reader->execute("BEGIN");
    ASSERT_EQ(testing::scalar(*books.books, "SELECT count(*) FROM journal_chain"), 64);
    {
        auto pinned = reader->prepare("SELECT count(*) FROM journal_chain");
        ASSERT_TRUE(pinned.step());
        ASSERT_EQ(pinned.columnInt(0), 64);
    }
    std::vector<JournalEntry> more;
    for (int i = 0; i < 40; ++i) more.push_back(balancedEntry(5 + i, testing::sampleDate(), "Later"));
    ASSERT_TRUE(books.books->saveJournalEntries(more).ok());
    ASSERT_EQ(storedHead(*books.books).count, 104);

    EXPECT_EQ(JournalChainScan::verifiedHead(*reader, testKey(), std::nullopt, kRanges), head);
    EXPECT_EQ(JournalChainScan::verifiedHead(*reader, testKey(), std::nullopt, kOnePass), head);
    reader.reset();
    EXPECT_EQ(scanFile(books.file, kRanges), storedHead(*books.books));
}

// Tables made again after the caller's read began are not what it reads: the check then reads
// everything on the caller's connection in one pass, and still comes to the caller's head.
TEST(JournalChainScan, TablesChangedSinceTheReadBeganAreCheckedInOnePass) {
    FileBooks books(64);
    const ChainHead head = storedHead(*books.books);
    auto reader = SqliteConnection::openReader(books.file);
    reader->execute("BEGIN");
    {
        auto pinned = reader->prepare("SELECT count(*) FROM journal_chain");
        ASSERT_TRUE(pinned.step());
    }
    ASSERT_EQ(runSql(*books.books, "CREATE TABLE later (x INTEGER)"), "");
    std::vector<JournalEntry> more;
    for (int i = 0; i < 20; ++i) more.push_back(balancedEntry(5 + i, testing::sampleDate(), "Later"));
    ASSERT_TRUE(books.books->saveJournalEntries(more).ok());

    EXPECT_EQ(JournalChainScan::verifiedHead(*reader, testKey(), std::nullopt, kRanges), head);
}

// The journal as opening reads it, with its storing order.
OpenedJournal openedJournal(AccountingDatabase& books) {
    OpenedJournal journal;
    auto read = books.fetchJournal("AUD", journal.order);
    if (!read) throw std::runtime_error(read.error().description());
    journal.entries = std::move(read).value();
    return journal;
}

// Entries stored since opening, read as the books read them.
JournalChainScan::StoredEntryReader storedEntries(AccountingDatabase& books) {
    return [&books](SqliteConnection&, const std::string& id) -> std::optional<JournalEntry> {
        auto entry = books.fetchJournalEntry(*Uuid::parse(id), "AUD");
        return entry ? entry.value() : std::optional<JournalEntry>();
    };
}

std::optional<ChainHead> scanOpened(FileBooks& books, const OpenedJournal& journal, JournalChainScan::Sharing sharing,
                                    const std::optional<ChainHead>& copy = std::nullopt) {
    auto reader = SqliteConnection::openReader(books.file);
    reader->execute("BEGIN");
    return JournalChainScan::verifiedHeadFrom(*reader, testKey(), copy, journal, storedEntries(*books.books), sharing);
}

TEST(JournalChainScan, AJournalAsOpenedChecksOutAgainstTheChainAloneHoweverItIsShared) {
    FileBooks books(0);
    std::vector<JournalEntry> journal;
    for (int round = 0; round < 6; ++round)
        for (auto& entry : awkwardEntries()) journal.push_back(std::move(entry));
    for (int i = 0; i < 167; ++i) journal.push_back(balancedEntry(1 + i % 89, testing::sampleDate(), "Bulk"));
    ASSERT_TRUE(books.books->saveJournalEntries(journal).ok());
    const ChainHead head = storedHead(*books.books);
    const OpenedJournal opened = openedJournal(*books.books);
    ASSERT_EQ(opened.order.places.size(), journal.size());

    for (const auto sharing :
         {kOnePass, kRanges, JournalChainScan::Sharing{.threads = 8, .minimumLinksPerRange = 16}}) {
        SCOPED_TRACE(sharing.threads);
        EXPECT_EQ(scanOpened(books, opened, sharing), head);
        EXPECT_EQ(scanOpened(books, opened, sharing, head), head);
        EXPECT_EQ(scanOpened(books, opened, sharing, ChainHead{head.count, LedgerIntegrity::Hash(32, 0)}),
                  std::nullopt);
    }
    EXPECT_EQ(books.books->verifyChainInFull(opened), Check::clean());

    // Books in memory are read in one pass on their one connection.
    auto memory = keyedBooks();
    ASSERT_TRUE(memory->saveJournalEntries(awkwardEntries()).ok());
    const OpenedJournal inMemory = openedJournal(*memory);
    std::optional<ChainHead> found;
    ASSERT_TRUE(memory->withWriter([&](SqliteConnection& db) {
        found = JournalChainScan::verifiedHeadFrom(db, testKey(), std::nullopt, inMemory, storedEntries(*memory));
    }));
    EXPECT_EQ(found, storedHead(*memory));
}

// Entries recorded while the check runs lie after the opened ones: they are read from their rows,
// and one stored without its link leaves the verdict to the full check.
TEST(JournalChainScan, EntriesRecordedSinceOpeningAreReadFromTheirRows) {
    FileBooks books(64);
    const OpenedJournal opened = openedJournal(*books.books);
    ASSERT_TRUE(books.books->saveJournalEntries({balancedEntry(11), balancedEntry(12), balancedEntry(13)}).ok());
    const ChainHead head = storedHead(*books.books);
    ASSERT_EQ(head.count, 67);
    EXPECT_EQ(scanOpened(books, opened, kRanges), head);
    EXPECT_EQ(scanOpened(books, opened, kOnePass), head);

    books.books->setLedgerKey([] { return std::optional<LedgerKey>(); });
    ASSERT_TRUE(books.books->saveJournalEntry(balancedEntry(14)).ok());
    EXPECT_EQ(scanOpened(books, opened, kRanges), std::nullopt);
}

// What opening read that the chain does not vouch for ends the check without a verdict; the full
// check then reads the rows and reports as it would have without the opened journal.
TEST(JournalChainScan, AnOpenedJournalTheChainDoesNotVouchForIsLeftToTheFullCheck) {
    struct Case {
        const char* name;
        std::string sql;
    };
    const std::vector<Case> cases{
        {"a memo in the second range", "UPDATE journal_entries SET memo = 'Paid' WHERE id = @24"},
        {"an amount in the last range", "UPDATE journal_lines SET amountCents = amountCents + 1 WHERE entryId = @60"},
        {"a link removed", "DELETE FROM journal_chain WHERE seq = 40"},
        {"the first link's previous hash after a join",
         "UPDATE journal_chain SET prevHash = zeroblob(32) WHERE seq = 17"},
        {"the last link's hash", "UPDATE journal_chain SET hash = randomblob(32) WHERE seq = 64"},
        {"an entry removed with its lines",
         "DELETE FROM journal_lines WHERE entryId = @30; DELETE FROM journal_entries WHERE id = @30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileBooks books(64);
        const auto ids = testing::texts(*books.books, "SELECT id FROM journal_entries ORDER BY rowid");
        std::string sql = c.sql;
        for (std::size_t at = sql.find('@'); at != std::string::npos; at = sql.find('@')) {
            const std::size_t end = sql.find_first_not_of("0123456789", at + 1);
            const int index = std::stoi(sql.substr(at + 1, end - at - 1));
            sql.replace(at, end - at, "'" + ids[static_cast<std::size_t>(index - 1)] + "'");
        }
        ASSERT_EQ(tamper(*books.books, sql), "");
        const OpenedJournal opened = openedJournal(*books.books);
        EXPECT_EQ(scanOpened(books, opened, kRanges), std::nullopt);
        EXPECT_EQ(scanOpened(books, opened, kOnePass), std::nullopt);
        const Check whole = books.books->verifyChainInFull();
        EXPECT_EQ(whole.outcome, Check::Outcome::problems) << said(whole);
        EXPECT_EQ(said(books.books->verifyChainInFull(opened)), said(whole));
    }

    // A journal without its storing order, or one that does not hold every entry, proves nothing.
    FileBooks books(64);
    OpenedJournal unordered = openedJournal(*books.books);
    unordered.order = {};
    EXPECT_EQ(scanOpened(books, unordered, kRanges), std::nullopt);
    OpenedJournal shorter = openedJournal(*books.books);
    shorter.entries.eraseStored(0);
    EXPECT_EQ(scanOpened(books, shorter, kRanges), std::nullopt);
}

}  // namespace
}  // namespace vorstel
