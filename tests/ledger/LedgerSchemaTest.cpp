/*
 * Checks the layout of the ledger's SQLite file, the triggers and constraints that guard its rows,
 * and what opening an older file does to it. Tests of the layout and the constraints use fresh
 * books from memoryBooks(), while upgrade tests write a file at migration level 2 into a temporary
 * folder and let AccountingDatabase::openFile carry it forward. Results are mostly read back with
 * plain SQL or from the folder listing, so they show what was really stored. Upgrades are made to
 * fail either by a stray table that takes an index's name or by a fault passed in the options. The
 * clock is a fake one because the names of the pre-upgrade copies carry the time down to the
 * second.
 */
#include "ledger/LedgerSchema.h"

#include "LedgerFixture.h"
#include "ledger/AccountingDatabase.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace vorstel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using vorstel::testing::fakeClock;
using vorstel::testing::memoryBooks;
using vorstel::testing::runSql;
using vorstel::testing::scalar;
using vorstel::testing::texts;

// Compared as a whole vector, so a missing, extra or reordered migration fails the tests. New
// books and upgraded ones must both end with this same list.
const std::vector<std::string> kAllMigrations{"v1_create_journal_tables", "v2_create_proposal_audit_log",
                                              "v3_append_only_ledger",    "v4_create_app_state",
                                              "v5_journal_chain",         "v6_app_state_pieces"};

