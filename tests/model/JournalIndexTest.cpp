/*
 * Checks the index kept over a journal, which holds effective dates by entry id and postings by
 * account, grouped into stretches of time for quick balances. The recurring method is to compare
 * two ways to one answer: an index extended entry by entry against one built at once, and balances
 * summed by stretch against a plain walk over the records. A reversal counts on the day of the
 * entry it reverses, which shapes most of the expected values. Entries are added oldest first, and
 * extend() must follow each addition unless the index is rebuilt.
 */
#include "model/JournalIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

const auto kDebit = BalanceDirection::debit;
const auto kCredit = BalanceDirection::credit;

// Days are exact steps of 86,400 seconds from a fixed moment, so the tests depend on neither the
// clock nor a time zone.
Date day(int n) { return Date::fromReferenceSeconds(800'000'000 + n * 86'400.0); }

JournalPosting posting(std::string account, BalanceDirection direction, double amount) {
    return JournalPosting(Uuid::random(), account, "Account " + account, direction, amount, "AUD");
}

// The reversal flag follows from whether a reversed id is given, so the two cannot disagree.
JournalEntry entryOn(Date date, std::vector<JournalPosting> postings, std::optional<Uuid> reverses = std::nullopt) {
    return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, date, "Memo", std::move(postings), reverses,
                        reverses.has_value());
}

// The 1010 line comes first, so postings[0] of a sale is its cash side.
JournalEntry sale(Date date, double amount) {
    return entryOn(date, {posting("1010", kDebit, amount), posting("4010", kCredit, amount)});
}

void expectSameIndex(const JournalIndex& a, const JournalIndex& b) {
    EXPECT_EQ(a.effectiveDates, b.effectiveDates);
    EXPECT_EQ(a.entryDates, b.entryDates);
    // Covers the accounts used by the test that calls this; an account with another id would go
    // uncompared until it is added here.
    for (const char* id : {"1010", "3010", "4010", "6010"}) {
        const auto* x = a.postingsByAccount.find(id);
        const auto* y = b.postingsByAccount.find(id);
        ASSERT_EQ(x == nullptr, y == nullptr) << id;
        if (x != nullptr) {
            EXPECT_EQ(*x, *y) << id;
            // The account number is looked up in each index separately, so the comparison does not
            // require both to have numbered the accounts alike.
            EXPECT_EQ(a.postingsByAccount.stretchesOf(*a.postingsByAccount.accounts().find(id)),
                      b.postingsByAccount.stretchesOf(*b.postingsByAccount.accounts().find(id)))
                << id;
        }
    }
}

TEST(JournalIndex, ExtendingEntryByEntryGivesTheIndexBuiltAtOnce) {
    const JournalEntry first = sale(day(1), 10);
    const JournalEntry owner = entryOn(day(2), {posting("1010", kDebit, 500), posting("3010", kCredit, 500)});
    const JournalEntry rent =
        entryOn(day(3), {posting("6010", kDebit, 40), posting("6010", kDebit, 2.5), posting("1010", kCredit, 42.5)});
    const JournalEntry undo = entryOn(day(9), {posting("4010", kDebit, 10), posting("1010", kCredit, 10)}, first.id);
    JournalEntry repeated = sale(day(12), 7);
    repeated.id = rent.id;  // an id seen before, which no reversal names

    NewestFirst<JournalEntry> journal;
    JournalIndex grown = JournalIndex::build(journal);
    // Extends after each single entry, starting from an index of an empty journal, so new
    // accounts, a reversal and a repeated id each arrive as the newest entry of a growing journal.
    for (const auto& entry : {first, owner, rent, undo, repeated}) {
        journal.addNewest(entry);
        ASSERT_TRUE(grown.extend(journal));
    }
    expectSameIndex(grown, JournalIndex::build(journal));

    EXPECT_EQ(grown.effectiveDates.at(undo.id), day(1)) << "a reversal counts on the day of what it reverses";
    EXPECT_EQ(grown.effectiveDates.at(rent.id), day(12)) << "a repeated id: the newest entry's day";
    // The owner's money makes its entry financing; the rent is operating.
    const auto& cash = *grown.postingsByAccount.find("1010");
    // An account's records stand oldest first: 0 is the first sale, 1 the owner's payment and 2
    // the rent, whose 42.5 is held as 4250 cents. The financing mark sits on the cash record
    // although account 3010 is on the entry's other line, so it depends on the entry as a whole.
    EXPECT_TRUE(cash[1].financing);
    EXPECT_FALSE(cash[2].financing);
    EXPECT_EQ(cash[2].cents, 4250);
    EXPECT_TRUE(cash[2].credit);
}

TEST(JournalIndex, AnEntryArrivingAfterTheReversalThatNamesItCallsForARebuild) {
    const JournalEntry original = sale(day(1), 10);
    const JournalEntry undo = entryOn(day(9), {posting("4010", kDebit, 10), posting("1010", kCredit, 10)}, original.id);
    NewestFirst<JournalEntry> journal;
    journal.addNewest(undo);
    JournalIndex index = JournalIndex::build(journal);
    EXPECT_EQ(index.effectiveDates.at(undo.id), day(9)) << "nothing to reverse yet: its own day";

    journal.addNewest(original);
    // The new entry would move the already indexed reversal from day 9 to day 1. extend() reports
    // false instead, and the caller has to build again.
    EXPECT_FALSE(index.extend(journal));
    EXPECT_EQ(JournalIndex::build(journal).effectiveDates.at(undo.id), day(1));
}

TEST(JournalIndex, AnAccountsRecordsReadNewestEntryFirstInPostingOrder) {
    const JournalEntry older =
        entryOn(day(1), {posting("6010", kDebit, 1), posting("6010", kDebit, 2), posting("1010", kCredit, 3)});
    const JournalEntry newer =
        entryOn(day(2), {posting("6010", kDebit, 4), posting("6010", kDebit, 5), posting("1010", kCredit, 9)});
    NewestFirst<JournalEntry> journal;
    journal.addNewest(older);
    journal.addNewest(newer);
    const JournalIndex index = JournalIndex::build(journal);
    std::vector<std::int64_t> cents;
    forEachNewestFirst(*index.postingsByAccount.find("6010"),
                       [&](const IndexedPosting& p) { cents.push_back(p.cents); });
    // Entries run newest first but the lines inside each keep their order. Simply reading the
    // records backwards would give 500, 400, 200, 100.
    EXPECT_EQ(cents, (std::vector<std::int64_t>{400, 500, 100, 200}));
}

}  // namespace
}  // namespace vorstel

