#include "figures/BookFigures.h"
#include "figures/FinancialStatements.h"
#include "figures/PeriodFigures.h"
#include "figures/ReportingWindow.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "store/StoreFixture.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"
#include "support/WalkedBookTotals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

namespace vorstel::testing {
namespace {

using CompactRecordsTest = StoreFixture;

// This month's income and spending as a walk over the full transactions sums them: refunds lower
// spending, owner money counts as neither.
PeriodFigures::Flows monthFlowsOfFullRecords(const AccountingStore& store) {
    const ReportingWindow month =
        ReportingWindow::of(AccountingTimeScope::month, store.clock().now(), store.calendar());
    const std::string code = store.currencyCode();
    double income = 0;
    double expenses = 0;
    CategoryKinds kinds;
    for (const Transaction& t : store.activeTransactions()) {
        if (!month.contains(t.date) || (!t.currencyCode.empty() && t.currencyCode != code)) continue;
        if (t.type == TransactionType::income) {
            if (kinds.of(t.category).ownerContribution) continue;
            if (t.refundsExpense()) expenses -= t.amount;
            else income += t.amount;
        } else if (!kinds.of(t.category).ownerDraw) {
            expenses += t.amount;
        }
    }
    return {roundMoney(income), roundMoney(expenses)};
}

// Records kept up to date through a random run of adds, edits, deletes, mode changes and
// wholesale replacements hold, after every step, what records built afresh from the active list
// hold, and the totals summed from them equal the ones summed from the full transactions.
// A book large enough for its records to be built in parts on several threads: they equal records
// built from its active transactions in one pass, and the totals a walk.
TEST_F(CompactRecordsTest, ALargeBooksRecordsBuiltInPartsEqualOnesBuiltInOnePass) {
    auto store = makeStore(false);
    std::vector<Transaction> list;
    for (int i = 0; i < 70'000; ++i) {
        Transaction t = expense("Shop " + std::to_string(i % 300), 1 + i % 400, day(-(i % 700)));
        if (i % 3 == 0) t.type = TransactionType::income;
        if (i % 11 == 0) t.isDeleted = true;
        if (i % 13 == 0) t.usageMode = AppUsageMode::personal;  // another use: not active
        if (i % 17 == 0) t.notes = "note " + std::to_string(i % 5);
        if (i % 4 != 0) t.taxAmount = roundMoney(t.amount / 11);  // the tax goes with each record
        list.push_back(t);
    }
    StoreTestAccess{*store}.setTransactions(list);
    const CompactTransactions& kept = store->activeRecords();
    ASSERT_EQ(kept.size(), store->activeTransactions().size());
    EXPECT_TRUE(kept ==
                CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst(), kept.monthNumbering()));
    expectTotalsToTheCent(BookFigures(*store).totals(), walkedBookTotals(*store), "parts");
    std::size_t position = 0;
    for (const Transaction& t : store->activeTransactions()) {
        ASSERT_FALSE(t.isDeleted);
        ASSERT_EQ(kept[position++].amount, t.amount);
    }
}

TEST_F(CompactRecordsTest, RecordsKeptUpToDateEqualFreshOnesAndGiveTheSameTotals) {
    auto store = makeStore(false);
    std::mt19937 random(26);
    const std::vector<std::string> categories = {"Supplies", "Owner Draw",         "Refund: Supplies",
                                                 "Sales",    "Owner contribution", "Rent"};
    const std::vector<std::string> currencies = {"", "", "AUD", "GBP"};
    auto pick = [&](const auto& from) { return from[random() % from.size()]; };
    auto randomise = [&](Transaction& t) {
        t.amount = static_cast<double>(random() % 100'000 + 1) / 100;
        t.type = random() % 2 ? TransactionType::income : TransactionType::expense;
        t.category = pick(categories);
        t.currencyCode = pick(currencies);
        t.isTaxDeductible = random() % 2;
        t.paymentSource = random() % 3 ? PaymentSource::bank : PaymentSource::personal;
        t.date = day(-static_cast<int>(random() % 60));
        // Included, on top (no part of the amount) or none.
        t.taxAmount = random() % 3 ? std::optional<double>(roundMoney(t.amount / 11)) : std::nullopt;
        t.taxInclusive = random() % 4 != 0;
    };
    auto anyActive = [&]() -> std::optional<Transaction> {
        const auto& active = store->activeTransactions();
        if (active.empty()) return std::nullopt;
        return active[random() % active.size()];
    };

    for (int step = 0; step < 160; ++step) {
        (void)store->activeRecords();  // kept, not rebuilt, through the change
        const unsigned kind = random() % 10;
        std::string name;
        if (kind < 4) {
            name = "add";
            Transaction t = expense("Item", 1, day(0));
            randomise(t);
            ASSERT_TRUE(TransactionOperations(*store).addTransaction(t)) << step;
        } else if (kind < 7) {
            name = "edit";
            if (auto t = anyActive()) {
                randomise(*t);
                ASSERT_TRUE(TransactionOperations(*store).updateTransaction(*t)) << step;
            }
        } else if (kind < 8) {
            name = "delete";
            if (auto t = anyActive()) {
                ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(t->id)) << step;
            }
        } else if (kind < 9) {
            name = "mode";
            // A transaction of the other mode leaves the active list, then comes back.
            if (auto t = anyActive()) {
                t->usageMode = random() % 2 ? AppUsageMode::personal : store->currentBusiness().usageMode;
                ASSERT_TRUE(TransactionOperations(*store).updateTransaction(*t)) << step;
            }
        } else {
            name = "replace";
            std::vector<Transaction> all = store->transactions().toVector();
            if (!all.empty()) all.erase(all.begin() + static_cast<std::ptrdiff_t>(random() % all.size()));
            StoreTestAccess{*store}.setTransactions(std::move(all));
        }
        const std::string label = std::to_string(step) + " " + name;
        const CompactTransactions fresh = CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst(),
                                                                             store->activeRecords().monthNumbering());
        ASSERT_EQ(store->activeRecords().size(), store->activeTransactions().size()) << label;
        EXPECT_TRUE(store->activeRecords() == fresh) << label;
        expectTotalsToTheCent(BookFigures(*store).totals(), walkedBookTotals(*store), label);
        const PeriodFigures::Flows month = PeriodFigures(*store).flowsFor(AccountingTimeScope::month);
        const PeriodFigures::Flows plain = monthFlowsOfFullRecords(*store);
        EXPECT_EQ(month.income, plain.income) << label;
        EXPECT_EQ(month.expenses, plain.expenses) << label;
    }
    EXPECT_GT(store->activeTransactions().size(), 10u) << "the run left a book worth comparing";
}