// The LIKE filter leaves out objects SQLite names itself, such as the sqlite_autoindex entries
// behind primary keys, which would otherwise break the exact index list. The type is pasted into
// the SQL text, so it must be a plain word such as "table" or "trigger".
std::vector<std::string> schemaNames(AccountingDatabase& books, const std::string& type) {
    return texts(
        books, "SELECT name FROM sqlite_master WHERE type = '" + type + "' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// A directory iterator gives names in no fixed order, so they are sorted before being compared.
// The time in a name has a fixed width, which makes name order the same as age for copies from
// different seconds.
std::vector<std::string> copiesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        auto name = item.path().filename().string();
        if (name.starts_with(AccountingDatabase::kCopyPrefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A books file at migration level 2 holding one balanced entry, written as an older version would.
void writeLevelTwoFile(const std::filesystem::path& file, const std::string& extraSql = "") {
    auto db = SqliteConnection::openFile(file);
    // Stopping at level 2 leaves journal_entries without reversesEntryId and isReversal, which is
    // why the insert below names its columns and mentions neither.
    LedgerMigrations::migrate(*db, 2);
    // The dates are written as literal text, so a test can compare them character for character
    // after the upgrade. Both totals are 1250, matching the one debit and one credit line that
    // follow.
    db->execute(
        "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, totalCreditsCents, "
        "isBalanced, createdAt) VALUES ('11111111-2222-3333-4444-555555555555', NULL, NULL, "
        "'2025-01-02 03:04:05.678', 'Old rent', 1250, 1250, 1, '2025-01-02 03:04:06.000')");
    // The lines come after their entry because they refer to its id. There is no column list here,
    // so the values depend on the column order of journal_lines.
    db->execute(
        "INSERT INTO journal_lines VALUES ('AAAAAAAA-2222-3333-4444-555555555555', "
        "'11111111-2222-3333-4444-555555555555', '6010', 'Rent', 'debit', 1250),"
        "('BBBBBBBB-2222-3333-4444-555555555555', '11111111-2222-3333-4444-555555555555', '1010', 'Cash & Bank', "
        "'credit', 1250)");
    // Runs last, on the finished level 2 file, so a test can plant an object that a later
    // migration will run into.
    if (!extraSql.empty()) db->execute(extraSql);
}

// Tables are checked by Contains and may be joined by others, but indexes and triggers must match
// exactly. A migration that adds an index or trigger therefore has to extend these lists too.
TEST(LedgerSchema, NewBooksHaveEveryTableIndexTriggerAndMigration) {
    auto books = memoryBooks();
    auto tables = schemaNames(*books, "table");
    for (const char* name : {"schema_version", "journal_entries", "journal_lines", "proposal_audit_log", "app_state",
                             "app_state_corrupt", "journal_chain", "app_state_pieces"})
        EXPECT_THAT(tables, ::testing::Contains(name));
    EXPECT_THAT(schemaNames(*books, "index"),
                UnorderedElementsAre("idx_journal_lines_entry", "idx_journal_entries_date", "idx_journal_entries_tx",
                                     "idx_proposal_audit_status", "idx_proposal_audit_created",
                                     "idx_journal_entries_reverses"));
    EXPECT_THAT(schemaNames(*books, "trigger"),
                UnorderedElementsAre("prevent_journal_entries_update", "prevent_journal_entries_delete",
                                     "prevent_journal_lines_update", "prevent_journal_lines_delete",
                                     "prevent_journal_chain_update", "prevent_journal_chain_delete"));
    EXPECT_EQ(books->appliedMigrations().value(), kAllMigrations);
    // Column order of the journal table is part of the file's layout.
    EXPECT_THAT(texts(*books, "SELECT name FROM pragma_table_info('journal_entries') ORDER BY cid"),
                ElementsAre("id", "transactionId", "invoiceId", "date", "memo", "totalDebitsCents", "totalCreditsCents",
                            "isBalanced", "createdAt", "reversesEntryId", "isReversal"));
    // SQLite keeps this setting per connection and not in the file, so it has to be switched on at
    // each open. Without it a journal line could name an entry that does not exist.
    EXPECT_EQ(scalar(*books, "PRAGMA foreign_keys"), 1);
}

// The full SQL text of each schema object is compared, not just the names, so a table rebuilt with
// a slightly different definition on the second open would be noticed.
TEST(LedgerSchema, SecondOpenChangesNothingAndTakesNoCopy) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    // Declared outside the block so that it outlives the first books and can be compared with what
    // the second open finds.
    std::vector<std::string> firstSchema;
    {
        // The block ends the first handle's life before the file is opened again, so the second
        // open starts from what was left on disk.
        auto books = AccountingDatabase::openFile(file, fakeClock());
        ASSERT_FALSE(books->startupProblem());
        // One saved entry gives the second open some data to lose; the count of 1 at the end shows
        // it survived.
        ASSERT_TRUE(books->saveJournalEntry(vorstel::testing::balancedEntry(10)));
        firstSchema =
            texts(*books, "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY name");
    }
    auto again = AccountingDatabase::openFile(file, fakeClock());
    EXPECT_FALSE(again->startupProblem());
    EXPECT_EQ(texts(*again, "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY name"),
              firstSchema);
    EXPECT_EQ(again->appliedMigrations().value(), kAllMigrations);
    EXPECT_EQ(again->entryCount().value(), 1);
    EXPECT_TRUE(copiesIn(folder.path()).empty()) << "neither a new file nor an up-to-date one is copied";
}

// Follows one real upgrade from level 2 to the newest level and looks at both results: the
// upgraded book and the copy taken before it.
TEST(LedgerSchema, LevelTwoBooksGainReversalColumnsAndOneNamedCopy) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    writeLevelTwoFile(file);
    auto clock = fakeClock();
    // Set before the open, since the copy is named then. The time 22:58:10Z appears in the file
    // name as 22-58-10Z.
    clock->set(*parseIso8601("2026-12-12T22:58:10Z"));

    auto books = AccountingDatabase::openFile(file, clock);
    ASSERT_FALSE(books->startupProblem());
    EXPECT_EQ(books->appliedMigrations().value(), kAllMigrations);
    // In SQLite, joining NULL to text with || gives NULL, so coalesce is needed to see the rest of
    // the row. The old entry gets NULL and 0 in the new columns and keeps its memo, date and
    // total.
    EXPECT_THAT(texts(*books,
                      "SELECT coalesce(reversesEntryId, 'NULL') || ' ' || isReversal || ' ' || memo || ' ' || "
                      "date || ' ' || totalDebitsCents FROM journal_entries"),
                ElementsAre("NULL 0 Old rent 2025-01-02 03:04:05.678 1250"));
    EXPECT_THAT(copiesIn(folder.path()), ElementsAre("vorstel_ledger.pre-upgrade-2026-12-12T22-58-10Z.sqlite"));

    // The copy is the book as it was before the upgrade, and as private as the book.
    const auto copyPath = folder.path() / "vorstel_ledger.pre-upgrade-2026-12-12T22-58-10Z.sqlite";
    // An exact comparison: a single read bit for group or others on the copy fails it.
    EXPECT_EQ(std::filesystem::status(copyPath).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Opened as a bare connection because AccountingDatabase::openFile would upgrade the copy as
    // well. Two recorded migrations show that it was taken before migration 3.
    auto copy = SqliteConnection::openFile(copyPath);
    EXPECT_EQ(LedgerMigrations::appliedIdentifiers(*copy).size(), 2u);
}

// SQLite can roll back schema changes with a transaction, so a migration that fails midway must
// leave neither its columns nor its record behind. Tables and indexes share one set of names
// there, which is how the stray table gets in the way.
TEST(LedgerSchema, FailingMigrationIsUndoneWholeAndNotRecorded) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    // A stray table holding the name of migration 3's index makes that migration fail.
    writeLevelTwoFile(file, "CREATE TABLE idx_journal_entries_reverses (x)");
    // Must exist before the open, because the message it looks for is logged during that call.
    testing::LogCapture log;

    auto books = AccountingDatabase::openFile(file, fakeClock());
    EXPECT_EQ(books->startupProblem(), std::string(AccountingDatabase::kUpgradeProblem));
    EXPECT_TRUE(log.contains("[AccountingDatabase] Migration failed: "));
    // Only the two migrations already in the file are recorded; the failed third one is not, and
    // the later ones did not run.
    EXPECT_EQ(books->appliedMigrations().value().size(), 2u);
    // The ALTER TABLE of the failed migration did not stay behind.
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM pragma_table_info('journal_entries') WHERE name = 'isReversal'"), 0);
    EXPECT_FALSE(books->isInMemory()) << "reads still come from the file";
    // The book stays readable but refuses writes, and the error carries the same text as
    // startupProblem().
    EXPECT_EQ(books->saveJournalEntry(vorstel::testing::balancedEntry(1)).error(),
              LedgerStorageError::immutableLedger(std::string(AccountingDatabase::kUpgradeProblem)));
}

// Five starts at seconds 10 to 14 each take a copy, and pruning leaves those of 12, 13 and 14.
TEST(LedgerSchema, OnlyTheThreeNewestCopiesAreKept) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    // The name clash keeps the file at level 2, so each start tries the upgrade again and takes
    // another copy. After a successful upgrade the next start would have nothing to copy.
    writeLevelTwoFile(file, "CREATE TABLE idx_journal_entries_reverses (x)");
    testing::LogCapture quiet;
    auto clock = fakeClock();
    clock->set(*parseIso8601("2026-12-12T22:58:10Z"));
    for (int start = 0; start < 5; ++start) {
        AccountingDatabase::openFile(file, clock);
        // Moves the clock one second on, so each copy gets a name of its own without a number at
        // the end.
        clock->advance(1);
    }
    EXPECT_THAT(copiesIn(folder.path()), ElementsAre("vorstel_ledger.pre-upgrade-2026-12-12T22-58-12Z.sqlite",
                                                     "vorstel_ledger.pre-upgrade-2026-12-12T22-58-13Z.sqlite",
                                                     "vorstel_ledger.pre-upgrade-2026-12-12T22-58-14Z.sqlite"));
}

// The clock stands still, so four starts want the same name and the later ones get -2, -3 and -4.
// In plain text order "10Z-2.sqlite" comes before "10Z.sqlite", because a hyphen sorts before a
// dot. Pruning by bare name would thus drop number 2 and keep the oldest copy, so the number has
// to count in the order.
TEST(LedgerSchema, TwoUpgradeStartsInOneSecondBothGetTheirCopy) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    writeLevelTwoFile(file, "CREATE TABLE idx_journal_entries_reverses (x)");
    testing::LogCapture log;
    auto clock = fakeClock();
    clock->set(*parseIso8601("2026-12-12T22:58:10Z"));
    for (int start = 0; start < 4; ++start) AccountingDatabase::openFile(file, clock);

    EXPECT_FALSE(log.contains("Pre-upgrade backup failed"));
    // The un-numbered copy is the oldest of the second, so pruning dropped it first.
    EXPECT_THAT(copiesIn(folder.path()), ElementsAre("vorstel_ledger.pre-upgrade-2026-12-12T22-58-10Z-2.sqlite",
                                                     "vorstel_ledger.pre-upgrade-2026-12-12T22-58-10Z-3.sqlite",
                                                     "vorstel_ledger.pre-upgrade-2026-12-12T22-58-10Z-4.sqlite"));
}

