#include "capture/LearnedCategorySuggester.h"

#include "StatementTestSupport.h"
#include "capture/BankStatementParser.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/SettingsWriteBehind.h"
#include "store/StoreFixture.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// The learning memory over the store fixture's settings, with nothing learnt: suggestions come from
// the books' earlier entries, so they show which books the suggester read.
class LearnedCategorySuggesterTest : public StoreFixture {
protected:
    LearnedCategorySuggesterTest() : store(makeStore(false)) {}

    Transaction recordedEntry(std::string title, std::string category) {
        Transaction t = expense(std::move(title), 12, clock->now());
        t.category = std::move(category);
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
        return t;
    }

    std::unique_ptr<AccountingStore> store;
    SettingsWriteBehind writer{settings, mainQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings noEmbeddings;
    NeuralVectorMemoryEngine merchants{{*clock, writer, noEmbeddings}};
    LearningMemoryEngine memory{{*clock, writer, merchants}};
    LearnedCategorySuggester suggester{memory};
};

// A statement asks once a row against the same books: the earlier entries are prepared once for
// the whole statement, not once a row.
TEST_F(LearnedCategorySuggesterTest, AStatementPreparesTheBooksOnce) {
    recordedEntry("Quillmoor Lantern", "Meals");
    recordedEntry("Brackenfold Depot", "Vehicle");
    BankStatementParser parser(suggester, Calendar::utc(), "en_AU");
    const auto rows = parser.parseCSV(
        "Date,Description,Amount\n"
        "02/05/2026,QUILLMOOR LANTERN SYDNEY,-4.50\n"
        "03/05/2026,BRACKENFOLD DEPOT 0042,-61.00\n"
        "04/05/2026,QUILLMOOR LANTERN SYDNEY,-5.00\n"
        "05/05/2026,Zorvex Nandel,-9.00\n",
        store->activeTransactions());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].category, "Meals");
    EXPECT_EQ(rows[1].category, "Vehicle");
    EXPECT_EQ(rows[2].category, "Meals");
    EXPECT_EQ(rows[3].category, "Other");
    EXPECT_EQ(suggester.historiesPrepared(), 1u);
}

// Between statements the books may change: the next question reads them as they are now, while
// questions about unchanged books keep using what was prepared.
TEST_F(LearnedCategorySuggesterTest, ChangedBooksArePreparedAgain) {
    const Transaction lantern = recordedEntry("Quillmoor Lantern", "Meals");
    const auto ask = [&] {
        return suggester
            .suggestCategory("QUILLMOOR LANTERN SYDNEY", TransactionType::expense, store->activeTransactions())
            .category;
    };
    EXPECT_EQ(ask(), "Meals");
    EXPECT_EQ(ask(), "Meals");
    EXPECT_EQ(suggester.historiesPrepared(), 1u);

    Transaction edited = lantern;
    edited.category = "Office";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited).ok());
    EXPECT_EQ(ask(), "Office") << "an edit is seen";
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(lantern.id).ok());
    EXPECT_EQ(ask(), "Other") << "a deletion is seen";
    recordedEntry("Quillmoor Lantern", "Travel");
    EXPECT_EQ(ask(), "Travel") << "an addition is seen";
    EXPECT_EQ(suggester.historiesPrepared(), 4u);

    // Other books, even with the same records, are other books.
    const NewestFirstView<Transaction> copy(store->activeTransactions().toVector());
    EXPECT_EQ(suggester.suggestCategory("QUILLMOOR LANTERN", TransactionType::expense, copy).category, "Travel");
    EXPECT_EQ(suggester.historiesPrepared(), 5u);
}

}  // namespace
}  // namespace vorstel::testing