// Voids by the hundred, with additions and edits between them, among the oldest records as among
// the newest: the records stay equal to fresh ones and the totals to a walk, across the sweeps
// of the records marked removed.
TEST_F(CompactRecordsTest, ManyVoidsKeepRecordsEqualToFreshOnesAndTotalsToAWalk) {
    auto store = makeStore(false);
    std::mt19937 random(2612);
    const std::vector<std::string> categories = {"Supplies", "Owner Draw", "Refund: Supplies", "Sales", "Rent"};
    auto made = [&](int i) {
        Transaction t = expense("Item " + std::to_string(i % 37), static_cast<double>(random() % 100'000 + 1) / 100,
                                day(-static_cast<int>(random() % 300)));
        t.type = random() % 3 == 0 ? TransactionType::income : TransactionType::expense;
        t.category = categories[random() % categories.size()];
        t.isTaxDeductible = random() % 2;
        if (random() % 3) t.taxAmount = roundMoney(t.amount / 11);
        return t;
    };
    std::vector<Transaction> laidOut;
    for (int i = 0; i < 1800; ++i) laidOut.push_back(made(i));
    for (const auto& result : TransactionOperations(*store).addTransactions(laidOut)) ASSERT_TRUE(result.ok());

    for (int step = 0; step < 1800; ++step) {
        const auto& active = store->activeTransactions();
        ASSERT_FALSE(active.empty());
        (void)store->activeRecords();  // kept, not rebuilt, through the change
        const unsigned kind = random() % 10;
        if (kind < 7) {
            // Half the voids among the oldest tenth, where a plain erase would move the most.
            const std::size_t count = active.size();
            const std::size_t position =
                random() % 2 ? count - 1 - random() % std::max<std::size_t>(1, count / 10) : random() % count;
            ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(active[position].id)) << step;
        } else if (kind < 9) {
            ASSERT_TRUE(TransactionOperations(*store).addTransaction(made(step))) << step;
        } else {
            Transaction t = active[random() % active.size()];
            t.amount = static_cast<double>(random() % 100'000 + 1) / 100;
            t.category = categories[random() % categories.size()];
            t.taxAmount = random() % 2 ? std::optional<double>(roundMoney(t.amount / 6)) : std::nullopt;
            ASSERT_TRUE(TransactionOperations(*store).updateTransaction(t)) << step;
        }
        if (step % 10 != 9) continue;
        const std::string label = std::to_string(step);
        const CompactTransactions fresh = CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst(),
                                                                             store->activeRecords().monthNumbering());
        ASSERT_EQ(store->activeRecords().size(), store->activeTransactions().size()) << label;
        ASSERT_TRUE(store->activeRecords() == fresh) << label;
        expectTotalsToTheCent(BookFigures(*store).totals(), walkedBookTotals(*store), label);
        ASSERT_EQ(store->activeRecords().latestDate(), fresh.latestDate()) << label;
    }
    EXPECT_LT(store->activeTransactions().size(), 1200u) << "most of the book was voided";
}