// No copy, no upgrade: when the copy fails, the migrations must not touch the only file there is.
// The book then opens with the same startup problem as after a failed migration.
TEST(LedgerSchema, UpgradeWithoutItsCopyDoesNotMigrate) {
    testing::TempFolder folder;
    auto file = folder.path() / "vorstel_ledger.sqlite";
    writeLevelTwoFile(file);
    testing::LogCapture log;
    LedgerFileOptions options;
    // The returned text takes the part of a copy error and must turn up in the log behind the
    // backup message.
    options.copyFault = [](const std::filesystem::path&) { return std::optional<std::string>("disk I/O error"); };

    auto books = AccountingDatabase::openFile(file, fakeClock(), options);
    EXPECT_EQ(books->startupProblem(), std::string(AccountingDatabase::kUpgradeProblem));
    EXPECT_TRUE(log.contains("[AccountingDatabase] Pre-upgrade backup failed: disk I/O error"));
    EXPECT_EQ(books->appliedMigrations().value().size(), 2u) << "no migration ran without the copy";
    EXPECT_TRUE(copiesIn(folder.path()).empty()) << "the half-made copy is removed";
    EXPECT_EQ(books->entryCount().value(), 1) << "the old book still reads";
}

// One statement the schema must refuse. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits only.
struct RefusedStatement {
    const char* name;
    // May hold {id}, which the test replaces with the id of the entry it saved.
    const char* sql;
    const char* expected;  // the exact message, or a part of SQLite's constraint message
    // True for the triggers, whose whole message is set by the schema. Constraint messages go on
    // to name a table, column or expression, so only their beginning is compared.
    bool exact;
};

