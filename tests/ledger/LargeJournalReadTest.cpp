// A journal of file books large enough to be read in ranges on several connections must read back
// as the very books the reader connection alone gives (in-memory books read that way): the same
// entries, postings and newest-first order, and for a file that is damaged or laid out otherwise
// the same entries or the same error.

#include "ledger/AccountingDatabase.h"
#include "model/AccountingLedger.h"

#include "LedgerFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using vorstel::testing::balancedEntry;
using vorstel::testing::makeEntry;
using vorstel::testing::memoryBooks;
using vorstel::testing::posting;
using vorstel::testing::runSql;
constexpr auto kDebit = BalanceDirection::debit;
constexpr auto kCredit = BalanceDirection::credit;

// Enough entries for several ranges; dates repeat and run out of storing order.
constexpr int kEntries = 12'400;

Date dayOf(int i) { return Date::fromUnixSeconds(1'770'000'000.0 + (i * 7919 % 997) * 86'400.0 + 0.25); }

// In storing order, every seventh entry one of the awkward kinds, so some sit at every range's edge.
std::vector<JournalEntry> sampleJournal() {
    std::vector<JournalEntry> journal;
    journal.reserve(kEntries + kEntries / 7 * 2);
    for (int i = 1; journal.size() < kEntries; ++i) {
        const Date date = dayOf(i);
        if (i % 7 != 0) {
            journal.push_back(balancedEntry(10 + i % 300, date, "Rent " + std::to_string(i)));
            continue;
        }
        switch (i / 7 % 4) {
            case 0:  // a reversal of the entry before it
                journal.push_back(AccountingLedger::makeReversingJournalEntry(journal.back(), std::nullopt, date));
                break;
            case 1: {  // a transaction's entry replaced: the old one reversed, a new one for the same transaction
                const Uuid transaction = Uuid::random();
                JournalEntry old(Uuid::random(), transaction, std::nullopt, date, "Expense: Paper (Office Supplies)",
                                 {posting(kDebit, 20, "6100", "Office Supplies Expense"), posting(kCredit, 20)},
                                 std::nullopt, false);
                JournalEntry reversal = AccountingLedger::makeReversingJournalEntry(old, std::nullopt, date);
                JournalEntry replacement(Uuid::random(), transaction, std::nullopt, date,
                                         "Expense: Paper (Office Supplies)",
                                         {posting(kDebit, 25, "6100", "Office Supplies Expense"), posting(kCredit, 25)},
                                         std::nullopt, false);
                journal.push_back(std::move(old));
                journal.push_back(std::move(reversal));
                journal.push_back(std::move(replacement));
                break;
            }
            case 2:  // three lines, tied to an invoice, with long account names
                journal.push_back(JournalEntry(Uuid::random(), std::nullopt, Uuid::random(), date,
                                               "Invoice INV-" + std::to_string(i),
                                               {posting(kDebit, 110, "1200", "Accounts Receivable (trade debtors)"),
                                                posting(kCredit, 100, "4000", "Client Services Revenue"),
                                                posting(kCredit, 10, "2200", "GST / Tax Payable to the authority")},
                                               std::nullopt, false));
                break;
            default:  // quotes, backslashes and text that is not ASCII
                journal.push_back(balancedEntry(
                    3.05, date, "Caf\u00e9 \"Zo\u00eb\" \\ \u00bd price \u2713 \u65e5\u672c 'n' \xF0\x9F\x93\x8E"));
        }
    }
    journal.resize(kEntries);
    return journal;
}

// The journal as stored once, shared by the tests (written through the ledger, as the application writes).
class LargeJournalRead : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        journal_ = new std::vector<JournalEntry>(sampleJournal());
        folder_ = new vorstel::testing::TempFolder("vorstel-large-journal");
        auto books = openFileBooks(master());
        ASSERT_TRUE(books->saveJournalEntries(*journal_));
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete journal_;
    }

    static std::filesystem::path master() { return folder_->path() / "master.sqlite"; }
    static std::shared_ptr<AccountingDatabase> openFileBooks(const std::filesystem::path& file) {
        auto books = AccountingDatabase::openFile(file, vorstel::testing::fakeClock());
        books->setLedgerKey([] { return std::optional<LedgerKey>(); });
        return books;
    }
    // A copy of the stored books as a file, and the same journal in memory, each with `sql` run after.
    std::pair<std::shared_ptr<AccountingDatabase>, std::shared_ptr<AccountingDatabase>> twoBooks(
        const std::string& sql = "") {
        const auto file = folder_->path() / ("copy-" + std::to_string(copies_++) + ".sqlite");
        std::filesystem::copy_file(master(), file);
        auto fileBooks = openFileBooks(file);
        auto memory = memoryBooks();
        EXPECT_TRUE(memory->saveJournalEntries(*journal_));
        if (!sql.empty()) {
            EXPECT_EQ(runSql(*fileBooks, sql), "");
            EXPECT_EQ(runSql(*memory, sql), "");
        }
        return {fileBooks, memory};
    }

    static inline std::vector<JournalEntry>* journal_ = nullptr;
    static inline vorstel::testing::TempFolder* folder_ = nullptr;
    static inline int copies_ = 0;
};

