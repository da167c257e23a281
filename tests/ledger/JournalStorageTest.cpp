/*
 * Stores journal entries through the database's save calls and reads them back, checking what is
 * refused, how amounts become whole cents, and in which order entries and lines return. Each test
 * opens its own books, so none depends on rows left by another. Where a test needs rows the save
 * calls would not write, such as garbled ids or scattered lines, it inserts them with raw SQL and
 * then uses the normal reads. Failed saves are followed by row counts, because a refusal must also
 * leave both tables as they were.
 */
#include "ledger/AccountingDatabase.h"

#include "LedgerFixture.h"
#include "kit/DateCoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorstel {
namespace {

using ::testing::HasSubstr;
using vorstel::testing::balancedEntry;
using vorstel::testing::makeEntry;
using vorstel::testing::memoryBooks;
using vorstel::testing::posting;
using vorstel::testing::runSql;
using vorstel::testing::scalar;
using vorstel::testing::texts;
constexpr auto debit = BalanceDirection::debit;
constexpr auto credit = BalanceDirection::credit;

// One debit and one credit the journal must refuse. For invalidAmount, first is the offending
// amount in cents; for unbalancedEntry, first is the debit total and second the credit total. The
// unusableAmount rows leave both at 0, because that error carries only the entry's id.
struct RefusedEntry {
    const char* name;
    double debitAmount;
    double creditAmount;
    LedgerStorageError::Kind kind;
    std::int64_t first;  // cents carried by the error (invalidAmount, unbalancedEntry)
    std::int64_t second;
};

class JournalRefusals : public ::testing::TestWithParam<RefusedEntry> {};

// The expected error is built inside the test rather than in the table, because two of the kinds
// carry the id of the entry made here.
TEST_P(JournalRefusals, RefusesWithItsErrorAndStoresNothing) {
    const auto& c = GetParam();
    auto books = memoryBooks();
    auto entry = makeEntry({posting(debit, c.debitAmount, "6010", "Rent"), posting(credit, c.creditAmount)});
    auto saved = books->saveJournalEntry(entry);
    // Stops the test if the save succeeded, since the lines below read the error of the result.
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, c.kind);
    LedgerStorageError expected;
    switch (c.kind) {
        case LedgerStorageError::Kind::invalidAmount: expected = LedgerStorageError::invalidAmount(c.first); break;
        case LedgerStorageError::Kind::unbalancedEntry:
            expected = LedgerStorageError::unbalancedEntry(entry.id.text(), c.first, c.second);
            break;
        // A row with a kind not listed above also lands here and then fails the comparison below,
        // so a new kind in the table needs its own case.
        default: expected = LedgerStorageError::unusableAmount(entry.id.text()); break;
    }
    EXPECT_EQ(saved.error(), expected);
    // Both tables are counted, so an entry row left without its lines, or lines left without their
    // entry, would show.
    EXPECT_EQ(books->entryCount().value(), 0);
    EXPECT_EQ(books->lineCount().value(), 0);
}

