#include "model/JournalTotals.h"

#include "kit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

JournalPosting posting(std::string account, std::string name, BalanceDirection direction, double amount) {
    return JournalPosting(Uuid::random(), std::move(account), std::move(name), direction, amount, "AUD");
}

JournalEntry entryWith(std::vector<JournalPosting> postings) {
    return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, Date::fromReferenceSeconds(1000), "Memo",
                        std::move(postings), std::nullopt, false);
}

const auto kDebitSide = BalanceDirection::debit;
const auto kCreditSide = BalanceDirection::credit;

TEST(JournalTotals, NameTheAccountAsItsOldestEntryDoesAndSumEachSide) {
    // Oldest first: the order the entries are added in.
    const std::vector<JournalEntry> oldestFirst{
        entryWith(
            {posting("1010", "Cash & Bank (Savings)", kDebitSide, 10), posting("4010", "Sales", kCreditSide, 10)}),
        entryWith({posting("1010", "Cash & Bank", kDebitSide, 2.5), posting("6010", "Office", kDebitSide, 1),
                   posting("6010", "Supplies", kDebitSide, 1), posting("1010", "Cash & Bank", kCreditSide, 4.5)}),
        entryWith({posting("9999", "Suspense", kDebitSide, 0.1), posting("4010", "Sales Revenue", kCreditSide, 0.1)}),
    };
    const struct {
        std::string id;
        std::string name;
        std::int64_t debits;
        std::int64_t credits;
    } expected[] = {
        {"1010", "Cash & Bank (Savings)", 1250, 450},  // named by the oldest entry, not a later one
        {"4010", "Sales", 0, 1010},
        {"6010", "Supplies", 200, 0},  // the last of the oldest entry's postings to it
        {"9999", "Suspense", 10, 0},   // outside the chart: numbered as met
    };

    JournalTotals added;
    for (const auto& entry : oldestFirst) added.addNewest(entry);
    const JournalTotals built =
        JournalTotals::of(NewestFirst<JournalEntry>::fromOldestFirst(std::vector<JournalEntry>(oldestFirst)));
    for (const JournalTotals* totals : std::vector<const JournalTotals*>{&added, &built}) {
        ASSERT_TRUE(totals->exact());
        for (const auto& e : expected) {
            const AccountTotals* account = totals->find(e.id);
            ASSERT_NE(account, nullptr) << e.id;
            EXPECT_EQ(account->accountName, e.name) << e.id;
            EXPECT_EQ(account->debitCents, e.debits) << e.id;
            EXPECT_EQ(account->creditCents, e.credits) << e.id;
        }
        EXPECT_EQ(totals->find("6020"), nullptr) << "a chart account nothing posted to";
        EXPECT_EQ(totals->debitCents(), 1460);
        EXPECT_EQ(totals->creditCents(), 1460);
    }
}

TEST(JournalTotals, AnAmountWithoutWholeCentsOrASumPastTheRangeMakesThemInexact) {
    const auto withAmount = [](double amount) {
        JournalEntry entry =
            entryWith({posting("1010", "Cash", kDebitSide, 1), posting("4010", "Sales", kCreditSide, 1)});
        entry.postings[0].amount = amount;  // as a decoded document may hold it
        return entry;
    };
    const struct {
        const char* label;
        double amount;
        bool exact;
    } cases[] = {
        {"whole cents", 250.01, true},
        {"a part of a cent", 250.004, false},
        {"not a number", std::nan(""), false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        JournalTotals totals;
        totals.addNewest(withAmount(c.amount));
        EXPECT_EQ(totals.exact(), c.exact) << c.label;
    }

    // The largest amount whole cents hold, posted until the sums no longer fit 64 bits.
    const double largest = fromCents(kLargestExactCents);
    JournalTotals totals;
    const auto entry =
        entryWith({posting("1010", "Cash", kDebitSide, largest), posting("4010", "Sales", kCreditSide, largest)});
    for (int i = 0; i < 1023; ++i) totals.addNewest(entry);
    EXPECT_TRUE(totals.exact());
    EXPECT_EQ(totals.debitCents(), 1023 * kLargestExactCents);
    totals.addNewest(entry);
    totals.addNewest(entry);
    EXPECT_FALSE(totals.exact()) << "wrapped sums would be read as figures";
}

}  // namespace
}  // namespace vorstel