// An amount with a part of a cent (only in a hand-made document) cannot be summed in whole cents:
// while it is among the records the totals are the walk's, to the last bit, and once it leaves the
// kept sums serve again, equal to a fresh build.
TEST_F(CompactRecordsTest, APartOfACentMakesTheTotalsWalkUntilItLeaves) {
    auto store = makeStore(false);
    Transaction odd = expense("Odd", 10.005, day(-1));
    Transaction plain = expense("Plain", 20.10, day(-2));
    Transaction sale = expense("Sale", 99.99, day(-3));
    sale.type = TransactionType::income;
    sale.category = "Sales";
    StoreTestAccess{*store}.setTransactions({odd, plain, sale});
    EXPECT_FALSE(store->activeRecords().sumsExact());
    const BookFigures::Totals walked = walkedBookTotals(*store);
    const BookFigures::Totals totals = BookFigures(*store).totals();
    EXPECT_EQ(totals.expenses, walked.expenses) << "the walk's own sum, part of a cent and all";
    EXPECT_EQ(totals.income, 99.99);

    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(odd.id));
    EXPECT_TRUE(store->activeRecords().sumsExact());
    EXPECT_EQ(BookFigures(*store).totals().expenses, 20.10);
    EXPECT_TRUE(store->activeRecords() == CompactTransactions::ofOldestFirst(store->activeTransactions().oldestFirst(),
                                                                             store->activeRecords().monthNumbering()));
}