// UnderHalfACent, Negative and BeyondWholeCents have equal sides, so it is the amount itself that
// gets them refused, not the balance. 0.004 is 0.4 cents and rounds to 0, which is why that error
// carries 0; 10.00 against 9.99 gives 1000 and 999. 1e300 is finite, but its cents fit no 64-bit
// integer. The names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Amounts, JournalRefusals,
    ::testing::Values(RefusedEntry{"UnderHalfACent", 0.004, 0.004, LedgerStorageError::Kind::invalidAmount, 0, 0},
                      RefusedEntry{"Negative", -5, -5, LedgerStorageError::Kind::invalidAmount, -500, 0},
                      RefusedEntry{"Unbalanced", 10.00, 9.99, LedgerStorageError::Kind::unbalancedEntry, 1000, 999},
                      RefusedEntry{"NotANumber", std::nan(""), 1, LedgerStorageError::Kind::unusableAmount, 0, 0},
                      RefusedEntry{"Infinite", std::numeric_limits<double>::infinity(), 1,
                                   LedgerStorageError::Kind::unusableAmount, 0, 0},
                      RefusedEntry{"BeyondWholeCents", 1e300, 1e300, LedgerStorageError::Kind::unusableAmount, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalStorage, FirstBadPostingDecidesTheError) {
    auto books = memoryBooks();
    // Three things are wrong here: 0.001 rounds to 0 cents, -2 is -200 cents, and the sides do not
    // balance. The error must be invalidAmount(0), which shows that postings are judged in their
    // given order and that a bad amount is reported ahead of an imbalance.
    auto entry = makeEntry({posting(debit, 0.001), posting(debit, -2), posting(credit, 5)});
    EXPECT_EQ(books->saveJournalEntry(entry).error(), LedgerStorageError::invalidAmount(0));
}

// Balance is judged on the rounded cents, not on the doubles: 0.005 is half a cent and rounds up
// to 1, 0.01 is 1, so the entry balances although the two amounts differ.
TEST(JournalStorage, HalfACentIsStoredAsOneCent) {
    auto books = memoryBooks();
    auto entry = makeEntry({posting(debit, 0.005), posting(credit, 0.01)});
    ASSERT_TRUE(books->saveJournalEntry(entry));
    EXPECT_EQ(texts(*books, "SELECT amountCents FROM journal_lines ORDER BY rowid"),
              (std::vector<std::string>{"1", "1"}));
    // The entry's stored total is taken from the rounded cents as well, so it agrees with its
    // line.
    EXPECT_EQ(scalar(*books, "SELECT totalDebitsCents FROM journal_entries"), 1);
}

TEST(JournalStorage, EntryReadsBackWithItsValuesAndTheBooksCurrency) {
    auto books = memoryBooks();
    // 10:15:30.1234: finer than the column keeps.
    const Date written = parseDatabaseText("2026-05-06 10:15:30.123")->addingSeconds(0.0004);
    // Two credits stand against one debit, 1234 = 1000 + 234 cents, so the entry balances only if
    // all three lines are counted.
    JournalEntry entry(Uuid::random(), Uuid::random(), Uuid::random(), written, "Reversal of rent",
                       {posting(debit, 12.34, "1010"), posting(credit, 10, "6010", "Rent"),
                        posting(credit, 2.34, "2020", "Tax Payable")},
                       Uuid::random(), true);
    ASSERT_TRUE(books->saveJournalEntry(entry));

    // The currency is an argument of the read and has no column in the journal's lines. Asking for
    // NZD makes sure the postings carry what the reader asked for.
    auto read = books->fetchJournalEntry(entry.id, "NZD").value();
    ASSERT_TRUE(read);
    JournalEntry expected = entry;
    // The column keeps milliseconds, so the .1234 handed over comes back as .123. The entry read
    // is therefore compared with a copy of the original that has this date and the reader's
    // currency.
    expected.date = *parseDatabaseText("2026-05-06 10:15:30.123");
    for (auto& p : expected.postings) p.setTexts(p.accountId(), p.accountName(), "NZD");
    EXPECT_EQ(*read, expected);
    // A plain read leaves the entry's hash unset.
    EXPECT_FALSE(read->hash);
    // Reading the whole journal must give the same entry as reading it by id.
    EXPECT_EQ(books->fetchAllJournalEntries("NZD").value(), std::vector<JournalEntry>{expected});
}

// With no postings there is no amount to refuse, and 0 equals 0, so the entry is accepted. It must
// also be found again: a read that started from the lines, or joined them strictly, would lose it.
TEST(JournalStorage, EntryWithoutPostingsIsStoredBalancedAtZero) {
    auto books = memoryBooks();
    auto entry = makeEntry({});
    ASSERT_TRUE(books->saveJournalEntry(entry));
    auto read = books->fetchJournalEntry(entry.id, "AUD").value();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->postings.empty());
    EXPECT_TRUE(read->isBalanced);
    EXPECT_EQ(books->lineCount().value(), 0);
    EXPECT_EQ(scalar(*books, "SELECT totalDebitsCents + totalCreditsCents FROM journal_entries"), 0);
}

// The second save reuses the id with another memo. It must fail on the table's own UNIQUE rule,
// neither replacing the stored entry nor adding its lines to the two already there.
TEST(JournalStorage, DuplicateIdFailsAndLeavesTheFirstUntouched) {
    auto books = memoryBooks();
    auto entry = balancedEntry(10, vorstel::testing::sampleDate(), "First");
    ASSERT_TRUE(books->saveJournalEntry(entry));
    auto changed = entry;
    changed.memo = "Second";
    auto again = books->saveJournalEntry(changed);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, LedgerStorageError::Kind::database);
    // Only part of the text is matched, the part that comes from SQLite and names the column that
    // refused the row.
    EXPECT_THAT(again.error().description(), HasSubstr("UNIQUE constraint failed: journal_entries.id"));
    EXPECT_EQ(books->entryCount().value(), 1);
    EXPECT_EQ(books->lineCount().value(), 2);
    EXPECT_EQ(books->fetchJournalEntry(entry.id, "AUD").value()->memo, "First");
}

