#include "model/ForeignCurrencyEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

Transaction transactionIn(std::string currency) {
    Transaction transaction;
    transaction.id = Uuid::random();
    transaction.title = "Sale";
    transaction.amount = 10;
    transaction.type = TransactionType::income;
    transaction.category = "Sales";
    transaction.date = Date::fromReferenceSeconds(1000);
    transaction.currencyCode = std::move(currency);
    return transaction;
}

JournalEntry entryFor(const Transaction& transaction) {
    return JournalEntry(Uuid::random(), transaction.id, std::nullopt, transaction.date, transaction.title.str(),
                        {JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::debit, 10, "AUD"),
                         JournalPosting(Uuid::random(), "4010", "Sales", BalanceDirection::credit, 10, "AUD")},
                        std::nullopt, false);
}

// A long list is looked through in parts at once: the foreign transactions are found wherever
// they lie (the oldest, the newest, on either side of where parts meet), each entry booking one is
// kept apart, and of two transactions with one id the newer gives the currency.
TEST(ForeignCurrencyEntries, ALongListLookedThroughInPartsFindsEveryForeignTransaction) {
    constexpr std::size_t kTransactions = 80'000;  // past the length looked through in parts
    const std::vector<std::size_t> foreignAt{0, 9'999, 10'000, 39'999, 40'000, 40'001, kTransactions - 1};
    std::vector<Transaction> oldestFirst;
    oldestFirst.reserve(kTransactions);
    for (std::size_t i = 0; i < kTransactions; ++i) oldestFirst.push_back(transactionIn(i % 2 ? "AUD" : ""));
    for (const std::size_t at : foreignAt) oldestFirst[at].currencyCode = "USD";
    // Kept twice, each time in another currency than the books'.
    oldestFirst[5].currencyCode = "GBP";
    oldestFirst[kTransactions - 2].id = oldestFirst[5].id;
    oldestFirst[kTransactions - 2].currencyCode = "EUR";
    std::vector<JournalEntry> journal;
    for (std::size_t i = 0; i < kTransactions; i += 500) journal.push_back(entryFor(oldestFirst[i]));
    for (const std::size_t at : foreignAt) journal.push_back(entryFor(oldestFirst[at]));
    journal.push_back(entryFor(oldestFirst[5]));

    const auto transactions = NewestFirst<Transaction>::fromOldestFirst(oldestFirst);
    const auto entries = NewestFirst<JournalEntry>::fromOldestFirst(journal);
    const ForeignCurrencyEntries foreign = ForeignCurrencyEntries::of(transactions, entries, "AUD");

    EXPECT_EQ(foreign.transactions().size(), foreignAt.size() + 1);
    for (const std::size_t at : foreignAt) {
        ASSERT_TRUE(foreign.transactions().contains(oldestFirst[at].id)) << at;
        EXPECT_EQ(foreign.transactions().at(oldestFirst[at].id), "USD") << at;
    }
    ASSERT_TRUE(foreign.transactions().contains(oldestFirst[5].id));
    EXPECT_EQ(foreign.transactions().at(oldestFirst[5].id), "EUR") << "the newer of the two gives the currency";

    // Those of 0, 10,000 and 40,000 book twice (they are also among every 500th), the rest once.
    std::size_t booking = 0;
    for (std::uint32_t stored = 0; stored < entries.size(); ++stored) {
        const bool books = foreign.transactions().contains(*entries.stored(stored).transactionId);
        EXPECT_EQ(foreign.contains(stored), books) << stored;
        booking += books ? 1 : 0;
    }
    EXPECT_EQ(booking, foreignAt.size() + 1 + 3);
    EXPECT_EQ(foreign.entries().size(), booking);
    ASSERT_NE(foreign.totals().find("4010"), nullptr);
    EXPECT_EQ(foreign.totals().find("4010")->creditCents, static_cast<std::int64_t>(booking) * 1000);

    const auto inTheBooksCurrency =
        NewestFirst<Transaction>::fromOldestFirst(std::vector<Transaction>(kTransactions / 2, transactionIn("USD")));
    EXPECT_TRUE(ForeignCurrencyEntries::of(inTheBooksCurrency, entries, "USD").empty());
}

}  // namespace
}  // namespace vorstel
