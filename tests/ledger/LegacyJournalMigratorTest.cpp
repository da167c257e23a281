// The one-time move of the legacy journal setting into the ledger database.

#include "ledger/LegacyJournalMigrator.h"

#include "LedgerFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;
using testing::balancedEntry;
using testing::makeEntry;
using testing::memoryBooks;
using testing::posting;
using testing::scalar;
using testing::texts;

// Tests store under this key both as data and as text, because the migrator reads only the data
// form.
constexpr std::string_view kKey = LegacyJournalMigrator::legacyJournalKey;

// The function returns a value, so it can't use ASSERT, which returns without one. A failed
// encoding is recorded by EXPECT, and an empty array lets the test run on to its end.
Json legacyJson(const std::vector<JournalEntry>& entries) {
    auto j = json::encode(entries);
    EXPECT_TRUE(j.ok());
    return j.ok() ? *j : Json::array();
}

// Stores the JSON text byte for byte as data. A failing ASSERT here leaves only this helper; the
// calling test is marked as failed but goes on.
void storeLegacy(Settings& settings, const Json& journal) {
    const std::string text = journal.dump();
    ASSERT_TRUE(settings.setData(kKey, std::vector<std::uint8_t>(text.begin(), text.end())));
}

// One start of the app: an in-memory database, settings and a fake clock, new for each object.
// clock must stay declared before db, because members are initialised in that order and db is
// built from it.
struct Books {
    std::shared_ptr<FakeClock> clock = testing::fakeClock();
    std::shared_ptr<AccountingDatabase> db = memoryBooks(clock);
    InMemorySettings settings;

    MigrationReport move() { return LegacyJournalMigrator::migrate(*db, settings, *clock); }
    // The version 1 row marks the move as done. Its presence or absence decides whether a later
    // move() reads the legacy journal again.
    std::int64_t markers() { return scalar(*db, "SELECT count(*) FROM schema_version WHERE version = 1"); }
    std::int64_t entries() { return scalar(*db, "SELECT count(*) FROM journal_entries"); }
};

// Arguments follow the field order of MigrationReport. The four counts and totals are plain
// integers that the compiler won't tell apart, so their order matters at the calls.
MigrationReport report(bool success, std::int64_t read, std::int64_t migrated, std::int64_t lines,
                       std::vector<std::string> listed, std::int64_t debits, std::int64_t credits,
                       std::optional<std::string> error = std::nullopt) {
    return MigrationReport{success, read, migrated, lines, std::move(listed), debits, credits, std::move(error)};
}

// The scenarios of a first start, each with what the report says and what the database holds.
TEST(LegacyJournalMigratorTest, FirstStartScenarios) {
    const auto a = balancedEntry(10.00);
    const auto b = balancedEntry(2.50);
    const auto c = balancedEntry(1.005);  // 1.005 × 100 is just below 100.5: 100 cents
    const auto empty = makeEntry({}, testing::sampleDate(), "Nothing here");
    const auto existing = balancedEntry(7.00);

    struct Scenario {
        std::string name;
        std::function<void(Books&)> arrange;
        MigrationReport expected;
        std::int64_t entriesAfter;
        std::int64_t markersAfter;
    };
    const std::vector<Scenario> scenarios{
        {"no legacy data: the marker only", [](Books&) {}, report(true, 0, 0, 0, {}, 0, 0), 0, 1},
        {"an empty legacy array", [](Books& books) { storeLegacy(books.settings, Json::array()); },
         report(true, 0, 0, 0, {}, 0, 0), 0, 1},
        {"a text value under the key counts as none",
         [&](Books& books) { ASSERT_TRUE(books.settings.setText(kKey, legacyJson({a}).dump())); },
         report(true, 0, 0, 0, {}, 0, 0), 0, 1},
        {"three balanced entries and one without postings",
         [&](Books& books) {
             // The entry without postings is listed instead of moved, so 3 of 4 go in with two
             // lines each, 6 in all. The totals are 1000 + 250 + 100 = 1350 cents on both sides.
             storeLegacy(books.settings, legacyJson({a, b, empty, c}));
         },
         report(true, 4, 3, 6, {"Entry [" + empty.id.text() + "] 'Nothing here': Debits=0c, Credits=0c"}, 1350, 1350),
         3, 1},
        {"a database that already holds entries",
         [&](Books& books) {
             // The count taken after the move finds 2 entries where 1 was expected, so the report
             // fails with zero counts. The legacy entry and the marker are in the database all the
             // same, which is why the scenario expects 2 entries and 1 marker.
             ASSERT_TRUE(books.db->saveJournalEntry(existing).ok());
             storeLegacy(books.settings, legacyJson({a}));
         },
         report(false, 1, 0, 0, {}, 0, 0,
                "Verification assertion failed: Ledger migration aborted: Entry count mismatch: expected 1, got 2"),
         2, 1},
        {"data that is not a journal",
         [](Books& books) {
             // The braces build the object {"not": "a list"}, which is valid JSON but no array, so
             // it fails on decoding and not on parsing. No marker is left behind.
             storeLegacy(books.settings, Json{{"not", "a list"}});
         },
         report(false, 0, 0, 0, {}, 0, 0, "Legacy UserDefaults JSON decoding failed: "), 0, 0},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        Books books;
        s.arrange(books);
        auto got = books.move();
        if (s.expected.error && s.expected.error->ends_with(": ")) {
            // Only the fixed beginning of a decoder error is ours.
            ASSERT_TRUE(got.error.has_value());
            EXPECT_TRUE(got.error->starts_with(*s.expected.error)) << *got.error;
            // Once the beginning has matched, the expected text takes its place, so the comparison
            // of whole reports below still checks all the other fields.
            got.error = s.expected.error;
        }
        EXPECT_EQ(got, s.expected);
        EXPECT_EQ(books.entries(), s.entriesAfter);
        EXPECT_EQ(books.markers(), s.markersAfter);
    }
}