// Every date of 30 months met in any order, either side of each month's first moment, counts in
// its month of the store's calendar.
void expectEachDateInItsMonth(const AccountingStore& store) {
    const Calendar& calendar = store.calendar();
    std::vector<Date> dates;
    Date month = calendar.startOfMonth(calendar.addingDays(store.clock().now(), -800));
    for (int i = 0; i < 30; ++i, month = calendar.addingMonths(month, 1))
        for (double offset : {-1.0, 0.0, 1.0, 86'400.0 * 14})
            dates.push_back(Date::fromReferenceSeconds(month.secondsSinceReference + offset));
    std::shuffle(dates.begin(), dates.end(), std::mt19937(5));
    const CompactTransactions& records = store.activeRecords();
    for (Date date : dates) {
        const Calendar::DateComponents parts = calendar.components(date);
        EXPECT_EQ(records.monthOf(date), parts.year * 12 + parts.month - 1) << date.secondsSinceReference;
    }
}

// The month a date's sums are kept under is its month in the books' calendar, in zones either side
// of the day line and one a half hour off.
TEST_F(CompactRecordsTest, EachDateCountsInItsCalendarMonth) {
    for (const char* zone : {"UTC", "Australia/Sydney", "America/St_Johns"}) {
        SCOPED_TRACE(zone);
        auto zoned = services();
        zoned.calendar = Calendar::make(zone).value();
        expectEachDateInItsMonth(AccountingStore(zoned, false));
    }
}

// One random change of `records` and of the plain list (oldest first) they mirror: mostly a removal
// (mostly among the newer records, as voids go, and some anywhere), else an addition, a replacement
// or, with `insertions`, an insertion (else another addition). `made(next++)` makes each new one.
template <class Made>
void changeBoth(CompactTransactions& records, std::vector<Transaction>& mirror, std::mt19937& random, Made&& made,
                int& next, bool insertions) {
    const unsigned kind = random() % 20;
    if (kind < 15 && !mirror.empty()) {
        const std::size_t at = random() % 3 ? mirror.size() - 1 - random() % std::min<std::size_t>(mirror.size(), 40)
                                            : random() % mirror.size();
        records.eraseStored(at);
        mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (kind < 17) {
        const Transaction t = made(next++);
        records.addNewest(t);
        mirror.push_back(t);
    } else if (kind < 19 && !mirror.empty()) {
        const std::size_t at = random() % mirror.size();
        const Transaction t = made(next++);
        records.replaceStored(at, t);
        mirror[at] = t;
    } else if (insertions) {
        const std::size_t at = random() % (mirror.size() + 1);
        const Transaction t = made(next++);
        records.insertStored(at, t);
        mirror.insert(mirror.begin() + static_cast<std::ptrdiff_t>(at), t);
    } else {
        const Transaction t = made(next++);
        records.addNewest(t);
        mirror.push_back(t);
    }
}

// Removals at any place, mixed with additions, replacements and insertions, against a plain list
// of the same transactions: every position reads the record of its transaction, in the walk and
// by position, before and after the removed records are swept out.
TEST(CompactTransactions, RemovalsKeepEveryPositionOnItsTransaction) {
    std::mt19937 random(64);
    auto made = [&](int i) {
        Transaction t;
        t.amount = i;
        t.title = "T" + std::to_string(i % 50);
        t.category = i % 3 ? "Rent" : "Sales";
        return t;
    };
    std::vector<Transaction> mirror;  // oldest first
    for (int i = 0; i < 3000; ++i) mirror.push_back(made(i));
    CompactTransactions records = CompactTransactions::ofOldestFirst(mirror);

    int next = 3000;
    for (int step = 0; step < 2600; ++step) {
        // Late: an insertion sweeps the removed records, and the removals before it must first
        // have reached the share that sweeps them on its own.
        changeBoth(records, mirror, random, made, next, step >= 2000);
        ASSERT_EQ(records.size(), mirror.size()) << step;
        if (step % 50 != 0 && step < 2500) continue;
        ASSERT_TRUE(records == CompactTransactions::ofOldestFirst(mirror)) << step;
        std::size_t walked = 0;
        records.forEachNewestFirst([&](const CompactTransaction& record, std::size_t position) {
            ASSERT_EQ(position, walked++) << step;
            const Transaction& expected = mirror[mirror.size() - 1 - position];
            ASSERT_EQ(record.amount, expected.amount) << step << " at " << position;
            ASSERT_EQ(&records[position], &record) << step << " at " << position;
            ASSERT_EQ(records.titleOf(record), expected.title) << step << " at " << position;
        });
        ASSERT_EQ(walked, mirror.size()) << step;
    }
    EXPECT_LT(mirror.size(), 1500u) << "removals passed the share that sweeps the records";
    EXPECT_THROW(records.eraseStored(mirror.size()), std::out_of_range);
    EXPECT_THROW(records.replaceStored(mirror.size(), made(0)), std::out_of_range);
}

// The records by date through removals anywhere (past the share that sweeps them), additions,
// replacements that move a date and insertions, against a plain list: they equal records built
// afresh (the counts of titles, their earliest dates and the records with notes too); any span's
// records and sums are the list's dated in it; the newest by date come first,
// equal dates newest in the list first; and dates that are no number sort before every month.
TEST(CompactTransactions, TheRecordsByDateFollowEveryChange) {
    std::mt19937 random(112);
    constexpr double kMonth = 30 * 86'400.0;
    const CompactTransactions::MonthOf monthOf = [](Date date) {
        return static_cast<std::int32_t>(std::floor(date.secondsSinceReference / kMonth));
    };
    auto made = [&](int i) {
        Transaction t;
        t.amount = static_cast<double>(1 + i % 700) / 4;  // whole cents
        t.title = "T" + std::to_string(i % 50);
        t.category = i % 3 ? "Rent" : "Sales";
        t.type = i % 4 ? TransactionType::expense : TransactionType::income;
        // Twenty months, half the records on the same few moments, half anywhere in them.
        const double within =
            i % 2 ? static_cast<double>(random() % 6) * 86'400.0 : static_cast<double>(random() % 2'000'000);
        t.date = Date::fromReferenceSeconds(static_cast<double>(random() % 20) * kMonth + within);
        if (i % 7 == 0) t.notes = "Note " + std::to_string(i % 11);
        if (i % 997 == 0) t.date = Date::fromReferenceSeconds(std::numeric_limits<double>::quiet_NaN());
        if (i % 1009 == 0) t.date = Date::fromReferenceSeconds(std::numeric_limits<double>::infinity());
        return t;
    };
    std::vector<Transaction> mirror;  // oldest first
    for (int i = 0; i < 3000; ++i) mirror.push_back(made(i));
    CompactTransactions records = CompactTransactions::ofOldestFirst(mirror, monthOf);

    auto expectSpansAgree = [&](int step) {
        for (int trial = 0; trial < 4; ++trial) {
            const double a = static_cast<double>(random() % 22) * kMonth - kMonth;
            const double b =
                a + static_cast<double>(random() % 8) * kMonth + static_cast<double>(random() % 6) * 86'400.0;
            const DateSpan span{Date::fromReferenceSeconds(a), Date::fromReferenceSeconds(b), trial % 2 == 0};
            std::set<std::size_t> expected;
            std::int64_t cents = 0;
            for (std::size_t i = 0; i < mirror.size(); ++i)
                if (span.contains(mirror[i].date)) {
                    expected.insert(mirror.size() - 1 - i);
                    cents += toCents(mirror[i].amount).value();
                }
            std::set<std::size_t> found;
            records.forEachDatedIn(span, [&](const CompactTransaction& record, std::size_t position) {
                EXPECT_TRUE(span.contains(record.date)) << step;
                found.insert(position);
            });
            ASSERT_EQ(found, expected) << step << " span " << a << " to " << b;
            SumCents summed = 0;
            std::int64_t count = 0;
            records.forEachSumDatedIn(span, [&](const CompactSum& sum) {
                summed += sum.cents;
                count += sum.count;
            });
            ASSERT_EQ(static_cast<std::int64_t>(summed), cents) << step << " span " << a << " to " << b;
            ASSERT_EQ(count, static_cast<std::int64_t>(expected.size())) << step;
        }
        // Newest by date first; equal dates newest in the list first; unreadable dates last.
        std::vector<std::size_t> order(mirror.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto key = [](Date date) { return RecordsByDate::sortKey(date); };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            const Date dx = mirror[mirror.size() - 1 - x].date;
            const Date dy = mirror[mirror.size() - 1 - y].date;
            return key(dx) > key(dy);
        });
        std::vector<std::size_t> byDate;
        records.forEachByDateNewestFirst([&](const CompactTransaction&, std::size_t position) {
            byDate.push_back(position);
            return true;
        });
        ASSERT_EQ(byDate, order) << step;
    };

    int next = 3000;
    for (int step = 0; step < 2600; ++step) {
        changeBoth(records, mirror, random, made, next, true);
        if (step % 100 != 0 && step < 2550) continue;
        ASSERT_TRUE(records == CompactTransactions::ofOldestFirst(mirror, monthOf)) << step;
        expectSpansAgree(step);
    }
    EXPECT_LT(mirror.size(), 1500u) << "removals passed the share that sweeps the records";
}

// Records built in parts, each with a month numbering of its own, and joined equal the records
// built from the whole list: records, spellings, sums by kind and month, the records by date and
// the counts of titles and notes; and they go on changing as the whole list's would.
TEST(CompactTransactions, RecordsBuiltInPartsAndJoinedEqualOnesBuiltWhole) {
    std::mt19937 random(8);
    constexpr double kMonth = 30 * 86'400.0;
    auto monthOf = [] {
        return CompactTransactions::MonthOf(
            [](Date date) { return static_cast<std::int32_t>(std::floor(date.secondsSinceReference / kMonth)); });
    };
    const char* categories[] = {"Rent", "Sales", "Fuel", "Café"};
    const char* currencies[] = {"", "AUD", "NZD"};
    std::vector<Transaction> list;  // oldest first
    for (int i = 0; i < 2000; ++i) {
        Transaction t;
        t.amount = i % 97 == 0 ? 0.125 : static_cast<double>(1 + random() % 5000) / 100;  // some not whole cents
        t.type = random() % 3 ? TransactionType::expense : TransactionType::income;
        t.title = "Shop " + std::to_string(random() % (i < 1000 ? 30 : 60));  // later parts bring new titles
        t.category = categories[random() % 4];
        t.currencyCode = currencies[random() % 3];
        t.date = Date::fromReferenceSeconds(static_cast<double>(random() % 30'000'000));
        if (random() % 5 == 0) t.notes = "Note " + std::to_string(random() % 7);
        list.push_back(t);
    }
    // Each part's records kept by the part, or written straight into one array the parts share.
    for (const bool intoOneArray : {false, true})
        for (const std::size_t parts : {1u, 2u, 3u, 7u}) {
            const std::string what = std::to_string(parts) + (intoOneArray ? " parts in one array" : " parts");
            std::vector<CompactTransactions> built;
            std::vector<CompactTransaction> records(intoOneArray ? list.size() : 0);
            std::vector<std::size_t> sizes;
            for (std::size_t part = 0; part < parts; ++part) {
                const std::size_t from = list.size() * part / parts;
                const std::size_t to = list.size() * (part + 1) / parts;
                const std::vector<Transaction> range(list.begin() + static_cast<std::ptrdiff_t>(from),
                                                     list.begin() + static_cast<std::ptrdiff_t>(to));
                if (intoOneArray)
                    built.push_back(CompactTransactions::ofOldestFirstInto(
                        range, std::span(records).subspan(from, to - from), monthOf()));
                else built.push_back(CompactTransactions::ofOldestFirst(range, monthOf()));
                sizes.push_back(to - from);
            }
            CompactTransactions joined = intoOneArray
                                             ? CompactTransactions::joined(std::move(built), std::move(records), sizes)
                                             : CompactTransactions::joined(std::move(built));
            CompactTransactions whole = CompactTransactions::ofOldestFirst(list, monthOf());
            ASSERT_TRUE(joined == whole) << what;
            EXPECT_EQ(joined.latestDate(), whole.latestDate());
            // Changes after the joining keep them equal.
            std::vector<Transaction> mirror = list;
            int next = 0;
            auto made = [&](int) { return list[static_cast<std::size_t>(next * 37 % 2000)]; };
            for (int step = 0; step < 300; ++step) changeBoth(joined, mirror, random, made, next, true);
            ASSERT_TRUE(joined == CompactTransactions::ofOldestFirst(mirror, monthOf())) << what << ", changed";
        }
}

// Parts whose sizes do not add up to the records given are refused, not joined wrongly.
TEST(CompactTransactions, JoiningRefusesPartsThatDoNotCoverTheRecords) {
    Transaction t;
    t.amount = 5;
    t.title = "Shop";
    const std::vector<Transaction> one{t};
    for (const std::size_t recordsGiven : {1u, 3u}) {
        std::vector<CompactTransaction> records(recordsGiven);
        std::vector<CompactTransactions> parts;
        parts.push_back(CompactTransactions::ofOldestFirstInto(one, std::span(records).first(1)));
        parts.push_back(CompactTransactions::ofOldestFirstInto(one, std::span(records).last(1)));
        EXPECT_THROW((void)CompactTransactions::joined(std::move(parts), std::move(records), {1, 1}),
                     std::invalid_argument)
            << recordsGiven;
    }
}

// The latest date follows the records as the one holding it leaves, moves earlier or later, or is
// joined by a later one; with no dated record left there is none.
TEST(CompactTransactions, TheLatestDateFollowsTheRecordsThatHoldIt) {
    auto dated = [](double seconds) {
        Transaction t;
        t.date = Date::fromReferenceSeconds(seconds);
        return t;
    };
    auto at = [](double seconds) { return std::optional<Date>(Date::fromReferenceSeconds(seconds)); };
    CompactTransactions records =
        CompactTransactions::ofOldestFirst(std::vector<Transaction>{dated(30), dated(10), dated(20)});
    EXPECT_EQ(records.latestDate(), at(30));
    records.eraseStored(0);  // the latest leaves
    EXPECT_EQ(records.latestDate(), at(20));
    records.replaceStored(1, dated(5));  // the latest moves earlier
    EXPECT_EQ(records.latestDate(), at(10));
    records.replaceStored(0, dated(40));  // another moves later
    EXPECT_EQ(records.latestDate(), at(40));
    records.addNewest(dated(std::numeric_limits<double>::quiet_NaN()));  // an unreadable date counts for none
    records.insertStored(0, dated(50));
    EXPECT_EQ(records.latestDate(), at(50));
    while (!records.empty()) records.eraseStored(0);
    EXPECT_EQ(records.latestDate(), std::nullopt);
}

// Each title is kept case-folded by its number, for titles the records were built with and for
// those a later change brings.
TEST(CompactTransactions, EachTitleIsKeptCaseFolded) {
    auto titled = [](std::string title) {
        Transaction t;
        t.title = std::move(title);
        return t;
    };
    CompactTransactions records =
        CompactTransactions::ofOldestFirst(std::vector<Transaction>{titled("Coffee"), titled("CAFE\u0301 Über")});
    records.addNewest(titled("Bill B-00001 · Officeworks"));
    records.replaceStored(0, titled("STRASSE \u212A"));
    records.insertStored(1, titled("Coffee"));
    ASSERT_EQ(records.foldedTitles().size(), records.titles().size());
    for (std::size_t title = 0; title < records.titles().size(); ++title)
        EXPECT_EQ(records.foldedTitles()[title], text::caseFolded(records.titles()[title])) << records.titles()[title];
    EXPECT_EQ(records.foldedTitles()[1], "café über");
    EXPECT_EQ(records.foldedTitles()[3], "strasse k");
}

// A record reads back the fields it was made from, whatever position the list gives it.
TEST(CompactTransactions, RecordsMirrorTheListNewestFirst) {
    std::vector<Transaction> oldestFirst(3);
    oldestFirst[0].amount = 1.5;
    oldestFirst[0].category = "Rent";
    oldestFirst[0].currencyCode = "GBP";
    oldestFirst[0].title = "Lease";
    oldestFirst[0].notes = "May";
    oldestFirst[1].amount = 2;
    oldestFirst[1].type = TransactionType::income;
    oldestFirst[1].category = "Refund: Rent";
    oldestFirst[2].amount = 3;
    oldestFirst[2].category = "Rent";
    oldestFirst[2].isTaxDeductible = true;
    oldestFirst[2].paymentSource = PaymentSource::personal;
    CompactTransactions records = CompactTransactions::ofOldestFirst(oldestFirst);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].amount, 3);
    EXPECT_EQ(records[0].flags, CompactTransaction::taxDeductible | CompactTransaction::personallyPaid);
    EXPECT_EQ(records[1].flags, CompactTransaction::income | CompactTransaction::refundsExpense);
    EXPECT_EQ(records.categoryOf(records[2]), "Rent");
    EXPECT_EQ(records[0].category, records[2].category) << "one number a spelling";
    EXPECT_EQ(records.currencyOf(records[2]), "GBP");
    EXPECT_EQ(records.titleOf(records[2]), "Lease");
    EXPECT_TRUE(records[2].has(CompactTransaction::hasNotes));
    EXPECT_EQ(records.inCurrency("AUD"), (std::vector<bool>{true, false}));

    Transaction inserted;
    inserted.amount = 9;
    records.insertStored(1, inserted);
    records.eraseStored(0);
    records.replaceStored(2, oldestFirst[1]);
    const CompactTransactions expected =
        CompactTransactions::ofOldestFirst(std::vector<Transaction>{inserted, oldestFirst[1], oldestFirst[1]});
    EXPECT_TRUE(records == expected);
    EXPECT_THROW(records.eraseStored(3), std::out_of_range);
    EXPECT_THROW(records.insertStored(4, inserted), std::out_of_range);
}

}  // namespace
}  // namespace vorstel::testing
