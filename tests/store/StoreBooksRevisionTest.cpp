#include "store/StoreFixture.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using BooksRevisionTest = StoreFixture;

Transaction sale(double amount) {
    Transaction t;
    t.id = Uuid::random();
    t.title = "Sale";
    t.amount = amount;
    t.type = TransactionType::income;
    t.category = "Sales";
    t.date = Date::fromReferenceSeconds(799'900'000);
    return t;
}

TEST_F(BooksRevisionTest, EveryChangeMovesItAndOpeningTheBooksDoesNot) {
    auto store = makeStore();
    const auto opened = store->booksRevision();

    Transaction t = sale(100);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
    const auto added = store->booksRevision();
    EXPECT_GT(added, opened);

    t.amount = 150;  // the count of transactions stays as it was
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(t).ok());
    const auto edited = store->booksRevision();
    EXPECT_GT(edited, added);

    // Sync state is no change of the books.
    StoreTestAccess{*store}.setIsSyncing(true);
    EXPECT_EQ(store->booksRevision(), edited);

    // A restart reads the books again without moving it; a later read (a restore) moves it.
    finishSaves();
    store.reset();
    store = makeStore();
    EXPECT_EQ(store->booksRevision(), edited);
    EXPECT_EQ(settings.integerValue(AccountingStore::kBooksRevisionKey), std::optional<std::int64_t>(edited));
    store->loadData();
    EXPECT_EQ(store->booksRevision(), edited + 1);
}

}  // namespace
}  // namespace vorstel::testing