namespace vorstel {
namespace {

// The account's debits less credits over the postings dated in [from, until), one by one.
std::int64_t walkedBalance(const std::vector<IndexedPosting>& records, Date from, Date until) {
    // A slow reference that uses no stretches, so it cannot share a mistake with the sums it is
    // compared to. The start is included and the end is not.
    std::int64_t sum = 0;
    for (const auto& record : records)
        if (record.date >= from && record.date < until) sum += record.credit ? -record.cents : record.cents;
    return sum;
}

TEST(JournalIndex, AStretchHoldsExactlyTheDatesFromItsStartToTheNextOne) {
    const Date start = PostingStretch::start(12'345);
    // nextafter gives the closest double below the start, so no representable date lies between
    // the two stretches.
    const Date justBefore{std::nextafter(start.secondsSinceReference, -1e300)};
    EXPECT_EQ(PostingStretch::of(start), 12'345);
    EXPECT_EQ(PostingStretch::of(justBefore), 12'344);
    // Negative numbers must come back as they are, which calls for rounding down rather than
    // towards zero for dates before the reference.
    EXPECT_EQ(PostingStretch::of(PostingStretch::start(-3)), -3);
    // Converting NaN or 1e300 straight to a 64-bit integer is undefined in C++, so these dates
    // need fixed results: the lowest number and the highest.
    EXPECT_EQ(PostingStretch::of(Date{std::nan("")}), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(PostingStretch::of(Date{1e300}), std::numeric_limits<std::int64_t>::max());
}

TEST(JournalIndex, ABalanceWithinASpanSumsWholeStretchesAndReadsTheCutOnes) {
    const Date base = PostingStretch::start(300);
    const auto at = [&](double days) { return base.addingSeconds(days * 86'400); };
    const JournalEntry rent = entryOn(at(29.9), {posting("6010", kDebit, 20), posting("1010", kCredit, 20)});
    NewestFirst<JournalEntry> journal;
    for (const JournalEntry& entry : std::vector<JournalEntry>{
             sale(at(-0.5), 1.01),
             sale(at(0), 2.02),
             sale(at(10), 3.03),
             rent,
             sale(at(30), 4.04),
             // A reversal in the next stretch counts on the day of the rent.
             entryOn(at(31), {posting("6010", kCredit, 20), posting("1010", kDebit, 20)}, rent.id),
             sale(at(75), 5.05),
             sale(at(95), 6.06),
         })
        journal.addNewest(entry);
    const JournalIndex index = JournalIndex::build(journal);
    const AccountPostings& postings = index.postingsByAccount;
    const std::uint32_t cash = *postings.accounts().find("1010");
    const Date oddEnd = base.addingSeconds(PostingStretch::kSeconds);
    struct Case {
        Date from, until;
    };
    // The spans take in everything, exactly one stretch, parts of stretches and a time after all
    // postings. Several ends fall right on a posting: from day 0 to day 30 includes the sale on
    // day 0 and leaves out the one on day 30.
    for (const Case& c : std::vector<Case>{{at(-400), at(400)},
                                           {base, oddEnd},
                                           {at(0), at(30)},
                                           {at(5), at(80)},
                                           {at(-0.5), at(29.9)},
                                           {at(29.95), at(31.5)},
                                           {at(60), at(90)},
                                           {at(200), at(300)}}) {
        const auto within = postings.balanceWithin(cash, c.from, c.until);
        ASSERT_TRUE(within);
        EXPECT_EQ(within->debitLessCreditCents, walkedBalance(postings.ofNumber(cash), c.from, c.until))
            << c.from.secondsSinceReference << " " << c.until.secondsSinceReference;
    }
    // Only the sale of 4.04 is left. Counted on its own day 31, the reversal would add 2000 cents.
    EXPECT_EQ(postings.balanceWithin(cash, at(29.95), at(31.5))->debitLessCreditCents, 404)
        << "the reversal counts with the rent, outside";
    // oldest is a position among the account's records: those on days -0.5 and 0 come before the
    // span, so the sale on day 10, at position 2, is the first inside. A span without postings
    // still has a balance but no oldest record.
    EXPECT_EQ(postings.balanceWithin(cash, at(5), at(80))->oldest, 2u);
    EXPECT_FALSE(postings.balanceWithin(cash, at(200), at(300))->oldest);
}

TEST(JournalIndex, APartOfACentKeepsTheBalanceOnlyWhereItIsRead) {
    NewestFirst<JournalEntry> journal;
    JournalEntry odd = sale(day(0), 1);
    // Set on the field directly, as the constructor would round it. 1.005 is 100.5 cents, which no
    // whole count can hold.
    odd.postings[0].amount = 1.005;  // as a decoded document may hold it
    journal.addNewest(odd);
    journal.addNewest(sale(day(200), 2));
    const JournalIndex index = JournalIndex::build(journal);
    const std::uint32_t cash = *index.postingsByAccount.accounts().find("1010");
    // No balance is given when the span takes in the odd posting, rather than a rounded one. The
    // later span does not reach it and still yields the 200 cents of the second sale.
    EXPECT_FALSE(index.postingsByAccount.balanceWithin(cash, day(-100), day(300)));
    EXPECT_FALSE(index.postingsByAccount.balanceWithin(cash, day(0), day(1)));
    const auto later = index.postingsByAccount.balanceWithin(cash, day(100), day(300));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->debitLessCreditCents, 200);
}

}  // namespace
}  // namespace vorstel