TEST(JournalStorage, BatchWithOneBadEntryStoresNone) {
    auto books = memoryBooks();
    // The good entry stands first in the batch, so saving entry by entry would already have stored
    // it when the bad one is refused.
    auto good = balancedEntry(10);
    auto bad = makeEntry({posting(debit, 10), posting(credit, 9.99)});
    auto saved = books->saveJournalEntries({good, bad});
    EXPECT_EQ(saved.error(), LedgerStorageError::unbalancedEntry(bad.id.text(), 1000, 999));
    EXPECT_EQ(books->entryCount().value(), 0);
    EXPECT_EQ(books->lineCount().value(), 0);

    // The same good entry is saved again. Had the refused batch left its row behind, this would
    // fail on the duplicate id.
    ASSERT_TRUE(books->saveJournalEntries({good, balancedEntry(3)}));
    EXPECT_EQ(books->entryCount().value(), 2);
    ASSERT_TRUE(books->saveJournalEntries({})) << "an empty batch is fine";
}

TEST(JournalStorage, NewestFirstWithEqualDatesInAFixedOrder) {
    auto books = memoryBooks();
    const Date day = vorstel::testing::sampleDate();
    auto older = balancedEntry(1, day.addingSeconds(-86400), "older");
    auto sameA = balancedEntry(2, day, "same A");
    auto newer = balancedEntry(3, day.addingSeconds(60), "newer");
    auto sameB = balancedEntry(4, day, "same B");
    // The storing order differs from the date order, and the two entries with equal dates have
    // another stored between them. Among equal dates the one stored later comes first, so "same B"
    // precedes "same A".
    for (const auto& e : {older, sameA, newer, sameB}) ASSERT_TRUE(books->saveJournalEntry(e));

    // Reads repeatedly because a tie left undecided in the sort could come out right once by
    // chance.
    for (int read = 0; read < 3; ++read) {
        std::vector<std::string> memos;
        auto all = books->fetchAllJournalEntries("AUD");
        ASSERT_TRUE(all);
        for (const auto& e : all.value()) memos.push_back(e.memo.str());
        EXPECT_EQ(memos, (std::vector<std::string>{"newer", "same B", "same A", "older"}));
    }
}

TEST(JournalStorage, EmptyJournalReadsEmptyAndBalanced) {
    auto books = memoryBooks();
    EXPECT_TRUE(books->fetchAllJournalEntries("AUD").value().empty());
    // An unknown id is not an error: the result holds a value, and that value is an empty
    // optional.
    EXPECT_FALSE(books->fetchJournalEntry(Uuid::random(), "AUD").value());
    EXPECT_EQ(books->verifyLedgerBalance().value(), (LedgerBalance{true, 0, 0}));
}

TEST(JournalStorage, BalanceSumsEveryLineBySide) {
    auto books = memoryBooks();
    ASSERT_TRUE(books->saveJournalEntries({balancedEntry(10.5), balancedEntry(0.25)}));
    // 1050 + 25 = 1075 cents on each side.
    EXPECT_EQ(books->verifyLedgerBalance().value(), (LedgerBalance{true, 1075, 1075}));
    // A line slipped in behind the journal's back shows as an imbalance.
    ASSERT_EQ(runSql(*books, "DROP TRIGGER prevent_journal_lines_update"), "");
    // The direction in the condition limits the change to one line, the debit of the 0.25 entry.
    // Debits become 1050 + 30 = 1080 while credits stay at 1075. The entry's own totals and
    // balanced flag are left alone, so a check that trusted those columns would miss the
    // difference.
    ASSERT_EQ(
        runSql(*books, "UPDATE journal_lines SET amountCents = 30 WHERE amountCents = 25 AND direction = 'debit'"), "");
    EXPECT_EQ(books->verifyLedgerBalance().value(), (LedgerBalance{false, 1080, 1075}));
}

TEST(JournalStorage, DeletingIsAlwaysRefused) {
    auto books = memoryBooks();
    auto entry = balancedEntry(5);
    ASSERT_TRUE(books->saveJournalEntry(entry));
    // Tries a stored entry and an id that no entry has: both get the same refusal, so the answer
    // does not reveal or depend on whether the entry exists.
    for (const auto& id : {entry.id, Uuid::random()}) {
        auto refused = books->deleteJournalEntry(id);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().description(),
                  "Immutable ledger violation: Cannot delete journal entry " + id.text() +
                      ". Post a reversing journal entry instead.. Direct updates/deletions are prohibited; use "
                      "reversing entries.");
    }
    EXPECT_EQ(books->entryCount().value(), 1);
}