TEST(LegacyJournalMigratorTest, LaterPassesOnlyReportWhatTheDatabaseHolds) {
    Books books;
    storeLegacy(books.settings, legacyJson({balancedEntry(10.00), balancedEntry(2.50)}));
    ASSERT_TRUE(books.move().success);
    ASSERT_TRUE(LegacyJournalMigrator::isMigrationComplete(*books.db));

    // A different legacy journal is never read again.
    storeLegacy(books.settings, legacyJson({balancedEntry(99.00)}));
    // Both counts are 2 although the settings now hold one entry of 99.00, and the totals are
    // those of the first move: 1000 + 250 = 1250 cents over 4 lines.
    EXPECT_EQ(books.move(), report(true, 2, 2, 4, {}, 1250, 1250));
    EXPECT_EQ(books.entries(), 2);
}

TEST(LegacyJournalMigratorTest, DecodingFailureWritesNothingAndRunsAgainNextStart) {
    Books books;
    // The text "[{" breaks off inside the first entry, so it isn't even JSON.
    ASSERT_TRUE(books.settings.setData(kKey, {'[', '{'}));
    EXPECT_FALSE(books.move().success);
    EXPECT_FALSE(LegacyJournalMigrator::isMigrationComplete(*books.db));
    storeLegacy(books.settings, legacyJson({balancedEntry(1.00)}));
    // Works because the failed pass left no marker; with one, this call would only have reported
    // an empty database.
    EXPECT_TRUE(books.move().success);
    EXPECT_EQ(books.entries(), 1);
}

TEST(LegacyJournalMigratorTest, BadEntriesAreSkippedOneByOneAndTheRestMoved) {
    const auto good = balancedEntry(20.00);
    // Balanced in sum, but one line rounds to 0 cents: the journal cannot hold it.
    const auto zeroLine = makeEntry({posting(BalanceDirection::debit, 5.00), posting(BalanceDirection::debit, 0.004),
                                     posting(BalanceDirection::credit, 5.00)},
                                    testing::sampleDate(), "Zero line");
    // Equal but negative sides.
    const auto negative =
        makeEntry({posting(BalanceDirection::debit, -0.125), posting(BalanceDirection::credit, -0.125)},
                  testing::sampleDate(), "Negative");
    // 0.125 × 100 is exactly 12.5 and rounds away from zero to 13 cents, while 0.12 gives 12, so
    // the sides differ by a cent. The negative entry above rounds the same way, from -12.5 to -13.
    const auto unequal = makeEntry({posting(BalanceDirection::debit, 0.125), posting(BalanceDirection::credit, 0.12)},
                                   testing::sampleDate(), "Unequal");
    const auto twice = good;  // the same id again

    Books books;
    storeLegacy(books.settings, legacyJson({good, zeroLine, negative, unequal, twice}));
    const auto got = books.move();
    // Skipped entries don't make the move fail: of 5 read, 1 is moved and 4 are listed with the
    // reason, in journal order.
    EXPECT_TRUE(got.success);
    EXPECT_EQ(got.entriesReadFromLegacy, 5);
    EXPECT_EQ(got.entriesMigrated, 1);
    EXPECT_EQ(got.unbalancedEntriesFound,
              (std::vector<std::string>{
                  "Entry [" + zeroLine.id.text() +
                      "] 'Zero line': Debits=500c, Credits=500c. Journal line 2 is 0 cents. Every line must be at "
                      "least 1 cent.",
                  "Entry [" + negative.id.text() + "] 'Negative': Debits=-13c, Credits=-13c",
                  "Entry [" + unequal.id.text() + "] 'Unequal': Debits=13c, Credits=12c",
                  "Entry [" + good.id.text() +
                      "] 'Rent': Debits=2000c, Credits=2000c. The entry is already in the "
                      "journal.",
              }));
    EXPECT_EQ(texts(*books.db, "SELECT id FROM journal_entries"), std::vector<std::string>{good.id.text()});
}