TEST_F(LargeJournalRead, GivesTheSameBooksAsTheReaderConnectionAlone) {
    auto [file, memory] = twoBooks();
    for (const char* currency : {"AUD", "GBP"}) {
        SCOPED_TRACE(currency);
        auto fromFile = file->fetchAllJournalEntries(currency);
        auto fromMemory = memory->fetchAllJournalEntries(currency);
        ASSERT_TRUE(fromFile);
        ASSERT_TRUE(fromMemory);
        ASSERT_EQ(fromFile->size(), static_cast<std::size_t>(kEntries));
        EXPECT_TRUE(*fromFile == *fromMemory);

        // Newest first by date; entries of one date newest stored first. Each as it was written,
        // its postings in the books' currency.
        std::vector<std::size_t> order(journal_->size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if ((*journal_)[a].date != (*journal_)[b].date) return (*journal_)[a].date > (*journal_)[b].date;
            return a > b;
        });
        std::size_t mismatches = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            JournalEntry expected = (*journal_)[order[k]];
            for (auto& p : expected.postings) p.setTexts(p.accountId(), p.accountName(), currency);
            if ((*fromFile)[k] != expected && mismatches++ < 3)
                ADD_FAILURE() << "entry " << k << " is " << (*fromFile)[k].id.text() << ", expected "
                              << expected.id.text();
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST_F(LargeJournalRead, DamagedOrRearrangedRowsReadAsTheReaderConnectionReadsThem) {
    const std::string middle = (*journal_)[kEntries / 2].id.text();
    const std::string entry =
        "INSERT INTO journal_entries (id, date, memo, totalDebitsCents, totalCreditsCents, "
        "isBalanced, createdAt) VALUES ";
    const std::string line = "INSERT INTO journal_lines VALUES ";
    struct Case {
        const char* name;
        std::string sql;
        bool damaged;
    };
    const Case cases[] = {
        {"a line with an unreadable id",
         entry +
             "('11111111-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', 'x', 1, 1, 1, "
             "'2026-01-01 00:00:00.000');" +
             line + "('garbled', '11111111-2222-3333-4444-555555555555', '1010', 'Cash', 'debit', 1)",
         true},
        {"an unreadable date",
         entry + "('11111111-2222-3333-4444-555555555555', 'yesterday', 'x', 0, 0, 1, '2026-01-01 00:00:00.000')",
         true},
        {"an unreadable creation time",
         entry + "('11111111-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', 'x', 0, 0, 1, 'soon')", true},
        {"a line stored apart from its entry's others",
         line + "('AAAAAAAA-0000-0000-0000-000000000001', '" + middle + "', '1010', 'Cash', 'debit', 500)", false},
        {"an entry without lines",
         entry + "('11111111-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', 'x', 0, 0, 1, "
                 "'2026-01-01 00:00:00.000')",
         false},
        // Rowids with a gap: the ranges' list is made at the span of rowids, and again at the count.
        {"an entry stored after a gap in the rowids",
         "INSERT INTO journal_entries (rowid, id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
         "createdAt) SELECT max(rowid) + 3000, '11111111-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', "
         "'x', 7, 7, 1, '2026-01-01 00:00:00.000' FROM journal_entries;" +
             line +
             "('AAAAAAAA-0000-0000-0000-000000000003', '11111111-2222-3333-4444-555555555555', '1010', "
             "'Cash', 'debit', 7)",
         false},
        // A span of rowids no file of this size could hold is never made into a list.
        {"an entry stored at a rowid far past the others",
         "INSERT INTO journal_entries (rowid, id, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, "
         "createdAt) VALUES (4000000000000000000, '11111111-2222-3333-4444-555555555555', "
         "'2026-01-01 00:00:00.000', 'x', 7, 7, 1, '2026-01-01 00:00:00.000');" +
             line +
             "('AAAAAAAA-0000-0000-0000-000000000003', '11111111-2222-3333-4444-555555555555', '1010', "
             "'Cash', 'debit', 7)",
         false},
        {"an entry id in lower case",
         entry +
             "('abcdef00-2222-3333-4444-555555555555', '2026-01-01 00:00:00.000', 'x', 5, 5, 1, "
             "'2026-01-01 00:00:00.000');" +
             line +
             "('AAAAAAAA-0000-0000-0000-000000000002', 'abcdef00-2222-3333-4444-555555555555', '1010', "
             "'Cash', 'debit', 5)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [file, memory] = twoBooks(c.sql);
        auto fromFile = file->fetchAllJournalEntries("AUD");
        auto fromMemory = memory->fetchAllJournalEntries("AUD");
        ASSERT_EQ(fromFile.ok(), fromMemory.ok());
        EXPECT_EQ(!fromFile.ok(), c.damaged);
        if (!fromFile) {
            EXPECT_EQ(fromFile.error(), fromMemory.error());
            EXPECT_EQ(fromFile.error().kind, LedgerStorageError::Kind::corruptRow);
        } else {
            EXPECT_EQ(fromFile->size(), static_cast<std::size_t>(kEntries) + 1 - (c.sql.starts_with(line) ? 1 : 0));
            EXPECT_TRUE(*fromFile == *fromMemory);
        }
    }
}

TEST_F(LargeJournalRead, EmptyFileBooksReadEmpty) {
    vorstel::testing::TempFolder folder("vorstel-empty-journal");
    auto books = openFileBooks(folder.path() / "empty.sqlite");
    auto all = books->fetchAllJournalEntries("AUD");
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->empty());
}

}  // namespace
}  // namespace vorstel
