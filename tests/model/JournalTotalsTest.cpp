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

// A long journal is totalled in parts at once: the same numbers, names and sums as entries added
// one by one, whichever part first names an account and whatever the parts only make together.
TEST(JournalTotals, ALongJournalTotalledInPartsIsTheJournalAddedEntryByEntry) {
    constexpr int kEntries = 70'000;  // past the length that is totalled in parts
    const double largest = fromCents(kLargestExactCents);
    struct Case {
        const char* label;
        bool exact;
        // Changes entry `i` of the plain journal (cash against sales, a few accounts outside the
        // chart met late and named otherwise later).
        void (*change)(int i, JournalEntry& entry, double largest);
    };
    const Case cases[] = {
        {"whole cents", true, [](int, JournalEntry&, double) {}},
        {"a part of a cent in the newest entry", false,
         [](int i, JournalEntry& entry, double) {
             if (i == kEntries - 1) entry.postings[0].amount = 0.004;
         }},
        {"sums that fit in every part but not together", false,
         [](int i, JournalEntry& entry, double most) {
             // 2,334 of them, spread evenly: fewer than 1,024 in any of three or more parts.
             if (i % 30 == 0)
                 for (JournalPosting& posting : entry.postings) posting.amount = most;
         }},
    };
    for (const Case& c : cases) {
        std::vector<JournalEntry> oldestFirst;
        oldestFirst.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const double amount = 1 + (i % 100) / 100.0;
            // Each entry names the two accounts in a way of its own: the oldest entry's stands.
            std::vector<JournalPosting> postings{
                posting("1010", "Cash & Bank " + std::to_string(i), kDebitSide, amount),
                posting("4010", "Sales " + std::to_string(i), kCreditSide, amount)};
            // Accounts outside the chart, each first met in a later part than the one before and
            // named otherwise where it is met again; two first met in one entry, the later-sorting
            // one first.
            if (i % 9'000 == 8'999) {
                const std::string id = "X" + std::to_string(i / 9'000);
                postings.push_back(posting(id, "Named at " + std::to_string(i), kDebitSide, 1));
                postings.push_back(posting(id, "Renamed at " + std::to_string(i), kCreditSide, 1));
            }
            if (i % 9'000 == 3'000 && i > 9'000) {
                const std::string id = "X" + std::to_string(i / 9'000 - 1);
                postings.push_back(posting(id, "Named again at " + std::to_string(i), kDebitSide, 2));
                postings.push_back(posting("1010", "Cash", kCreditSide, 2));
            }
            if (i == 50'000) {
                postings.push_back(posting("Z-late", "Z", kDebitSide, 3));
                postings.push_back(posting("A-late", "A", kCreditSide, 3));
            }
            JournalEntry entry = entryWith(std::move(postings));
            c.change(i, entry, largest);
            oldestFirst.push_back(std::move(entry));
        }
        JournalTotals added;
        for (const auto& entry : oldestFirst) added.addNewest(entry);
        const JournalTotals built =
            JournalTotals::of(NewestFirst<JournalEntry>::fromOldestFirst(std::move(oldestFirst)));

        EXPECT_EQ(built.exact(), c.exact) << c.label;
        EXPECT_EQ(added.exact(), c.exact) << c.label;
        if (!c.exact) continue;  // inexact sums are not read
        EXPECT_EQ(built.debitCents(), added.debitCents()) << c.label;
        EXPECT_EQ(built.creditCents(), added.creditCents()) << c.label;
        ASSERT_EQ(built.accounts().size(), added.accounts().size()) << c.label;
        ASSERT_EQ(built.byAccount().size(), added.byAccount().size()) << c.label;
        for (std::uint32_t number = 0; number < added.accounts().size(); ++number) {
            EXPECT_EQ(built.accounts().id(number), added.accounts().id(number)) << c.label << " #" << number;
            EXPECT_EQ(built.byAccount()[number], added.byAccount()[number])
                << c.label << " " << added.accounts().id(number);
        }
        EXPECT_EQ(built.find("1010")->accountName, "Cash & Bank 0");
        ASSERT_NE(built.find("X0"), nullptr);
        EXPECT_EQ(built.find("X0")->accountName, "Renamed at 8999") << "named by its oldest entry's last posting";
        EXPECT_EQ(built.find("X0")->postings, 3);
    }
}

}  // namespace
}  // namespace vorstel