// Regression: an unreadable stored id used to come back as a fresh random id on every read, so
// links and reports changed from one read to the next.
TEST(JournalStorage, UnreadableStoredIdIsReportedAsDamageNotReplaced) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // Each case spoils a single value and keeps the rest readable, so the error can only come from
    // that value. The line case stores a good entry first, for the bad line to belong to.
    const Case cases[] = {
        {"entry id",
         "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, createdAt) "
         "VALUES ('not-an-id', '2026-01-01 00:00:00.000', 'x', 0, 0, 1, '2026-01-01 00:00:00.000')"},
        {"line id",
         "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, createdAt) "
         "VALUES ('11111111-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', 'x', 1, 1, 1, "
         "'2026-01-01 00:00:00.000');"
         "INSERT INTO journal_lines VALUES ('garbled', '11111111-2222-3333-4444-555555555555', '1010', 'Cash', "
         "'debit', 1)"},
        {"link id",
         "INSERT INTO journal_entries (id, transactionId, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
         "createdAt) VALUES ('11111111-2222-3333-4444-555555555555', 'tx?', '2026-01-01 00:00:00.000', 'x', 0, 0, 1, "
         "'2026-01-01 00:00:00.000')"},
        {"date",
         "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, createdAt) "
         "VALUES ('11111111-2222-3333-4444-555555555555', 'yesterday', 'x', 0, 0, 1, '2026-01-01 00:00:00.000')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto books = memoryBooks();
        ASSERT_EQ(runSql(*books, c.sql), "");
        // One damaged row fails the read of the whole journal, and does so again on the second
        // read.
        for (int read = 0; read < 2; ++read) {
            auto all = books->fetchAllJournalEntries("AUD");
            ASSERT_FALSE(all);
            EXPECT_EQ(all.error().kind, LedgerStorageError::Kind::corruptRow);
        }
        auto one = books->fetchJournalEntry(*Uuid::parse("11111111-2222-3333-4444-555555555555"), "AUD");
        // In the "entry id" case the stored id is 'not-an-id', so a lookup by the fixed id does
        // not meet the damaged row and has no damage to report. The other cases store their entry
        // under the fixed id.
        if (std::string(c.name) != "entry id") {
            EXPECT_FALSE(one);
        }
    }
}

// Lines are normally stored next to their entry's other lines; a file where they are not (edited by
// hand, or written by an older version) must still give every entry all of its lines.
TEST(JournalStorage, LinesStoredApartStillBelongToTheirEntry) {
    auto books = memoryBooks();
    const char* a = "11111111-2222-3333-4444-555555555555";
    const char* b = "66666666-7777-8888-9999-000000000000";
    std::string sql;
    for (const char* id : {a, b})
        sql += std::string(
                   "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, "
                   "isBalanced, createdAt) VALUES ('") +
               id + "', '2026-01-01 00:00:00.000', 'x', 500, 500, 1, '2026-01-01 00:00:00.000');";
    auto line = [](const char* lineId, const char* entryId, const char* direction) {
        return std::string("INSERT INTO journal_lines VALUES ('") + lineId + "', '" + entryId + "', '1010', 'Cash', '" +
               direction + "', 500);";
    };
    // The lines alternate a, b, a, b, so a reader that took neighbouring lines for one entry would
    // mix the two. Each line id starts with A or B after its entry, which is what the check below
    // relies on.
    sql += line("AAAAAAAA-0000-0000-0000-000000000001", a, "debit");
    sql += line("BBBBBBBB-0000-0000-0000-000000000001", b, "debit");
    sql += line("AAAAAAAA-0000-0000-0000-000000000002", a, "credit");
    sql += line("BBBBBBBB-0000-0000-0000-000000000002", b, "credit");
    ASSERT_EQ(runSql(*books, sql), "");

    auto all = books->fetchAllJournalEntries("AUD");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    for (const auto& entry : *all) {
        SCOPED_TRACE(entry.id.text());
        ASSERT_EQ(entry.postings.size(), 2u);
        // Entry a's id starts with 1 and its line ids with A; entry b's starts with 6 and its line
        // ids with B.
        const char prefix = entry.id.text()[0] == '1' ? 'A' : 'B';
        EXPECT_EQ(entry.postings[0].id.text()[0], prefix);
        // Each debit was stored before its credit, so this order also shows that lines keep their
        // storing order within the entry.
        EXPECT_EQ(entry.postings[0].direction, BalanceDirection::debit);
        EXPECT_EQ(entry.postings[1].id.text()[0], prefix);
        EXPECT_EQ(entry.postings[1].direction, BalanceDirection::credit);
    }
}

