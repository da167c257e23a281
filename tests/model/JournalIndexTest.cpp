#include "model/JournalIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

const auto debit = BalanceDirection::debit;
const auto credit = BalanceDirection::credit;

Date day(int n) { return Date::fromReferenceSeconds(800'000'000 + n * 86'400.0); }

JournalPosting posting(std::string account, BalanceDirection direction, double amount) {
    return JournalPosting(Uuid::random(), account, "Account " + account, direction, amount, "AUD");
}

JournalEntry entryOn(Date date, std::vector<JournalPosting> postings, std::optional<Uuid> reverses = std::nullopt) {
    return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, date, "Memo", std::move(postings), reverses,
                        reverses.has_value());
}

JournalEntry sale(Date date, double amount) {
    return entryOn(date, {posting("1010", debit, amount), posting("4010", credit, amount)});
}

void expectSameIndex(const JournalIndex& a, const JournalIndex& b) {
    EXPECT_EQ(a.effectiveDates, b.effectiveDates);
    EXPECT_EQ(a.entryDates, b.entryDates);
    for (const char* id : {"1010", "3010", "4010", "6010"}) {
        const auto* x = a.postingsByAccount.find(id);
        const auto* y = b.postingsByAccount.find(id);
        ASSERT_EQ(x == nullptr, y == nullptr) << id;
        if (x != nullptr) {
            EXPECT_EQ(*x, *y) << id;
        }
    }
}

TEST(JournalIndex, ExtendingEntryByEntryGivesTheIndexBuiltAtOnce) {
    const JournalEntry first = sale(day(1), 10);
    const JournalEntry owner = entryOn(day(2), {posting("1010", debit, 500), posting("3010", credit, 500)});
    const JournalEntry rent =
        entryOn(day(3), {posting("6010", debit, 40), posting("6010", debit, 2.5), posting("1010", credit, 42.5)});
    const JournalEntry undo = entryOn(day(9), {posting("4010", debit, 10), posting("1010", credit, 10)}, first.id);
    JournalEntry repeated = sale(day(12), 7);
    repeated.id = rent.id;  // an id seen before, which no reversal names

    NewestFirst<JournalEntry> journal;
    JournalIndex grown = JournalIndex::build(journal);
    for (const auto& entry : {first, owner, rent, undo, repeated}) {
        journal.addNewest(entry);
        ASSERT_TRUE(grown.extend(journal));
    }
    expectSameIndex(grown, JournalIndex::build(journal));

    EXPECT_EQ(grown.effectiveDates.at(undo.id), day(1)) << "a reversal counts on the day of what it reverses";
    EXPECT_EQ(grown.effectiveDates.at(rent.id), day(12)) << "a repeated id: the newest entry's day";
    // The owner's money makes its entry financing; the rent is operating.
    const auto& cash = *grown.postingsByAccount.find("1010");
    EXPECT_TRUE(cash[1].financing);
    EXPECT_FALSE(cash[2].financing);
    EXPECT_EQ(cash[2].cents, 4250);
    EXPECT_TRUE(cash[2].credit);
}

TEST(JournalIndex, AnEntryArrivingAfterTheReversalThatNamesItCallsForARebuild) {
    const JournalEntry original = sale(day(1), 10);
    const JournalEntry undo = entryOn(day(9), {posting("4010", debit, 10), posting("1010", credit, 10)}, original.id);
    NewestFirst<JournalEntry> journal;
    journal.addNewest(undo);
    JournalIndex index = JournalIndex::build(journal);
    EXPECT_EQ(index.effectiveDates.at(undo.id), day(9)) << "nothing to reverse yet: its own day";

    journal.addNewest(original);
    EXPECT_FALSE(index.extend(journal));
    EXPECT_EQ(JournalIndex::build(journal).effectiveDates.at(undo.id), day(1));
}

TEST(JournalIndex, AnAccountsRecordsReadNewestEntryFirstInPostingOrder) {
    const JournalEntry older =
        entryOn(day(1), {posting("6010", debit, 1), posting("6010", debit, 2), posting("1010", credit, 3)});
    const JournalEntry newer =
        entryOn(day(2), {posting("6010", debit, 4), posting("6010", debit, 5), posting("1010", credit, 9)});
    NewestFirst<JournalEntry> journal;
    journal.addNewest(older);
    journal.addNewest(newer);
    const JournalIndex index = JournalIndex::build(journal);
    std::vector<std::int64_t> cents;
    forEachNewestFirst(*index.postingsByAccount.find("6010"),
                       [&](const IndexedPosting& p) { cents.push_back(p.cents); });
    EXPECT_EQ(cents, (std::vector<std::int64_t>{400, 500, 100, 200}));
}

}  // namespace
}  // namespace vorstel