TEST(LegacyJournalMigratorTest, TotalsComeFromThePostingsAndReversalLinksAreKept) {
    const auto original = balancedEntry(40.00);
    // Points back at the original through its id and swaps the side of the rent account, so the
    // stored link and the reversal flag can be checked.
    auto reversal = JournalEntry(
        Uuid::random(), Uuid::random(), std::nullopt, testing::sampleDate(), "Reverse rent",
        {posting(BalanceDirection::debit, 40.00), posting(BalanceDirection::credit, 40.00, "6010", "Rent")},
        original.id, true);
    Json journal = legacyJson({original, reversal});
    // Stored totals that disagree with the postings must not reach the database.
    journal[0]["totalDebits"] = 99.99;
    journal[0]["totalCredits"] = 99.99;

    Books books;
    storeLegacy(books.settings, journal);
    ASSERT_TRUE(books.move().success);
    // 40.00 gives 4000 cents on each side. The 99.99 put into the first entry would show as 9999.
    EXPECT_EQ(
        texts(*books.db, "SELECT totalDebitsCents || '/' || totalCreditsCents FROM journal_entries ORDER BY rowid"),
        (std::vector<std::string>{"4000/4000", "4000/4000"}));
    auto stored = books.db->fetchJournalEntry(reversal.id, "AUD");
    // The result wraps an optional, so both layers have to be checked before the entry is read.
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->reversesEntryId, original.id);
    EXPECT_TRUE((*stored)->isReversal);
    EXPECT_EQ((*stored)->transactionId, reversal.transactionId);
}

TEST(LegacyJournalMigratorTest, ReadOnlyBooksAreNotWrittenAndTheMoveRunsLater) {
    Books books;
    storeLegacy(books.settings, legacyJson({balancedEntry(3.00)}));
    books.db->setReadOnlyReason("The ledger failed its integrity check, so it is read-only. Restore from a backup.");
    const auto refused = books.move();
    EXPECT_FALSE(refused.success);
    // The refusal carries the read-only reason inside the immutable-ledger wording, so the
    // expected text is built from the same error and not spelled out again.
    EXPECT_EQ(refused.error, LedgerStorageError::immutableLedger("The ledger failed its integrity check, so it is "
                                                                 "read-only. Restore from a backup.")
                                 .description());
    EXPECT_EQ(books.entries(), 0);
    // Without a marker the move stays pending, which lets the next call go through once the reason
    // is cleared.
    EXPECT_EQ(books.markers(), 0);

    books.db->setReadOnlyReason(std::nullopt);
    EXPECT_TRUE(books.move().success);
    EXPECT_EQ(books.entries(), 1);
}

TEST(LegacyJournalMigratorTest, TheReportIsLogged) {
    // Created before the move so that it is in place when the report is logged.
    testing::LogCapture log;
    Books books;
    const auto empty = makeEntry({}, testing::sampleDate(), "Blank");
    storeLegacy(books.settings, legacyJson({balancedEntry(1.00), empty}));
    ASSERT_TRUE(books.move().success);
    EXPECT_TRUE(log.contains("[UserDefaultsToSQLiteMigrator] Moved 1 of 2 legacy journal entries"));
    EXPECT_TRUE(log.contains("Not moved: Entry [" + empty.id.text() + "] 'Blank'"));
}

TEST(LegacyJournalMigratorTest, ReportJsonLeavesOutAnAbsentError) {
    const auto ok = report(true, 1, 1, 2, {"x"}, 5, 5);
    auto j = json::encode(ok);
    ASSERT_TRUE(j.ok());
    // Left out altogether rather than written as null, and the text must still decode to an equal
    // report.
    EXPECT_FALSE(j->contains("error"));
    auto back = json::decode<MigrationReport>(*j);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, ok);
    Json missing = *j;
    // Unlike error, this count is required: a report without it is refused, not read as zero.
    missing.erase("linesMigrated");
    EXPECT_FALSE(json::decode<MigrationReport>(missing).ok());
}

TEST(LegacyJournalMigratorTest, MovedEntriesAreChainedByTheNextPassAndVerify) {
    Books books;
    LedgerKey key;
    key.fill(5);
    // The database takes a function that supplies the key. The lambda holds its own copy, so it
    // doesn't depend on the local variable.
    books.db->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    Json journal = legacyJson({balancedEntry(10.00), balancedEntry(20.00)});
    // Written by an older version, so the chain's field separator survived in the memo.
    journal[1]["memo"] = "Rent\u001eMarch";
    storeLegacy(books.settings, journal);
    ASSERT_TRUE(books.move().success);
    // The move itself adds no chain rows, even with a key set. They come from
    // chainExistingEntries(), one for each of the 2 entries.
    EXPECT_EQ(scalar(*books.db, "SELECT count(*) FROM journal_chain"), 0);
    // The separator was replaced by a space before the memo was stored, so it can't be confused
    // with a field boundary when the entry is chained.
    EXPECT_EQ(texts(*books.db, "SELECT memo FROM journal_entries ORDER BY rowid"),
              (std::vector<std::string>{"Rent", "Rent March"}));

    ASSERT_TRUE(books.db->chainExistingEntries().ok());
    EXPECT_EQ(scalar(*books.db, "SELECT count(*) FROM journal_chain"), 2);
    EXPECT_EQ(books.db->verifyChain(), LedgerIntegrity::Check::clean());
}

}  // namespace
}  // namespace vorstel