class LedgerSchemaRefusals : public ::testing::TestWithParam<RefusedStatement> {};

// Each statement meets fresh books with one entry, one chain row and one state row. Their content
// is put into a single string before and after, so a statement that fails but leaves something
// behind is caught as well.
TEST_P(LedgerSchemaRefusals, RefusesAndChangesNothing) {
    const auto& c = GetParam();
    auto books = memoryBooks();
    auto entry = vorstel::testing::balancedEntry(10);
    ASSERT_TRUE(books->saveJournalEntry(entry));
    const std::string id = entry.id.text();
    // The chain triggers need this row: SQLite fires triggers per affected row, so an UPDATE or
    // DELETE on an empty table would simply succeed. It also takes seq 1, which the SecondChainSeq
    // case tries to use again.
    ASSERT_EQ(runSql(*books, "INSERT INTO journal_chain VALUES ('" + id + "', 1, x'00', x'01')"), "");
    ASSERT_EQ(runSql(*books, "INSERT INTO app_state VALUES (1, x'7b7d', '2026-01-01 00:00:00.000')"), "");
    const std::string before = texts(*books,
                                     "SELECT (SELECT group_concat(memo || isReversal) FROM journal_entries) || "
                                     "(SELECT group_concat(amountCents || direction) FROM journal_lines) || "
                                     "(SELECT count(*) FROM journal_chain) || (SELECT count(*) FROM app_state) || "
                                     "(SELECT count(*) FROM proposal_audit_log)")[0];

    std::string sql = c.sql;
    // Ends because an id never contains "{id}" itself; the 4 is the length of that mark.
    for (auto at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}")) sql.replace(at, 4, id);
    // An empty string means the statement ran without error, so a statement that is wrongly
    // accepted fails either comparison below.
    std::string error = runSql(*books, sql);
    if (c.exact) EXPECT_EQ(error, c.expected);
    else EXPECT_THAT(error, HasSubstr(c.expected));
    EXPECT_EQ(texts(*books,
                    "SELECT (SELECT group_concat(memo || isReversal) FROM journal_entries) || "
                    "(SELECT group_concat(amountCents || direction) FROM journal_lines) || "
                    "(SELECT count(*) FROM journal_chain) || (SELECT count(*) FROM app_state) || "
                    "(SELECT count(*) FROM proposal_audit_log)")[0],
              before);
}