// Entries and their lines are matched in storing order where they line up, and by entry id
// wherever they do not; either way each entry gets exactly its own lines, in storing order, and
// the entries come newest first.
TEST(JournalStorage, EveryStoringLayoutGivesEachEntryItsOwnLines) {
    const std::string a = "11111111-0000-4000-8000-00000000000A";
    const std::string b = "22222222-0000-4000-8000-00000000000B";
    const std::string c = "33333333-0000-4000-8000-00000000000C";
    // The same id as c except for the case of its last letter. Ids are matched as stored text, so
    // a line naming this one belongs to no entry.
    const std::string lowerC = "33333333-0000-4000-8000-00000000000c";
    const std::string nobody = "44444444-0000-4000-8000-00000000000D";
    // One row to insert, either an entry or a line. The order of rows in a case is the order of
    // storing.
    struct Row {
        bool isEntry;
        std::string id;
        std::string entryId;  // lines only
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> expected;  // newest first: "entry: line line"
    };
    auto entry = [](const std::string& id) { return Row{true, id, ""}; };
    auto line = [](const std::string& id, const std::string& entryId) { return Row{false, id, entryId}; };
    // The line ids differ only in their last digit, and the expected texts name a line by that
    // digit.
    const std::string l1 = "AAAAAAAA-0000-4000-8000-000000000001", l2 = "AAAAAAAA-0000-4000-8000-000000000002",
                      l3 = "AAAAAAAA-0000-4000-8000-000000000003", l4 = "AAAAAAAA-0000-4000-8000-000000000004",
                      l5 = "AAAAAAAA-0000-4000-8000-000000000005", l6 = "AAAAAAAA-0000-4000-8000-000000000006";
    const std::vector<Case> cases{
        {"as written",
         {entry(a), line(l1, a), line(l2, a), entry(b), line(l3, b), line(l4, b), entry(c), line(l5, c), line(l6, c)},
         {c + ": 5 6", b + ": 3 4", a + ": 1 2"}},
        {"an entry without lines in the middle",
         {entry(a), line(l1, a), line(l2, a), entry(b), entry(c), line(l5, c), line(l6, c)},
         {c + ": 5 6", b + ":", a + ": 1 2"}},
        {"lines stored in another order than their entries",
         {entry(a), entry(b), entry(c), line(l5, c), line(l6, c), line(l1, a), line(l2, a), line(l3, b), line(l4, b)},
         {c + ": 5 6", b + ": 3 4", a + ": 1 2"}},
        {"lines of no entry, and a line naming an entry in other letters",
         {entry(a), line(l1, a), line(l2, nobody), entry(b), line(l3, b), entry(c), line(l5, lowerC), line(l6, c)},
         {c + ": 6", b + ": 3", a + ": 1"}},
        {"one entry's lines in two places",
         {entry(a), line(l1, a), entry(b), line(l3, b), line(l2, a), entry(c), line(l5, c)},
         {c + ": 5", b + ": 3", a + ": 1 2"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto books = memoryBooks();
        std::string sql = "PRAGMA foreign_keys = OFF;";  // an edited file need not keep them
        // The lines are all debits of 100 cents under entries whose totals say 0. The read does
        // not compare the two, so the cases can concentrate on which line goes to which entry.
        for (const auto& row : k.rows) {
            if (row.isEntry)
                sql +=
                    "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
                    "createdAt) VALUES ('" +
                    row.id +
                    "', '2026-01-01 00:00:00.000', 'x', 0, 0, 1, "
                    "'2026-01-01 00:00:00.000');";
            else
                sql += "INSERT INTO journal_lines VALUES ('" + row.id + "', '" + row.entryId +
                       "', '1010', 'Cash', 'debit', 100);";
        }
        ASSERT_EQ(runSql(*books, sql), "");
        auto all = books->fetchAllJournalEntries("AUD");
        ASSERT_TRUE(all) << all.error().description();
        std::vector<std::string> got;
        for (const auto& e : *all) {
            std::string text = e.id.text() + ":";
            // The text of an id has 36 characters, so position 35 is its last one: line l5 shows
            // as "5".
            for (const auto& p : e.postings) text += " " + p.id.text().substr(35);
            got.push_back(text);
        }
        // Comparing whole texts checks the order of entries, the order of lines, and that no line
        // is lost or given twice.
        EXPECT_EQ(got, k.expected);
    }
}

}  // namespace
}  // namespace vorstel
