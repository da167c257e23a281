// The opening's walk of the records against the journal on books large enough that it is shared
// across threads: what a crash left in any part of the list, and a record that contradicts its
// entry in any part, is found there as it is on small books.
#include "StoreFixture.h"
#include "store/transactions/JournalRepair.h"

#include "model/AccountingLedger.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

constexpr int kManyTransactions = 40'000;

class JournalRepairAtScaleTest : public StoreFixture {
protected:
    // Transactions newest first, each with its own entry, in the journal in the same order.
    void layOutBooks() {
        const Date start = clock->now().addingSeconds(-kManyTransactions * 600.0);
        for (int i = kManyTransactions - 1; i >= 0; --i) {
            Transaction t;
            t.id = Uuid::random();
            t.title = "Supplies " + std::to_string(i);
            t.category = "Supplies";
            t.type = i % 5 == 0 ? TransactionType::income : TransactionType::expense;
            t.amount = 10 + i % 977 + 0.25;
            t.date = start.addingSeconds(i * 600.0);
            t.currencyCode = "AUD";
            const JournalEntry entry = AccountingLedger::makeTransactionJournalEntry(
                t.id, t.title.str(), t.amount, t.type, t.category.str(), t.date, 0, true, "AUD", std::nullopt);
            t.journalEntryId = entry.id;
            transactions.push_back(t);
            journal.push_back(entry);
        }
    }

    void open(std::vector<Transaction> state) {
        store = makeStore(false);
        StoreTestAccess access(*store);
        access.setTransactions(std::move(state));
        access.setJournalEntries(journal);
    }

    // The state without the transactions at `places` (newest-first places).
    std::vector<Transaction> without(const std::set<std::size_t>& places) const {
        std::vector<Transaction> kept;
        for (std::size_t i = 0; i < transactions.size(); ++i)
            if (!places.contains(i)) kept.push_back(transactions[i]);
        return kept;
    }

    std::vector<Transaction> transactions;
    std::vector<JournalEntry> journal;
    std::unique_ptr<AccountingStore> store;
};

TEST_F(JournalRepairAtScaleTest, BooksInAgreementNeedNothing) {
    layOutBooks();
    open(transactions);
    const JournalRepair repair = journalRepair(*store);
    EXPECT_TRUE(repair.contradicting.empty());
    EXPECT_TRUE(repair.change.empty());
}

TEST_F(JournalRepairAtScaleTest, TransactionsTheStateNeverSawAreRestoredFromEveryPart) {
    layOutBooks();
    // The first, the last and some between: each part of the walk holds one of them.
    const std::set<std::size_t> lost{0, 7'777, 19'999, 20'000, 33'333, kManyTransactions - 1};
    open(without(lost));
    const JournalRepair repair = journalRepair(*store);
    ASSERT_TRUE(repair.contradicting.empty());
    std::set<Uuid> restored;
    for (const Transaction& t : repair.change.transactions.putFirst) {
        restored.insert(t.id);
        const auto original =
            std::find_if(transactions.begin(), transactions.end(), [&](const Transaction& o) { return o.id == t.id; });
        ASSERT_NE(original, transactions.end());
        EXPECT_EQ(t.amount, original->amount) << t.title;
        EXPECT_EQ(t.title, original->title);
        EXPECT_EQ(t.journalEntryId, original->journalEntryId);
    }
    std::set<Uuid> expected;
    for (std::size_t place : lost) expected.insert(transactions[place].id);
    EXPECT_EQ(restored, expected);
    EXPECT_TRUE(repair.change.journal.empty()) << "nothing is reversed when every entry can be read back";
}

// A second entry posting for an old transaction (an edit appended, never saved, whose own entry
// was never reversed) lies at the journal's newest end, far from the transaction's own entry: the
// two meet in one group and the left-over one is reversed.
TEST_F(JournalRepairAtScaleTest, LeftOverEntriesFarFromTheirTransactionsOwnAreReversed) {
    layOutBooks();
    std::set<Uuid> leftOver;
    for (std::size_t place : {std::size_t{kManyTransactions - 1}, std::size_t{25'000}}) {
        const Transaction& t = transactions[place];
        JournalEntry again = AccountingLedger::makeTransactionJournalEntry(
            t.id, t.title.str(), t.amount + 5, t.type, t.category.str(), clock->now(), 0, true, "AUD", std::nullopt);
        leftOver.insert(again.id);
        journal.insert(journal.begin(), again);
    }
    open(transactions);
    const JournalRepair repair = journalRepair(*store);
    ASSERT_TRUE(repair.contradicting.empty());
    std::set<Uuid> reversed;
    for (const JournalEntry& reversal : repair.change.journal) {
        ASSERT_TRUE(reversal.reversesEntryId);
        reversed.insert(*reversal.reversesEntryId);
    }
    EXPECT_EQ(reversed, leftOver);
    EXPECT_TRUE(repair.change.transactions.putFirst.empty());
    EXPECT_TRUE(repair.change.transactions.replaced.empty()) << "each transaction keeps its own entry";
}

TEST_F(JournalRepairAtScaleTest, RecordsThatContradictTheirEntriesAreFoundInEveryPart) {
    layOutBooks();
    std::vector<Transaction> state = transactions;
    std::set<Uuid> altered;
    for (std::size_t place : {std::size_t{3}, std::size_t{21'001}, std::size_t{kManyTransactions - 2}}) {
        state[place].amount += 1;
        altered.insert(state[place].id);
    }
    open(state);
    const JournalRepair repair = journalRepair(*store);
    EXPECT_EQ(std::set<Uuid>(repair.contradicting.begin(), repair.contradicting.end()), altered);
    EXPECT_TRUE(repair.change.empty()) << "nothing is put right over records that contradict the journal";
}

// Whether a record's own entry is the only one posting for it or not, and whether it is deleted
// or says otherwise than the entry: each contradicting record is named once, in id order.
TEST_F(JournalRepairAtScaleTest, ContradictingRecordsAreNamedOnceInIdOrder) {
    layOutBooks();
    std::vector<Transaction> state = transactions;
    std::set<Uuid> altered;
    for (std::size_t place : {std::size_t{7}, std::size_t{19'500}, std::size_t{kManyTransactions - 5}}) {
        state[place].amount += 1;  // its own entry is the only one posting for it
        altered.insert(state[place].id);
    }
    state[30'000].isDeleted = true;  // deleted while its own entry still counts
    altered.insert(state[30'000].id);
    // Its own entry and a second one posting for it (the later place first: inserting moves the
    // rest), and it still says otherwise than its own entry.
    for (std::size_t place : {std::size_t{25'000}, std::size_t{11}}) {
        JournalEntry second = journal[place];
        second.id = Uuid::random();
        journal.insert(journal.begin() + static_cast<std::ptrdiff_t>(place), second);
        state[place].amount += 2;
        altered.insert(state[place].id);
    }
    open(state);
    const JournalRepair repair = journalRepair(*store);
    EXPECT_EQ(repair.contradicting, std::vector<Uuid>(altered.begin(), altered.end()));
    EXPECT_TRUE(repair.change.empty());
}

}  // namespace
}  // namespace vorstel::testing
