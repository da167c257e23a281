// The Journals tab's rows: every entry newest first, equal dates in journal order, the newest 300
// with a line saying how many are left out, the reversal flag, total debits in the book's sign.
#include "books/JournalsPageModel.h"
#include "store/receivables/ReceivablesOperations.h"

#include "BooksFixture.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

using JournalsPageModelTest = BooksFixture;

QStringList memos(const JournalsPageModel& model) {
    QStringList out;
    for (int i = 0; i < model.count(); ++i) out << model.value(i, "memo").toString();
    return out;
}

TEST_F(JournalsPageModelTest, NoEntriesNoRows) {
    JournalsPageModel model(services);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.notice(), "");
}

TEST_F(JournalsPageModelTest, NewestFirstWithEqualDatesInJournalOrder) {
    // The journal keeps the newest posting first; the dates do not follow it.
    setJournal({journalOn(sydney(3), "Same day A", 10), journalOn(sydney(10), "Latest", 20),
                journalOn(sydney(3), "Same day B", 1000.5), journalOn(sydney(1), "Oldest", 40, true)});
    JournalsPageModel model(services);
    EXPECT_EQ(memos(model), (QStringList{"Latest", "Same day A", "Same day B", "Oldest"}));
    EXPECT_EQ(model.value(0, "date").toString(), "10 Dec 2025");
    EXPECT_EQ(model.value(0, "amount").toString(), "$20.00");
    EXPECT_FALSE(model.value(0, "reversal").toBool());
    EXPECT_TRUE(model.value(3, "reversal").toBool());
    EXPECT_EQ(model.value(2, "amount").toString(), "$1,000.50");
    EXPECT_EQ(model.widestAmount(), "$1,000.50");
}

TEST_F(JournalsPageModelTest, KeepsTheNewest300AndSaysHowManyAreLeftOut) {
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 301; ++i)
        entries.push_back(journalOn(sydney(1, 9, 12).addingSeconds(60.0 * i), "Entry " + std::to_string(i), 1 + i));
    setJournal(entries);
    JournalsPageModel model(services);
    ASSERT_EQ(model.count(), 300);
    EXPECT_EQ(model.value(0, "memo").toString(), "Entry 300");
    EXPECT_EQ(model.value(299, "memo").toString(), "Entry 1");
    EXPECT_FALSE(memos(model).contains("Entry 0"));
    EXPECT_EQ(model.notice(), "Showing the newest 300 of 301 entries.");

    // Exactly 300 leave nothing out.
    entries.erase(entries.begin());
    setJournal(entries);
    EXPECT_EQ(model.count(), 300);
    EXPECT_EQ(model.notice(), "");
}

// A journal posted with a date older than the 300 listed is not silently lost: the line under
// the rows counts it.
TEST_F(JournalsPageModelTest, AnOlderJournalPostedPastTheLimitIsCounted) {
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 300; ++i) entries.push_back(journalOn(sydney(10), "Entry", 5));
    setJournal(entries);
    JournalsPageModel model(services);
    EXPECT_EQ(model.notice(), "");
    const auto posted = ReceivablesOperations(store()).postManualJournal(sydney(1, 9, 6), "Old adjustment",
                                                                         {{"1010", 25, 0}, {"3010", 0, 25}});
    ASSERT_TRUE(posted.ok());
    processEvents();
    EXPECT_EQ(model.totalCount(), 301);
    EXPECT_FALSE(memos(model).contains("Old adjustment"));
    EXPECT_EQ(model.notice(), "Showing the newest 300 of 301 entries.");
}

TEST_F(JournalsPageModelTest, SortsOncePerChangeOfTheJournalOnly) {
    setJournal({journalOn(sydney(3), "One", 10)});
    JournalsPageModel model(services);
    const int before = model.sorts();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Acme retainer", 120, TransactionType::income, "Client", sydney(10))));
    processEvents();
    EXPECT_EQ(model.sorts(), before + 1);  // the transaction and its entry: one burst, one sort
    EXPECT_EQ(model.count(), 2);
    setCountry("Australia");  // a change elsewhere does not sort again
    EXPECT_EQ(model.sorts(), before + 1);
}

TEST_F(JournalsPageModelTest, AmountsFollowTheBooksSign) {
    setJournal({journalOn(sydney(3), "Rent", 1250.5)});
    JournalsPageModel model(services);
    EXPECT_EQ(model.value(0, "amount").toString(), "$1,250.50");
    setCountry("United Kingdom");
    EXPECT_EQ(model.value(0, "amount").toString(), "£1,250.50");
    EXPECT_EQ(model.widestAmount(), "£1,250.50");
}

}  // namespace
}  // namespace vorstel::testing