// The two rules about totals are tested apart: UnequalTotals has 1000 against 999 with the
// balanced flag at 1, while NotBalancedFlag has 5 against 5 with the flag at 0. SecondStateRow
// uses id 2, so it meets the CHECK on the id and not the uniqueness of row 1.
INSTANTIATE_TEST_SUITE_P(
    Statements, LedgerSchemaRefusals,
    ::testing::Values(
        RefusedStatement{"UpdateEntry", "UPDATE journal_entries SET memo = 'x'",
                         "Journal entries are strictly append-only. UPDATE is prohibited.", true},
        RefusedStatement{"DeleteEntry", "DELETE FROM journal_entries",
                         "Journal entries are strictly append-only. DELETE is prohibited.", true},
        RefusedStatement{"UpdateLine", "UPDATE journal_lines SET amountCents = 5",
                         "Journal lines are strictly append-only. UPDATE is prohibited.", true},
        RefusedStatement{"DeleteLine", "DELETE FROM journal_lines",
                         "Journal lines are strictly append-only. DELETE is prohibited.", true},
        RefusedStatement{"UpdateChain", "UPDATE journal_chain SET seq = 2", "The ledger chain is append-only.", true},
        RefusedStatement{"DeleteChain", "DELETE FROM journal_chain", "The ledger chain is append-only.", true},
        RefusedStatement{
            "UnequalTotals",
            "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
            "createdAt) VALUES ('A', '2026-01-01 00:00:00.000', 'x', 1000, 999, 1, '2026-01-01 00:00:00.000')",
            "CHECK constraint failed", false},
        RefusedStatement{
            "NotBalancedFlag",
            "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
            "createdAt) VALUES ('A', '2026-01-01 00:00:00.000', 'x', 5, 5, 0, '2026-01-01 00:00:00.000')",
            "CHECK constraint failed", false},
        RefusedStatement{"CapitalisedDirection",
                         "INSERT INTO journal_lines VALUES ('L', '{id}', '1010', 'Cash', 'Debit', 100)",
                         "CHECK constraint failed", false},
        RefusedStatement{"ZeroCents", "INSERT INTO journal_lines VALUES ('L', '{id}', '1010', 'Cash', 'debit', 0)",
                         "CHECK constraint failed", false},
        RefusedStatement{"LineWithoutEntry",
                         "INSERT INTO journal_lines VALUES ('L', 'no-such-entry', '1010', 'Cash', 'debit', 100)",
                         "FOREIGN KEY constraint failed", false},
        RefusedStatement{
            "DuplicateEntryId",
            "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
            "createdAt) VALUES ('{id}', '2026-01-01 00:00:00.000', 'x', 5, 5, 1, '2026-01-01 00:00:00.000')",
            "UNIQUE constraint failed", false},
        RefusedStatement{"SecondChainSeq", "INSERT INTO journal_chain VALUES ('other', 1, x'01', x'02')",
                         "UNIQUE constraint failed", false},
        RefusedStatement{"SecondStateRow", "INSERT INTO app_state VALUES (2, x'00', '2026-01-01 00:00:00.000')",
                         "CHECK constraint failed", false},
        RefusedStatement{"UnknownAuditStatus",
                         "INSERT INTO proposal_audit_log VALUES ('P', '2026-01-01 00:00:00.000', NULL, 'voice', NULL, "
                         "'add_transaction', '{}', 'maybe', 0)",
                         "CHECK constraint failed", false},
        RefusedStatement{
            "NullMemo",
            "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
            "createdAt) VALUES ('A', '2026-01-01 00:00:00.000', NULL, 5, 5, 1, '2026-01-01 00:00:00.000')",
            "NOT NULL constraint failed", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes the state row twice with different payloads. The second write must replace the first, as
// the table admits no second row.
TEST(LedgerSchema, StateRowUpsertReplacesTheOneRow) {
    auto books = memoryBooks();
    // The mark {payload} is 9 characters long, hence the 9 in both replacements. It stands inside
    // a blob literal, so what replaces it must be an even number of hex digits.
    const char* upsert =
        "INSERT INTO app_state (id, payload, updatedAt) VALUES (1, x'{payload}', '2026-01-01 00:00:00.000')\n"
        "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, updatedAt = excluded.updatedAt";
    std::string first = upsert, second = upsert;
    first.replace(first.find("{payload}"), 9, "01");
    second.replace(second.find("{payload}"), 9, "02");
    ASSERT_EQ(runSql(*books, first), "");
    ASSERT_EQ(runSql(*books, second), "");
    EXPECT_EQ(scalar(*books, "SELECT count(*) FROM app_state"), 1);
    // The comparison is made in SQL and yields 1 or 0, so a helper that reads a number can check a
    // blob.
    EXPECT_EQ(scalar(*books, "SELECT hex(payload) = '02' FROM app_state"), 1);
}

}  // namespace
}  // namespace vorstel
